// The user's regional formats and the engine's 8-bit code page. A library
// never calls setlocale: the locale is read from the environment on its own.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/common/code_page_name.h"
#include "platform/platform.h"

namespace vx::platform {

namespace {

// Formats dates, times and the decimal separator by the user's locale, and converts text between
// UTF-8 and a configurable code page. The locale is built once, on first use, and kept from then
// on; if the environment names one that cannot be loaded, the "C" locale stands in. The code page
// name is read from the environment again for each conversion, and both directions share one iconv
// loop.
locale_t userLocale() {
    static locale_t loc = [] {
        locale_t l = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
        return l ? l : newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    }();
    return loc;
}

std::string format(const LocalTime& t, nl_item item) {
    tm parts{};
    parts.tm_year = t.year - 1900;
    parts.tm_mon = t.month - 1;
    parts.tm_mday = t.day;
    parts.tm_hour = t.hour;
    parts.tm_min = t.minute;
    parts.tm_sec = t.second;
    parts.tm_isdst = -1;
    // With tm_isdst at -1, mktime works out daylight saving itself; it also normalizes the fields,
    // so 31 April prints as 1 May.
    mktime(&parts);  // fills the weekday some formats name
    char buf[128];
    size_t n = strftime_l(buf, sizeof buf, nl_langinfo_l(item, userLocale()), &parts, userLocale());
    return std::string(buf, n);
}

// VORNIX_CODEPAGE when it names a code page, else Windows-1251 (the shipped data's).
std::string codePageName() {
    const char* cp = std::getenv("VORNIX_CODEPAGE");
    const std::optional<CodePage> named = codePageFromName(cp ? cp : "");
    return named ? named->iconvName : "CP1251";
}

std::string convert(const std::string& text, const std::string& from, const std::string& to) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    // A pair of encodings iconv does not know gives the text back unconverted.
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    std::string out;
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buf[256];
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, static_cast<size_t>(o - buf));
        if (r == static_cast<size_t>(-1)) {
            // Only buf was full: iconv has moved in and inLeft past what it converted, so the next
            // pass resumes there.
            if (errno == E2BIG) continue;
            // A character the target cannot hold, or a broken sequence: skip one byte
            // and the rest of its sequence.
            ++in;
            --inLeft;
            // For E2 82 AC, the step above drops E2 and this loop drops 82 and AC.
            while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80 && from == "UTF-8") {
                ++in;
                --inLeft;
            }
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

LocalTime localTime() {
    time_t now = time(nullptr);
    tm parts;
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

std::string shortDate(const LocalTime& t) { return format(t, D_FMT); }
std::string longTime(const LocalTime& t) { return format(t, T_FMT); }

char decimalSeparator() {
    const char* radix = nl_langinfo_l(RADIXCHAR, userLocale());
    // A separator of several bytes does not fit in a char, so it falls back to '.'.
    return radix && radix[0] && !radix[1] ? radix[0] : '.';
}

std::string utf8ToCodePage(const std::string& utf8) { return convert(utf8, "UTF-8", codePageName()); }
std::string codePageToUtf8(const std::string& text) { return convert(text, codePageName(), "UTF-8"); }

}  // namespace vx::platform
