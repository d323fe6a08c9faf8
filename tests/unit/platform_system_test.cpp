#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace {

// Three cpuid leaves of 16 bytes each, cut at the first NUL: readable text
// however the machine names itself (a virtual one may differ from the kernel's
// "model name", so that is no reference).
TEST(PlatformSystemTest, CpuBrandIsReadableTextOfTheThreeBrandLeaves) {
    const std::optional<std::string> brand = vx::platform::cpuBrand();
    if (!brand) GTEST_SKIP() << "the processor has no brand string";
    EXPECT_FALSE(brand->empty());
    EXPECT_LE(brand->size(), 48u);
    for (char c : *brand) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(static_cast<unsigned char>(c)) << " in " << *brand;
}

TEST(PlatformSystemTest, LookupHostGivesIPv4AddressesAndReplacesEarlierOnes) {
    struct Case { const char* name; uint32_t first; bool exact; };
    const Case cases[] = {
        {"127.0.0.2", 0x7F000002u, true},  // a dotted name answers itself, without a resolver
        {"localhost", 0x7F000000u, false},  // somewhere in 127/8
    };
    for (const Case& c : cases) {
        vx::platform::HostAddresses host;
        host.addresses = {0x01020304u, 0x05060708u};
        ASSERT_TRUE(vx::platform::lookupHost(c.name, &host)) << c.name;
        ASSERT_FALSE(host.addresses.empty()) << c.name;
        EXPECT_NE(host.addresses[0], 0x01020304u) << c.name;
        if (c.exact) {
            EXPECT_EQ(host.addresses, std::vector<uint32_t>{c.first}) << c.name;
            EXPECT_EQ(host.officialName, c.name);
        } else {
            EXPECT_EQ(host.addresses[0] >> 24, c.first >> 24) << c.name;
            EXPECT_FALSE(host.officialName.empty()) << c.name;
        }
    }
}

// An address belongs to the library whose image holds it, not to the
// others, nor to a library that merely links the one that holds it.
TEST(PlatformSystemTest, LibraryContainsOnlyAddressesOfItsOwnImage) {
    void* libm = vx::platform::loadLibrary("libm.so.6");
    void* libz = vx::platform::loadLibrary("libz.so.1");  // links libc
    ASSERT_NE(libm, nullptr);
    ASSERT_NE(libz, nullptr);
    const void* cosine = vx::platform::libraryProc(libm, "cos");
    const void* inflate = vx::platform::libraryProc(libz, "inflate");
    const void* fromLibc = vx::platform::libraryProc(libz, "malloc");  // found through libz's handle
    ASSERT_NE(cosine, nullptr);
    ASSERT_NE(inflate, nullptr);
    ASSERT_NE(fromLibc, nullptr);
    EXPECT_TRUE(vx::platform::libraryContains(libm, cosine));
    EXPECT_TRUE(vx::platform::libraryContains(libz, inflate));
    EXPECT_FALSE(vx::platform::libraryContains(libz, cosine));
    EXPECT_FALSE(vx::platform::libraryContains(libm, inflate));
    EXPECT_FALSE(vx::platform::libraryContains(libz, fromLibc));
    EXPECT_FALSE(vx::platform::libraryContains(libz, nullptr));
    EXPECT_FALSE(vx::platform::libraryContains(nullptr, inflate));
    int local = 0;
    EXPECT_FALSE(vx::platform::libraryContains(libz, &local));
    vx::platform::freeLibrary(libz);
    vx::platform::freeLibrary(libm);
}

}  // namespace
