// The NET_ exports of the engine against a raw socket on 127.0.0.1: the
// exact bytes on the wire, acknowledgements, resends on a stepped clock and
// the limits of the write buffer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/context.h"
#include "private_network.h"
#include "udp_peer.h"
#include "vornix.h"

namespace {

using Bytes = std::vector<uint8_t>;
using vx::test::UdpPeer;

const Bytes kMarker = {0, 'E', 'N', 'D'};

class NetExports : public ::testing::Test {
protected:
    void SetUp() override {
        net().setClock([this] { return now; });
        ASSERT_EQ(NET_Init(), 1);
        ASSERT_NE(NET_InitSocket(0), 0);
        port = net().localPort();
        ASSERT_NE(port, 0);
    }
    void TearDown() override {
        NET_Free();
        net().setClock(vx::platform::tickCount);
    }

    static vx::NetLayer& net() { return vx::engine().net; }

    static void compose(const Bytes& message) {
        NET_Clear();
        ASSERT_EQ(NET_Write(message.data(), static_cast<int32_t>(message.size())), 1);
    }

    // A plain marker from the engine to the peer, after the action under test.
    void sendMarker() {
        compose({'E', 'N', 'D'});
        ASSERT_EQ(NET_Send("127.0.0.1", peer.port(), 0), 4);
    }

    struct Received {
        int32_t result = -1;
        Bytes message;
        std::string host;
        int32_t port = 0;
        int32_t length = 0;
    };

    // The engine's next message; the wait only covers a slow machine.
    static Received receive(int32_t size = 65507) {
        Received r;
        Bytes buffer(static_cast<size_t>(size));
        const char* host = nullptr;
        for (int i = 0; i < 2000 && r.result == -1; ++i) {
            r.result = NET_Recv(buffer.data(), size, &host, &r.port, &r.length);
            if (r.result == -1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (r.result > 0) r.message.assign(buffer.begin(), buffer.begin() + r.result);
        if (host) r.host = host;
        return r;
    }

    // Messages the engine delivers before the peer's marker.
    std::vector<Bytes> receiveUntilMarker() {
        peer.send(kMarker, port);
        std::vector<Bytes> before;
        for (int i = 0; i < 100; ++i) {
            Received r = receive();
            if (r.result == -1 || r.message == Bytes{'E', 'N', 'D'}) return before;
            before.push_back(r.message);
        }
        return before;
    }

    uint32_t now = 1000;
    uint16_t port = 0;
    UdpPeer peer;
};

TEST_F(NetExports, PlainMessageGoesOutAsTypeZeroAndArrivesAsItsBytes) {
    compose({10, 20, 30});
    EXPECT_EQ(NET_Send("127.0.0.1", peer.port(), 0), 4);
    auto sent = peer.next();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->bytes, (Bytes{0, 10, 20, 30}));
    EXPECT_EQ(sent->from.port, port);
    // Sending leaves the message in place for another send.
    EXPECT_EQ(NET_Send("127.0.0.1", peer.port(), 0), 4);
    EXPECT_EQ(peer.next()->bytes, (Bytes{0, 10, 20, 30}));

    peer.send({0, 10, 20, 30}, port);
    const Received r = receive();
    EXPECT_EQ(r.result, 3);
    EXPECT_EQ(r.length, 3);
    EXPECT_EQ(r.message, (Bytes{10, 20, 30}));
    EXPECT_EQ(r.host, "127.0.0.1");
    EXPECT_EQ(r.port, peer.port());
}

TEST_F(NetExports, ReliableMessagesCarryIdentifiersFromFiveAndAcknowledgedOnesAreNotResent) {
    compose({10, 20, 30});
    EXPECT_EQ(NET_Send("127.0.0.1", peer.port(), 1), 6);
    EXPECT_EQ(peer.next()->bytes, (Bytes{2, 5, 0, 10, 20, 30}));
    EXPECT_EQ(NET_Send("127.0.0.1", peer.port(), 1), 6);
    EXPECT_EQ(peer.next()->bytes, (Bytes{2, 6, 0, 10, 20, 30}));

    const auto& pending = net().pending().entries();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].tries, 1);
    EXPECT_EQ(pending[0].identifier, 5);
    EXPECT_EQ(pending[0].time, 1000u);
    EXPECT_EQ(pending[0].length, 4);
    EXPECT_EQ(pending[0].port, peer.port());
    EXPECT_EQ(pending[0].host, "127.0.0.1");

    peer.send({1, 5, 0}, port);
    EXPECT_TRUE(receiveUntilMarker().empty());  // an acknowledgement is no message
    EXPECT_EQ(pending[0].tries, 255);
    EXPECT_EQ(pending[1].tries, 1);

