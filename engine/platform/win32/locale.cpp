// The user's regional formats (GetLocaleInfoA) and the engine's 8-bit code
// page (VORNIX_CODEPAGE, the system's ANSI code page by default).
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/common/code_page_name.h"
#include "platform/win32/win32_state.h"

namespace vx::platform {

namespace {

// The count GetLocaleInfoA returns includes the terminating null, hence n - 1 for the string's
// length; a failed query returns 0 and gives an empty string.
std::string localeInfo(LCTYPE type) {
    char buf[128];
    int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n - 1)) : std::string();
}

// The weekday and milliseconds are not carried over and stay zero.
SYSTEMTIME toSystemTime(const LocalTime& t) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(t.year);
    st.wMonth = static_cast<WORD>(t.month);
    st.wDay = static_cast<WORD>(t.day);
    st.wHour = static_cast<WORD>(t.hour);
    st.wMinute = static_cast<WORD>(t.minute);
    st.wSecond = static_cast<WORD>(t.second);
    return st;
}

// Windows has no direct conversion between two code pages, so the text goes through UTF-16. Empty
// input returns early because MultiByteToWideChar treats a length of zero as an error.
std::string convert(const std::string& text, UINT from, UINT to) {
    if (text.empty()) return {};
    // With no output buffer this call only measures. The length is passed explicitly, so wn counts
    // no terminating null and is exactly the size of the wide string.
    int wn = MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (wn <= 0) return {};
    std::wstring wide(static_cast<size_t>(wn), L'\0');
    MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), wide.data(), wn);
    return fromWideIn(wide, to);
}

}  // namespace

// Strings are in the system's ANSI code page unless VORNIX_CODEPAGE names
// another that the system has.
UINT engineCodePage() {
    const char* cp = std::getenv("VORNIX_CODEPAGE");
    const std::optional<CodePage> named = codePageFromName(cp ? cp : "");
    if (named && IsValidCodePage(named->number)) return named->number;
    return GetACP();
}

// UTF-16 to a code page; characters it cannot hold are dropped.
std::string fromWideIn(const std::wstring& wide, UINT to) {
    // Converting one character at a time lets usedDefault tell which character the code page
    // lacks; a single call for the whole string would only say that some character was replaced.
    std::string out;
    for (size_t i = 0; i < wide.size(); ++i) {
        // A character above U+FFFF takes two UTF-16 units that must be converted together: U+1F600
        // is D83D DE00, so units is 2 and the loop's end skips the second one.
        int units = (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size()) ? 2 : 1;
        char buf[8];
        // For CP_UTF8 the call below gets a null pointer instead, since WideCharToMultiByte fails
        // if asked to report a default character there; this then stays FALSE.
        BOOL usedDefault = FALSE;
        // No best fit: a character the code page lacks is dropped, not replaced by a look-alike.
        int n = WideCharToMultiByte(to, to == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS, wide.data() + i, units, buf,
                                    sizeof buf, nullptr, to == CP_UTF8 ? nullptr : &usedDefault);
        if (n > 0 && !usedDefault) out.append(buf, static_cast<size_t>(n));
        i += static_cast<size_t>(units - 1);
    }
    return out;
}

std::wstring toWide(const std::string& text) {
    if (text.empty()) return {};
    // Looked up once, so that the measuring and the filling call use the same code page.
    UINT cp = engineCodePage();
    int n = MultiByteToWideChar(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(cp, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return wide;
}

std::string fromWide(const std::wstring& text) { return fromWideIn(text, engineCodePage()); }

LocalTime localTime() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

std::string shortDate(const LocalTime& t) {
    SYSTEMTIME st = toSystemTime(t);
    char buf[128];
    // The null format selects the user's own short date pattern. A date that does not exist, such
    // as 30 February, makes the call fail and gives an empty string.
    int n = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n - 1)) : std::string();
}

std::string longTime(const LocalTime& t) {
    SYSTEMTIME st = toSystemTime(t);
    char buf[128];
    int n = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n - 1)) : std::string();
}

char decimalSeparator() {
    std::string sep = localeInfo(LOCALE_SDECIMAL);
    // A separator that is missing or longer than one byte cannot be returned as a char, so a full
    // stop stands in.
    return sep.size() == 1 ? sep[0] : '.';
}

std::string utf8ToCodePage(const std::string& utf8) { return convert(utf8, CP_UTF8, engineCodePage()); }
std::string codePageToUtf8(const std::string& text) { return convert(text, engineCodePage(), CP_UTF8); }

}  // namespace vx::platform
