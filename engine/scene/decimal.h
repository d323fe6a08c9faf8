// Plain decimal numbers ("-12", "0.0031645", ".5") read without the general
// machinery of std::from_chars, for the bulk of a model file. Each function
// either gives exactly what std::from_chars gives for the same characters or
// declines (returns nullptr) and leaves the number to it. Inline: they run
// once per number of a file.
#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>

namespace vx {

namespace decimal_detail {

inline bool isDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// 1e0 .. 1e22: every one exact in a double.
inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Eight characters at once, in a little-endian word, and the value of eight
// digits.
inline uint64_t loadEight(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline uint32_t valueOfEight(uint64_t v) {
    v -= 0x3030303030303030;
    v = (v * 10) + (v >> 8);
    v = (((v & 0x000000FF000000FF) * 0x000F424000000064) + (((v >> 16) & 0x000000FF000000FF) * 0x0000271000000001)) >>
        32;
    return uint32_t(v);
}

inline constexpr uint64_t kIntPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// How many digits lead a word (0 to 8): carries and borrows only move
// upwards, so the lowest flagged byte is the first non-digit.
inline int leadingDigits(uint64_t word) {
    const uint64_t flags = ((word + 0x4646464646464646) | (word - 0x3030303030303030)) & 0x8080808080808080;
    return flags ? std::countr_zero(flags) / 8 : 8;
}

// The value of the first `count` (1 to 7) digits of a word: moved to its top
// behind '0's, they read as the same number.
inline uint32_t valueOfLeading(uint64_t word, int count) {
    const int shift = 8 * (8 - count);
    return valueOfEight((word << shift) | (0x3030303030303030 >> (64 - shift)));
}

// Digits from p into *mantissa; false when more than 19 digits would be read.
inline bool readDigits(const char*& p, const char* end, uint64_t* mantissa, int* digits) {
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            const uint64_t word = loadEight(p);
            const int count = leadingDigits(word);
            if (*digits + count > 19) return false;
            if (count == 8) {
                *mantissa = *mantissa * 100000000 + valueOfEight(word);
            } else if (count > 0) {
                *mantissa = *mantissa * kIntPowersOfTen[count] + valueOfLeading(word, count);
            }
            *digits += count;
            p += count;
            if (count < 8) return true;
        }
    }
    while (p < end && isDigit(*p)) {
        if (*digits == 19) return false;
        *mantissa = *mantissa * 10 + uint64_t(*p++ - '0');
        ++*digits;
    }
    return true;
}

}  // namespace decimal_detail

// Digits with an optional leading '-', at most nine of them. Returns the end
// of the number, or nullptr when declined.
inline const char* parseShortInt(const char* p, const char* end, int32_t* out) {
    using namespace decimal_detail;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    if constexpr (std::endian::native == std::endian::little) {
        if (end - p >= 8) {
            const uint64_t word = loadEight(p);
            const int count = leadingDigits(word);
            if (count == 0) return nullptr;
            if (count < 8) {
                const uint32_t value = valueOfLeading(word, count);
                *out = negative ? -int32_t(value) : int32_t(value);
                return p + count;
            }
        }
    }
    const char* digits = p;
    uint32_t value = 0;
    while (p < end && p - digits < 10 && isDigit(*p)) value = value * 10 + uint32_t(*p++ - '0');
    const auto count = p - digits;
    if (count == 0 || count > 9) return nullptr;
    *out = negative ? -int32_t(value) : int32_t(value);
    return p;
}

// [-]digits[.digits] or [-].digits with at most 19 digits and 22 after the
// point, whose value is a normal float. Returns the end of the number, or
// nullptr when declined (also for exponents, and on a value whose rounding
// in double could differ from rounding the decimal itself).
inline const char* parseShortFloat(const char* p, const char* end, float* out) {
#if FLT_EVAL_METHOD != 0
    // Double arithmetic in wider registers would round twice.
    (void)p, (void)end, (void)out;
    return nullptr;
#else
    using namespace decimal_detail;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    uint64_t mantissa = 0;
    int digits = 0;
    if (!readDigits(p, end, &mantissa, &digits)) return nullptr;
    int afterPoint = 0;
    if (p < end && *p == '.') {
        ++p;
        const int before = digits;
        if (!readDigits(p, end, &mantissa, &digits)) return nullptr;
        afterPoint = digits - before;
    }
    if (digits == 0 || afterPoint > 22) return nullptr;
    if (p < end && (*p == 'e' || *p == 'E' || *p == '.')) return nullptr;
    // Both operands exact, so the quotient is the decimal rounded once to double.
    if (mantissa > (uint64_t(1) << 53)) return nullptr;
    const double value = double(mantissa) / kPowersOfTen[afterPoint];
    if (value != 0.0) {
        if (value < double(FLT_MIN) || value > double(FLT_MAX) / 2) return nullptr;
        // Rounding the double to float gives the decimal's own float unless
        // the double landed exactly halfway between two floats.
        const uint64_t bits = std::bit_cast<uint64_t>(value);
        if ((bits & ((uint64_t(1) << 29) - 1)) == (uint64_t(1) << 28)) return nullptr;
    }
    const float f = float(value);
    *out = negative ? -f : f;
    return p;
#endif
}

}  // namespace vx
