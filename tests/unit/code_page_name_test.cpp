/*
 * Runs a table of code page names through codePageFromName and checks both the number and the
 * iconv name that come back. Different spellings of one page must give the same pair, and
 * malformed or out-of-range names must give an empty result.
 */
#include "platform/common/code_page_name.h"

#include <gtest/gtest.h>

namespace {

using vx::platform::codePageFromName;

TEST(CodePageName, TakesTheNamesTheEngineAndItsToolsShareAndRefusesTheRest) {
    struct Case {
        const char* name;
        // Zero is free to mark refusal because the name "0" is itself refused.
        uint32_t number;  // 0: refused
        const char* iconvName;
    };
    // ISO-8859 part n is numbered 28590 + n, so part 5 gives 28595 and part 16 gives 28606.
    const Case cases[] = {
        {"1251", 1251, "CP1251"},
        {"1252", 1252, "CP1252"},
        {"CP1252", 1252, "CP1252"},
        {"cp1252", 1252, "CP1252"},
        {"WINDOWS-1252", 1252, "CP1252"},
        {"windows-1250", 1250, "CP1250"},
        {"866", 866, "CP866"},
        {"IBM866", 866, "CP866"},
        {"ISO-8859-5", 28595, "ISO-8859-5"},
        {"iso8859-1", 28591, "ISO-8859-1"},
        {"ISO-8859-16", 28606, "ISO-8859-16"},
        {"28595", 28595, "ISO-8859-5"},
        {"KOI8-R", 20866, "KOI8-R"},
        {"koi8-u", 21866, "KOI8-U"},
        {"20866", 20866, "KOI8-R"},
        {"UTF-8", 65001, "UTF-8"},
        {"utf8", 65001, "UTF-8"},
        {"65535", 65535, "CP65535"},
        {"1", 1, "CP1"},
        {"", 0, ""},
        {"0", 0, ""},
        {"65536", 0, ""},
        {"0001252", 0, ""},
        {"-1252", 0, ""},
        {"+1252", 0, ""},
        {" 1252", 0, ""},
        {"1252 ", 0, ""},
        {"12x52", 0, ""},
        {"CP", 0, ""},
        {"WINDOWS-", 0, ""},
        {"CP-1252", 0, ""},
        {"CPCP1252", 0, ""},
        {"ISO-8859-0", 0, ""},
        {"ISO-8859-17", 0, ""},
        {"ISO-8859-", 0, ""},
        {"ISO-8859-5x", 0, ""},
        {"KOI8", 0, ""},
        {"latin1", 0, ""},
        {"NO-SUCH-PAGE", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cp = codePageFromName(c.name);
        // A refused row has no value to read, so its iconvName is not compared.
        if (c.number == 0) {
            EXPECT_FALSE(cp.has_value());
            continue;
        }
        // Fatal, because the lines below dereference cp; a failure here also skips the remaining
        // rows.
        ASSERT_TRUE(cp.has_value());
        EXPECT_EQ(cp->number, c.number);
        EXPECT_EQ(cp->iconvName, c.iconvName);
    }
}

}  // namespace
