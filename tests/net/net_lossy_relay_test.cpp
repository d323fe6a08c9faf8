// 10,000 reliable messages through a relay on loopback that drops 30 % and
// duplicates 10 % of the datagrams in both directions. The layers' clock is
// stepped one millisecond at a time, so nine seconds of resends take no real
// time, and the sockets are drained after every step, so no datagram is ever
// lost anywhere but in the relay.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "net/net_layer.h"
#include "udp_peer.h"

namespace {

using vx::test::Datagram;
using vx::test::kLoopback;
using vx::test::UdpPeer;

constexpr int kMessages = 10000;
constexpr int kMessagesPerStep = 8;

// Faces the sender on one socket and the receiver on the other; records
// every reliable datagram that passes towards the receiver.
class LossyRelay {
public:
    LossyRelay(uint16_t senderPort, uint16_t receiverPort) : senderPort_(senderPort), receiverPort_(receiverPort) {}

    uint16_t portForSender() const { return towardsSender_.port(); }

    // Forwards all that waits; returns how many datagrams it took.
    int pump() {
        int taken = 0;
        while (auto d = towardsSender_.poll()) {
            ++taken;
            const int copies = fate();
            noteTowardsReceiver(d->bytes, copies);
            for (int i = 0; i < copies; ++i) towardsReceiver_.send(d->bytes, receiverPort_);
        }
        while (auto d = towardsReceiver_.poll()) {
            ++taken;
            const int copies = fate();
            for (int i = 0; i < copies; ++i) towardsSender_.send(d->bytes, senderPort_);
        }
        return taken;
    }

    std::vector<int> transmissions = std::vector<int>(kMessages);  // copies the sender sent
    std::vector<int> forwarded = std::vector<int>(kMessages);      // copies passed on

private:
    // 0 (dropped), 1, or 2 (duplicated).
    int fate() {
        const double r = uniform_(random_);
        return r < 0.3 ? 0 : r < 0.4 ? 2 : 1;
    }
    void noteTowardsReceiver(const std::vector<uint8_t>& bytes, int copies) {
        ASSERT_EQ(bytes.size(), 3u + 4u);
        ASSERT_EQ(bytes[0], 2);
        uint32_t index;
        std::memcpy(&index, bytes.data() + 3, 4);
        ASSERT_LT(index, static_cast<uint32_t>(kMessages));
        ++transmissions[index];
        forwarded[index] += copies;
    }

    UdpPeer towardsSender_, towardsReceiver_;
    uint16_t senderPort_, receiverPort_;
    std::mt19937 random_{20240607};
    std::uniform_real_distribution<double> uniform_{0.0, 1.0};
};

TEST(NetLossyRelay, EveryMessageAnyTransmissionCarriedArrivesExactlyOnce) {
    uint32_t now = 1;
    vx::NetLayer sender, receiver;
    for (vx::NetLayer* layer : {&sender, &receiver}) {
        layer->setClock([&now] { return now; });
        ASSERT_TRUE(layer->init());
        ASSERT_NE(layer->initSocket(0), 0);
    }
    LossyRelay relay(sender.localPort(), receiver.localPort());

    std::vector<int> delivered(kMessages);
    int deliveries = 0;
    auto drainReceiver = [&] {
        uint8_t buffer[64];
        int32_t port = 0, length = 0;
        while (receiver.receive(buffer, sizeof buffer, nullptr, &port, &length) >= 0) {
            ASSERT_EQ(length, 4);
            uint32_t index;
            std::memcpy(&index, buffer, 4);
            ASSERT_LT(index, static_cast<uint32_t>(kMessages));
            ++delivered[index];
            ++deliveries;
        }
    };
    auto drainSender = [&] {
        uint8_t buffer[64];
        int32_t length = 0;
        while (sender.receive(buffer, sizeof buffer, nullptr, nullptr, &length) >= 0) ADD_FAILURE() << "a message came back";
    };

    uint32_t next = 0;
    while (next < kMessages || sender.pending().size() > 0) {
        ++now;
        for (int i = 0; i < kMessagesPerStep && next < kMessages; ++i, ++next) {
            sender.clear();
            ASSERT_TRUE(sender.write(&next, 4));
            ASSERT_EQ(sender.send("127.0.0.1", relay.portForSender(), true), 7);
        }
        sender.update();
        // Until the relay finds nothing: every datagram sent in this step,
        // and every acknowledgement of it, has reached its end.
        do {
            drainReceiver();
            drainSender();
        } while (relay.pump() > 0);
        ASSERT_LT(now, 60000u) << "the sender never settled";
    }
    drainReceiver();

    int lost = 0, lostByRelay = 0, copiesForwarded = 0;
    for (int i = 0; i < kMessages; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(relay.transmissions[i], 1);
        EXPECT_LE(relay.transmissions[i], 4);
        EXPECT_EQ(delivered[i], relay.forwarded[i] > 0 ? 1 : 0);
        if (relay.forwarded[i] == 0) {
            ++lostByRelay;
            EXPECT_EQ(relay.transmissions[i], 4);  // never acknowledged: sent four times
        }
        if (delivered[i] == 0) ++lost;
        copiesForwarded += relay.forwarded[i];
    }
    EXPECT_EQ(lost, lostByRelay);
    EXPECT_EQ(deliveries, kMessages - lost);
    const int repeats = copiesForwarded - deliveries;
    // The seed gives the run both kinds of trouble in numbers.
    EXPECT_GT(lost, 10);
    EXPECT_GT(repeats, 1000);
    std::printf("lost %d of %d messages (all four transmissions dropped); %d repeats suppressed\n", lost,
                kMessages, repeats);
}

}  // namespace