    now += 3001;
    NET_Update();
    sendMarker();
    EXPECT_EQ(peer.takeUntil(kMarker), (std::vector<Bytes>{{2, 6, 0, 10, 20, 30}}));
    ASSERT_EQ(net().pending().size(), 1u);
    EXPECT_EQ(net().pending().entries()[0].identifier, 6);

    // A new start begins again at 5, with nothing pending.
    ASSERT_EQ(NET_Init(), 1);
    ASSERT_NE(NET_InitSocket(0), 0);
    compose({10, 20, 30});
    EXPECT_EQ(NET_Send("127.0.0.1", peer.port(), 1), 6);
    EXPECT_EQ(peer.next()->bytes, (Bytes{2, 5, 0, 10, 20, 30}));
    EXPECT_EQ(net().pending().size(), 1u);
}

TEST_F(NetExports, UnacknowledgedMessageIsResentAfterThreeSixAndNineSecondsThenDropped) {
    compose({10, 20, 30});
    ASSERT_EQ(NET_Send("127.0.0.1", peer.port(), 1), 6);
    const Bytes datagram = {2, 5, 0, 10, 20, 30};
    EXPECT_EQ(peer.next()->bytes, datagram);
    struct Step {
        uint32_t time;
        bool resent;
    };
    const Step steps[] = {{4000, false}, {4001, true},  {7001, false}, {7002, true},
                          {10002, false}, {10003, true}, {20000, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.time);
        now = s.time;
        NET_Update();
        sendMarker();
        EXPECT_EQ(peer.takeUntil(kMarker), s.resent ? std::vector<Bytes>{datagram} : std::vector<Bytes>{});
    }
    EXPECT_EQ(net().pending().size(), 0u);
}

TEST_F(NetExports, ReceiverAcknowledgesEveryCopyButDeliversItOnce) {
    const Bytes datagram = {2, 5, 0, 10, 20, 30};
    peer.send(datagram, port);
    const Received first = receive();
    EXPECT_EQ(first.result, 3);
    EXPECT_EQ(first.message, (Bytes{10, 20, 30}));
    EXPECT_EQ(peer.next()->bytes, (Bytes{1, 5, 0}));

    peer.send(datagram, port);
    EXPECT_TRUE(receiveUntilMarker().empty());
    EXPECT_EQ(peer.next()->bytes, (Bytes{1, 5, 0}));

    // The same identifier from another port is another sender's message.
    UdpPeer other;
    other.send(datagram, port);
    EXPECT_EQ(receive().result, 3);
    EXPECT_EQ(other.next()->bytes, (Bytes{1, 5, 0}));

    // A copy is a repeat for 12 seconds after the last one seen (a sender's
    // four transmissions span 9 s, and a late one restarts the 12 s)...
    now += 12000;
    peer.send(datagram, port);
    EXPECT_TRUE(receiveUntilMarker().empty());
    EXPECT_EQ(peer.next()->bytes, (Bytes{1, 5, 0}));
    // ...after which the identifier is a new message (the sender's counter
    // came round again).
    now += 12001;
    peer.send(datagram, port);
    EXPECT_EQ(receive().result, 3);
}

TEST_F(NetExports, WriteBufferHoldsAtMost65505MessageBytesAndReliableMessagesMustFitOneDatagram) {
    const Bytes big(65506, 7);
    NET_Clear();
    EXPECT_EQ(NET_Write(big.data(), 65506), 0);
    EXPECT_EQ(net().writeLength(), 1);
    EXPECT_EQ(NET_Write(big.data(), 65505), 1);
    EXPECT_EQ(net().writeLength(), 65506);
    EXPECT_EQ(NET_Write(big.data(), 1), 0);
    EXPECT_EQ(NET_Write(big.data(), 0), 0);
    EXPECT_EQ(NET_Write(big.data(), -1), 0);
    EXPECT_EQ(NET_Write(nullptr, 1), 0);

    EXPECT_EQ(NET_Send("127.0.0.1", peer.port(), 0), 65506);
    const auto plain = peer.next();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->bytes.size(), 65506u);
    EXPECT_EQ(plain->bytes[0], 0);

    // With the identifier the datagram would be 65508 bytes: refused whole.
    EXPECT_EQ(NET_Send("127.0.0.1", peer.port(), 1), -1);
    EXPECT_EQ(net().pending().size(), 0u);

    NET_Clear();
    ASSERT_EQ(NET_Write(big.data(), 65504), 1);
    EXPECT_EQ(NET_Send("127.0.0.1", peer.port(), 1), 65507);
    const auto reliable = peer.next();
    ASSERT_TRUE(reliable);
    ASSERT_EQ(reliable->bytes.size(), 65507u);
    EXPECT_EQ(Bytes(reliable->bytes.begin(), reliable->bytes.begin() + 4), (Bytes{2, 5, 0, 7}));

    peer.send(reliable->bytes, port);
    EXPECT_EQ(receive().result, 65504);
}

