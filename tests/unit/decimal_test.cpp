// The short-number readers must agree bit for bit with std::from_chars on
// every number they accept, and decline what they cannot settle exactly.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "scene/decimal.h"

namespace vx {
namespace {

// What from_chars makes of the same characters, with where it stops.
struct Reference {
    bool ok;
    const char* end;
    float value;
};
Reference fromCharsFloat(const std::string& s) {
    float f = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), f, std::chars_format::general);
    return {ec == std::errc(), p, f};
}

void expectAgrees(const std::string& s) {
    float mine = 0;
    const char* end = parseShortFloat(s.data(), s.data() + s.size(), &mine);
    if (!end) return;  // declined: from_chars decides
    const Reference ref = fromCharsFloat(s);
    ASSERT_TRUE(ref.ok) << s;
    ASSERT_EQ(end, ref.end) << s;
    ASSERT_EQ(std::bit_cast<uint32_t>(mine), std::bit_cast<uint32_t>(ref.value)) << s;
}

TEST(Decimal, ShortFloatsAgreeWithFromChars) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"0", true},          {"-0", true},          {"12.5", true},         {".25", true},
        {"-0.0031645569", true}, {"5.", true},       {"9007199254740992", true},
        {"0.1", true},        {"1234567.125", true}, {"123456789012345678", false},    {"3.4e2", false},       {"1E5", false},
        {".", false},         {"-", false},          {"", false},            {"1.2.3", false},
        {"12345678901234567890", false},             {"1e-50", false},       {"0.00000000000000000000001", false},
        {"0.000000000000000000000000000000000000001", false},  // below the normal floats
        {"340282346638528859811704183484516925440", false},    // over 19 digits
    };
    for (const Case& c : cases) {
        const std::string s = c.text;
        float f = 0;
        const bool accepted = parseShortFloat(s.data(), s.data() + s.size(), &f) != nullptr;
        EXPECT_EQ(accepted, c.accepted) << s;
        expectAgrees(s);
    }
    // A decimal exactly halfway between two floats must round to even, which
    // rounding through double cannot promise: declined, from_chars decides.
    // 16777217 = 2^24 + 1 lies halfway between 16777216 and 16777218 and is
    // exact in double, so the double lands on the midpoint.
    float f = 0;
    const std::string half = "16777217";
    EXPECT_EQ(parseShortFloat(half.data(), half.data() + half.size(), &f), nullptr);
}

TEST(Decimal, RandomDecimalsAgreeWithFromChars) {
    std::mt19937_64 rng(7);
    int accepted = 0;
    for (int i = 0; i < 300000; ++i) {
        std::string s;
        if (rng() % 4 == 0) s += '-';
        const int whole = int(rng() % 8), fraction = int(rng() % 14);
        for (int k = 0; k < whole; ++k) s += char('0' + rng() % 10);
        if (fraction || rng() % 2) s += '.';
        for (int k = 0; k < fraction; ++k) s += char('0' + rng() % 10);
        // What may follow a number in a file, inside the eight bytes read at once.
        static const char* const kTails[] = {"", " 1 2", "\r\n3.5", "e5", ".5", "x", "\t-1"};
        s += kTails[rng() % 7];
        float mine;
        if (parseShortFloat(s.data(), s.data() + s.size(), &mine)) ++accepted;
        expectAgrees(s);
        if (HasFatalFailure()) return;
    }
    // Values near float midpoints, written with the digits a float needs and more.
    for (int i = 0; i < 200000; ++i) {
        const float a = std::ldexp(float(rng() % (1u << 24)), int(rng() % 40) - 30);
        const double mid = (double(a) + double(std::nextafter(a, 2 * a + 1))) / 2;
        char buf[64];
        auto [p, ec] = std::to_chars(buf, buf + sizeof buf, mid, std::chars_format::fixed);
        if (ec != std::errc()) continue;
        expectAgrees(std::string(buf, p));
        if (HasFatalFailure()) return;
    }
    // Most plain decimals take the short path (the point of having it).
    EXPECT_GT(accepted, 150000);
}

TEST(Decimal, ShortIntsAgreeWithFromChars) {
    for (const char* text : {"0", "-0", "7", "-123", "999999999", "-999999999", "000000001", "12x"}) {
        const std::string s = text;
        int32_t mine = -1, ref = -2;
        const char* end = parseShortInt(s.data(), s.data() + s.size(), &mine);
        ASSERT_NE(end, nullptr) << s;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), ref);
        EXPECT_EQ(ec, std::errc()) << s;
        EXPECT_EQ(end, p) << s;
        EXPECT_EQ(mine, ref) << s;
    }
    // Ten digits could overflow, and a lone sign is no number: from_chars decides.
    for (const char* text : {"1000000000", "2147483648", "-", "", "+5", "x"}) {
        const std::string s = text;
        int32_t v;
        EXPECT_EQ(parseShortInt(s.data(), s.data() + s.size(), &v), nullptr) << s;
    }
}

TEST(Decimal, RandomIntsAgreeWithFromChars) {
    std::mt19937_64 rng(11);
    static const char* const kTails[] = {"", " 2 3\r\n", "\r\n", "x", "\t", " 12345678", "0000000000"};
    for (int i = 0; i < 200000; ++i) {
        std::string s = rng() % 3 == 0 ? "-" : "";
        const int digits = 1 + int(rng() % 11);
        for (int k = 0; k < digits; ++k) s += char('0' + rng() % 10);
        const std::string tail = kTails[rng() % 7];
        s += tail;
        int32_t mine = 0, ref = 0;
        const char* end = parseShortInt(s.data(), s.data() + s.size(), &mine);
        // Nine digits or fewer before something other than a digit: always taken.
        const bool whole = digits <= 9 && (tail.empty() || tail[0] < '0' || tail[0] > '9');
        if (whole) {
            ASSERT_NE(end, nullptr) << s;
        }
        if (!end) continue;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), ref);
        ASSERT_EQ(ec, std::errc()) << s;
        ASSERT_EQ(end, p) << s;
        ASSERT_EQ(mine, ref) << s;
    }
}

}  // namespace
}  // namespace vx
