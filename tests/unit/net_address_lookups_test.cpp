// Which address NET_GetLocalIP reports, from made-up resolver answers and
// interface addresses: a Debian-style resolver answers 127.0.1.1 for the
// machine's own name, and a LAN peer cannot reach that.
#include "net/address_lookups.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Addresses = std::vector<uint32_t>;

constexpr uint32_t ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a << 24 | b << 16 | c << 8 | d; }

// A made-up host whose answers the test sets directly. The callbacks from source() capture this
// object by pointer, so it must outlive the lookups and stay where it is, and a change to its
// fields shows in the next lookup.
struct Machine {
    std::string name = "vm";
    std::optional<Addresses> resolved;  // none: the name does not resolve
    Addresses interfaces;
    // Lets a test prove that a lookup did not ask for the interfaces.
    int interfaceCalls = 0;

    vx::AddressSource source() {
        vx::AddressSource s;
        s.hostName = [this] { return name; };
        s.lookupHost = [this](const std::string& n, vx::platform::HostAddresses* out) {
            // Only the machine's own name resolves. An empty address list counts as a failure too,
            // and a failure leaves the output untouched.
            if (n != name || !resolved || resolved->empty()) return false;
            // Differs from the plain name, so a test can tell which of the two hostName() reports.
            out->officialName = name + ".lan";
            out->addresses = *resolved;
            return true;
        };
        s.interfaceAddresses = [this] {
            ++interfaceCalls;
            return interfaces;
        };
        return s;
    }
};

TEST(NetAddressLookups, LocalAddressFallsBackToAnInterfaceOnlyWhenTheResolverKnowsLoopbackAlone) {
    struct Case {
        const char* what;
        std::optional<Addresses> resolved;
        Addresses interfaces;
        const char* expected;
    };
    // The interfaces count only when every resolved address is in 127.x.y.z. One real address in
    // the answer is enough to keep the resolver's first address, even if that first one is
    // loopback. A name that does not resolve gives an empty string, whatever the interfaces are.
    const Case cases[] = {
        {"Debian's 127.0.1.1: the first interface that is not loopback",
         Addresses{ip(127, 0, 1, 1)},
         {ip(127, 0, 0, 1), ip(192, 168, 1, 20), ip(10, 0, 0, 5)},
         "192.168.1.20"},
        {"every 127.x.y.z is loopback, in the answer and among the interfaces",
         Addresses{ip(127, 0, 0, 1), ip(127, 255, 3, 4)},
         {ip(127, 8, 8, 8), ip(10, 0, 0, 5)},
         "10.0.0.5"},
        {"no interface but loopback: the resolver's answer stands",
         Addresses{ip(127, 0, 1, 1)},
         {ip(127, 0, 0, 1)},
         "127.0.1.1"},
        {"no interface at all", Addresses{ip(127, 0, 1, 1)}, {}, "127.0.1.1"},
        {"a resolver that knows a real address is believed",
         Addresses{ip(192, 168, 1, 20)},
         {ip(10, 0, 0, 5)},
         "192.168.1.20"},
        {"a real address anywhere in the answer keeps the first address",
         Addresses{ip(127, 0, 1, 1), ip(192, 168, 1, 20)},
         {ip(10, 0, 0, 5)},
         "127.0.1.1"},
        {"a name that does not resolve", std::nullopt, {ip(10, 0, 0, 5)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m;
        m.resolved = c.resolved;
        m.interfaces = c.interfaces;
        vx::AddressLookups lookups(m.source());
        EXPECT_STREQ(lookups.localIP(), c.expected);
    }
}

TEST(NetAddressLookups, OtherLookupsKeepTheResolversAnswers) {
    Machine m;
    m.resolved = Addresses{ip(127, 0, 1, 1), ip(192, 168, 1, 20)};
    m.interfaces = {ip(10, 0, 0, 5)};
    vx::AddressLookups lookups(m.source());
    EXPECT_STREQ(lookups.externalIP(), "192.168.1.20");
    EXPECT_STREQ(lookups.hostToIP("vm"), "127.0.1.1");
    EXPECT_EQ(lookups.hostToIP("elsewhere"), nullptr);
    EXPECT_STREQ(lookups.hostName(), "vm.lan");
    // Checked before localIP is called below, since that is the lookup that may turn to the
    // interfaces.
    EXPECT_EQ(m.interfaceCalls, 0);

    // The same lookups object sees the new answer. With loopback alone externalIP returns null and
    // does not fall back to 10.0.0.5.
    m.resolved = Addresses{ip(127, 0, 1, 1)};
    EXPECT_EQ(lookups.externalIP(), nullptr);
    m.name.clear();
    EXPECT_STREQ(lookups.hostName(), "");
    EXPECT_STREQ(lookups.localIP(), "");
}

}  // namespace