TEST_F(NetExports, NullHostBroadcastsPlainMessageEvenWhenReliableIsAsked) {
    // A broadcast would leave the machine: it is sent only in a network
    // namespace the test makes for itself, where lo is the only way out.
    using vx::test::NetworkPlace;
    switch (vx::test::networkPlace()) {
    case NetworkPlace::Host: {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const vx::test::PrivateRun run =
            vx::test::runInPrivateNetwork(std::string(info->test_suite_name()) + "." + info->name());
        if (!run.ran) GTEST_SKIP() << run.why;
        EXPECT_TRUE(run.passed) << run.why;
        return;
    }
    case NetworkPlace::NotProvenPrivate:
        FAIL() << "meant to run in a network namespace of its own, but still in " << vx::test::networkNamespace()
               << ": nothing was sent";
    case NetworkPlace::Private:
        break;
    }
    for (uint32_t address : vx::platform::interfaceAddresses())
        ASSERT_EQ(address >> 24, 127u) << "the private namespace has an interface other than loopback";

    compose({10, 20, 30});
    ASSERT_EQ(NET_Send(nullptr, peer.port(), 1), 4);
    const auto got = peer.next();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->bytes, (Bytes{0, 10, 20, 30}));
    EXPECT_EQ(got->from.port, port);
    EXPECT_EQ(net().pending().size(), 0u);
}

// Lines of the engine log naming an export's failure.
int logLinesWith(const std::string& text) {
    std::ifstream log("Vornix_Log.txt");
    int count = 0;
    for (std::string line; std::getline(log, line);) count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

TEST_F(NetExports, OutOfMemoryInsideAnExportGivesItsFailureResultAndALogLineNotAnException) {
    // The clock is read just where a reliable message is kept (sending), remembered
    // (receiving) or resent (updating): a clock that throws stands for an
    // allocation failing there.
    const char* failures[] = {"NET_Send failed: out of memory", "NET_Recv failed: out of memory",
                              "NET_Update failed: out of memory"};
    int before[3];
    for (int i = 0; i < 3; ++i) before[i] = logLinesWith(failures[i]);
    net().setClock([]() -> uint32_t { throw std::bad_alloc(); });

    compose({10, 20, 30});
    int32_t sent = 0;
    EXPECT_NO_THROW(sent = NET_Send("127.0.0.1", peer.port(), 1));
    EXPECT_EQ(sent, -1);
    EXPECT_EQ(net().pending().size(), 0u);

    const Bytes datagram = {2, 5, 0, 10, 20, 30};
    peer.send(datagram, port);
    uint8_t buffer[16];
    const char* host = nullptr;
    int32_t from = 0, length = 77, received = 0;
    EXPECT_NO_THROW(received = NET_Recv(buffer, 16, &host, &from, &length));
    EXPECT_EQ(received, -1);
    EXPECT_EQ(length, -1);
    EXPECT_NO_THROW(NET_Update());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(logLinesWith(failures[i]), before[i] + 1) << failures[i];

    // Nothing was half done: the message was not acknowledged, so its resend
    // is delivered, and the layer sends as before.
    net().setClock([this] { return now; });
    sendMarker();
    EXPECT_TRUE(peer.takeUntil(kMarker).empty());
    peer.send(datagram, port);
    EXPECT_EQ(receive().message, (Bytes{10, 20, 30}));
    EXPECT_EQ(peer.next()->bytes, (Bytes{1, 5, 0}));
    compose({10, 20, 30});
    EXPECT_EQ(NET_Send("127.0.0.1", peer.port(), 1), 6);
    EXPECT_EQ(peer.next()->bytes, datagram);
}

TEST_F(NetExports, HostThatIsNoAddressIsRefusedInsteadOfBroadcast) {
    compose({10, 20, 30});
    EXPECT_EQ(NET_Send("not-an-address", peer.port(), 0), -1);
    EXPECT_EQ(NET_Send("not-an-address", peer.port(), 1), -1);
    EXPECT_EQ(NET_Send("", peer.port(), 0), -1);
    EXPECT_EQ(net().pending().size(), 0u);
    // The short forms the platform's parser has always accepted still work.
    EXPECT_EQ(NET_Send("127.1", peer.port(), 0), 4);
    EXPECT_EQ(peer.next()->bytes, (Bytes{0, 10, 20, 30}));
}

TEST_F(NetExports, ReceiveReportsNothingWaitingAndRefusesBadBuffers) {
    uint8_t buffer[16];
    const char* host = "untouched";
    int32_t from = 77, length = 77;
    EXPECT_EQ(NET_Recv(buffer, 16, &host, &from, &length), -1);
    EXPECT_EQ(length, -1);

    length = 77;
    EXPECT_EQ(NET_Recv(buffer, 0, &host, &from, &length), 0);
    EXPECT_EQ(NET_Recv(buffer, 65508, &host, &from, &length), 0);
    EXPECT_EQ(NET_Recv(nullptr, 16, &host, &from, &length), 0);
    EXPECT_EQ(length, 77);
    EXPECT_STREQ(host, "untouched");
}

TEST_F(NetExports, NothingWorksBeforeInitOrWithoutSocket) {
    NET_Free();
    uint8_t buffer[16] = {};
    int32_t from = 0, length = 77;
    EXPECT_EQ(NET_InitSocket(0), 0);
    EXPECT_EQ(NET_Write(buffer, 1), 0);
    EXPECT_EQ(NET_Send("127.0.0.1", peer.port(), 0), 0);
    EXPECT_EQ(NET_Recv(buffer, 16, nullptr, &from, &length), 0);
    EXPECT_EQ(length, 77);
    NET_Update();

    ASSERT_EQ(NET_Init(), 1);
    EXPECT_EQ(NET_Write(buffer, 1), 0);
    EXPECT_EQ(NET_Send("127.0.0.1", peer.port(), 0), 0);
    EXPECT_EQ(NET_Recv(buffer, 16, nullptr, &from, &length), 0);
}

TEST_F(NetExports, DatagramsShorterThanTheirHeaderOrOfUnknownTypeAreIgnored) {
    for (const Bytes& junk : std::vector<Bytes>{{1}, {1, 5}, {2}, {2, 5}, {3, 1, 2, 3}, {200}}) peer.send(junk, port);
    peer.send({0, 42}, port);
    const Received r = receive();
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.message, Bytes{42});

    peer.send({0}, port);  // an empty plain message
    EXPECT_EQ(receive().result, 0);

    sendMarker();
    EXPECT_TRUE(peer.takeUntil(kMarker).empty());  // none of it was acknowledged
}

