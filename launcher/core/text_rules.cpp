/*
 * Turns file text into lines, words and numbers, and numbers back into text, with no use of the
 * locale. The functions share no state, so they can be called in any order, and the pieces they
 * return are copies that outlive the text they were cut from. Both parsers read a prefix and
 * ignore what follows it, and text without a number gives 0 instead of an error.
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
        // CR LF is one line end: without this skip "a\r\nb" would give an empty line between "a"
        // and "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> splitWords(std::string_view text, char separator) {
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        words.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // The piece is added before this test, so empty text still gives one empty word, and "a "
        // gives "a" and "".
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
    // The sign comes before the hexadecimal mark, so "-$10" is -16 while "$-10" stops at once and
    // is 0.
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
        // The value is below 2^32 here, so the product fits easily in 64 bits and the limit can be
        // tested afterwards. "2147483648" stops before its last digit and gives 214748364.
        uint64_t next = value * (hex ? 16 : 10) + static_cast<uint64_t>(d);
        if (next > limit) break;
        value = next;
    }
    uint32_t bits = static_cast<uint32_t>(value);
    // Negating the unsigned pattern is defined for -2147483648 too, whose positive value has no
    // signed 32-bit form.
    if (negative) bits = 0u - bits;
    return static_cast<int32_t>(bits);
}

double parseReal(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // from_chars accepts a "-" but no "+", so the plus is skipped by hand. In "+-5" it stays,
    // which makes the result 0 and not -5.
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

std::string formatFixed(double value, int decimals) {
    char buffer[400];  // the widest double in fixed notation needs 309 digits
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // The buffer can run out when many decimals are asked for; the shortest form is returned then.
    if (result.ec != std::errc()) return formatReal(value);
    return std::string(buffer, result.ptr);
}

}  // namespace korvala
