/*
 * Turns a user's spelling of a code page into its Windows number and iconv name. The text is
 * upper-cased, matched against the named forms and otherwise read as a number behind an optional
 * prefix. The iconv name is then derived from the number alone, so different spellings of one page
 * give the same result.
 */
#include "platform/common/code_page_name.h"

#include <cctype>

namespace vx::platform {

namespace {

constexpr uint32_t kIsoBase = 28590;  // ISO-8859-N is Windows code page 28590 + N
constexpr uint32_t kKoi8R = 20866;
constexpr uint32_t kKoi8U = 21866;
constexpr uint32_t kUtf8 = 65001;

std::string upper(std::string_view s) {
    std::string out(s);
    // The cast keeps bytes above 127 from reaching toupper as negative values, which is undefined.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Decimal digits only, without sign or spaces, from 1 to max.
std::optional<uint32_t> parseNumber(std::string_view digits, uint32_t max) {
    // Five digits reach at most 99999, so the sum below cannot overflow.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    uint32_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    if (n < 1 || n > max) return std::nullopt;
    return n;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

std::string iconvCodePageName(uint32_t number) {
    if (number > kIsoBase && number <= kIsoBase + 16)
        return std::string("ISO-8859-").append(std::to_string(number - kIsoBase));
    if (number == kKoi8R) return "KOI8-R";
    if (number == kKoi8U) return "KOI8-U";
    if (number == kUtf8) return "UTF-8";
    return "CP" + std::to_string(number);
}

std::optional<CodePage> codePageFromName(std::string_view name) {
    const std::string n = upper(name);
    std::optional<uint32_t> number;
    if (n == "UTF-8" || n == "UTF8") {
        number = kUtf8;
    } else if (n == "KOI8-R") {
        number = kKoi8R;
    } else if (n == "KOI8-U") {
        number = kKoi8U;
    } else if (startsWith(n, "ISO-8859-") || startsWith(n, "ISO8859-")) {
        // Searching from index 4 skips the hyphen after "ISO", so both spellings yield the text
        // after "8859-".
        std::optional<uint32_t> part = parseNumber(std::string_view(n).substr(n.find('-', 4) + 1), 16);
        if (part) number = kIsoBase + *part;
    } else {
        std::string_view digits = n;
        for (std::string_view prefix : {"WINDOWS-", "CP", "IBM"})
            if (startsWith(digits, prefix)) {
                digits.remove_prefix(prefix.size());
                // Only one prefix is removed: "CPIBM866" fails as a number.
                break;
            }
        number = parseNumber(digits, 65535);
    }
    if (!number) return std::nullopt;
    // "CP28595" therefore gets the name "ISO-8859-5".
    return CodePage{*number, iconvCodePageName(*number)};
}

}  // namespace vx::platform