TEST_F(NetExports, DatagramLargerThanTheBufferIsDroppedWholeNotCut) {
    peer.send({0, 1, 2, 3, 4, 5, 6, 7, 8}, port);
    peer.send({2, 5, 0, 1, 2, 3, 4, 5, 6}, port);
    peer.send({0, 9}, port);
    // One call each: loopback has delivered all three by now.
    uint8_t buffer[4];
    int32_t from = 0, length = 0;
    EXPECT_EQ(NET_Recv(buffer, 4, nullptr, &from, &length), -1);
    EXPECT_EQ(NET_Recv(buffer, 4, nullptr, &from, &length), -1);
    const Received r = receive(4);
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(r.message, Bytes{9});
    sendMarker();
    EXPECT_TRUE(peer.takeUntil(kMarker).empty());  // the cut reliable message was not acknowledged
}

TEST(NetLookups, ResolveNamesToDottedIPv4) {
    EXPECT_STREQ(NET_HostToIP("127.0.0.1"), "127.0.0.1");
    EXPECT_STREQ(NET_HostToIP("localhost"), "127.0.0.1");
    EXPECT_EQ(NET_HostToIP(""), nullptr);
    EXPECT_EQ(NET_HostToIP(nullptr), nullptr);

    const std::string host = NET_GetHost();
    ASSERT_FALSE(host.empty());
    const std::string local = NET_GetLocalIP();
    uint32_t address = 0;
    EXPECT_TRUE(vx::platform::parseIPv4(local, &address)) << local;
}

// The IPv4 addresses of this machine's interfaces that are up and not
// loopback, straight from the system.
std::vector<std::string> lanAddresses() {
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
        if (std::string(text).rfind("127.", 0) != 0) found.push_back(text);
    }
    freeifaddrs(list);
    return found;
}

TEST(NetLookups, LocalAddressIsOneALanPeerCanReachWhenTheMachineHasOne) {
    const char* resolved = NET_HostToIP(NET_GetHost());
    ASSERT_NE(resolved, nullptr) << "this machine's name does not resolve";
    const std::string answer = resolved;
    const std::vector<std::string> lan = lanAddresses();
    const std::string local = NET_GetLocalIP();
    if (answer.rfind("127.", 0) != 0 || lan.empty()) {
        // The resolver knows a real address, or there is no other.
        EXPECT_EQ(local, answer);
    } else {
        EXPECT_EQ(local, lan.front()) << "the resolver answered " << answer;
    }
    std::printf("resolver: %s; interfaces: %zu not loopback; NET_GetLocalIP: %s\n", answer.c_str(), lan.size(),
                local.c_str());
}

}  // namespace
