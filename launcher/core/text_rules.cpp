/*
 * Splits file text into lines and words and converts numbers to and from text. Both number parsers
 * skip leading spaces, read as far as the text fits and give 0 rather than an error, so a caller
 * cannot tell a bad value from a written zero. SettingsTable runs both over every value it stores.
 * formatReal writes text that parseReal reads back, while formatOneDecimal rounds on decimal
 * digits instead of the binary value.
 */
#include "core/text_rules.h"

#include <charconv>
#include <limits>

namespace korvala {

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // CR LF is one end; without this step "a", CR LF, "b" would give an empty line in the
        // middle.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

// The result always holds a word: empty text gives one empty word, and a separator at the end
// gives an empty last one.
std::vector<std::string> splitWords(std::string_view text, char separator) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        words.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return words;
}

namespace {

int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

int32_t parseInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Decimal values keep to the signed range; hexadecimal ones fill all 32
    // bits, so "$FFFFFFFF" is -1 as a 32-bit pattern.
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        int d = digitValue(text[i], hex);
        if (d < 0) break;
        // Worked in 64 bits, so the product cannot wrap before the limit check. In "2147483648"
        // the last digit would pass the limit, and the value stays 214748364.
        uint64_t next = value * (hex ? 16 : 10) + static_cast<uint64_t>(d);
        if (next > limit) break;
        value = next;
    }
    uint32_t bits = static_cast<uint32_t>(value);
    // Negated while unsigned: "-2147483648" has no positive counterpart in a signed 32-bit number.
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
}

double parseReal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // from_chars takes no leading "+", so it is stepped over here; "+-5" keeps it and reads as 0,
    // not -5.
    if (i < text.size() && text[i] == '+' && !(i + 1 < text.size() && text[i + 1] == '-')) ++i;
    double value = 0;
    auto result = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) return 0;  // a prefix too large or too small to hold
    return result.ec == std::errc() ? value : 0;
}

std::string formatReal(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {

// Digits before the point are optional, so ".5" counts. The length test comes first and keeps the
// index reads inside the text.
bool hasOneDecimal(std::string_view text) {
    size_t i = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return text.size() == i + 2 && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9';
}

}  // namespace

std::string formatOneDecimal(std::string_view written, double value) {
    if (hasOneDecimal(written)) return std::string(written);
    char buffer[400];  // in fixed notation the widest double takes 309 digits, the smallest 326 characters
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return formatReal(value);
    std::string_view shortest(buffer, static_cast<size_t>(result.ptr - buffer));
    if (shortest.find_first_not_of("-0123456789.") != std::string_view::npos) return std::string(shortest);  // inf, nan

    const bool negative = shortest.front() == '-';
    if (negative) shortest.remove_prefix(1);
    const size_t point = shortest.find('.');
    std::string digits(shortest.substr(0, point));  // the whole part, then the first decimal
    std::string_view places = point == std::string_view::npos ? std::string_view() : shortest.substr(point + 1);
    digits += places.empty() ? '0' : places[0];
    // The second decimal alone decides, and the sign is already off, so halves move away from
    // zero. 9.96 has digits "99" and a next place of 6: both nines turn to 0, a 1 goes in front,
    // and "100" is written as "10.0".
    if (places.size() > 1 && places[1] >= '5') {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    // -0.04 rounds to "0.0", without its sign.
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    std::string out = negative && !zero ? "-" : "";
    out += digits.substr(0, digits.size() - 1);
    out += '.';
    out += digits.back();
    return out;
}

}  // namespace korvala
