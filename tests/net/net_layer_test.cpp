// Two message layers on 127.0.0.1 talking to each other directly.
#include "net/net_layer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "udp_peer.h"

namespace {

using Bytes = std::vector<uint8_t>;

class TwoLayers : public ::testing::Test {
protected:
    void open(vx::NetLayer& layer, uint16_t* port) {
        layer.setClock([this] { return now; });
        ASSERT_TRUE(layer.init());
        ASSERT_NE(layer.initSocket(0), 0);
        *port = layer.localPort();
    }
    void SetUp() override {
        open(a, &portA);
        open(b, &portB);
    }

    static int32_t send(vx::NetLayer& from, uint16_t to, const Bytes& message, bool reliable) {
        from.clear();
        EXPECT_TRUE(from.write(message.data(), static_cast<int32_t>(message.size())));
        return from.send("127.0.0.1", to, reliable);
    }
    // One receive call; loopback delivers within the sender's call.
    static Bytes receive(vx::NetLayer& layer, int32_t* result) {
        Bytes buffer(256);
        const char* host = nullptr;
        int32_t port = 0, length = 0;
        *result = layer.receive(buffer.data(), 256, &host, &port, &length);
        buffer.resize(*result > 0 ? static_cast<size_t>(*result) : 0);
        return buffer;
    }

    uint32_t now = 50000;
    vx::NetLayer a;
    vx::NetLayer b{2};  // a receive memory with room for two messages of each sender
    uint16_t portA = 0, portB = 0;
};

TEST_F(TwoLayers, ReliableMessageIsDeliveredAndItsAcknowledgementClearsThePendingEntry) {
    ASSERT_EQ(send(a, portB, {1, 2, 3}, true), 6);
    int32_t result = 0;
    EXPECT_EQ(receive(b, &result), (Bytes{1, 2, 3}));
    EXPECT_EQ(result, 3);
    receive(a, &result);
    EXPECT_EQ(result, -1);  // only the acknowledgement waited
    ASSERT_EQ(a.pending().size(), 1u);
    EXPECT_EQ(a.pending().entries()[0].tries, 255);
    a.update();
    EXPECT_EQ(a.pending().size(), 0u);

    ASSERT_EQ(send(b, portA, {4, 5}, false), 3);
    EXPECT_EQ(receive(a, &result), (Bytes{4, 5}));
}

TEST_F(TwoLayers, FullReceiveMemoryNeitherDeliversNorAcknowledgesSoTheSenderTriesAgain) {
    int32_t result = 0;
    for (uint8_t m = 0; m < 2; ++m) {
        ASSERT_EQ(send(a, portB, {m}, true), 4);
        EXPECT_EQ(receive(b, &result), Bytes{m});
    }
    receive(a, &result);
    a.update();
    ASSERT_EQ(a.pending().size(), 0u);

    now += 5000;
    ASSERT_EQ(send(a, portB, {2}, true), 4);
    // Refused while the first two are remembered: at the first send and
    // the resends 3 and 6 seconds later.
    for (int transmission = 1; transmission <= 3; ++transmission) {
        SCOPED_TRACE(transmission);
        receive(b, &result);
        EXPECT_EQ(result, -1);
        receive(a, &result);  // no acknowledgement came
        EXPECT_EQ(a.pending().entries().at(0).tries, transmission);
        now += 3001;  // more than the 3 s between transmissions
        a.update();
    }
    // The fourth transmission comes after the first two have been forgotten.
    EXPECT_EQ(receive(b, &result), Bytes{2});
    EXPECT_EQ(b.received().size(), 1u);
}

TEST_F(TwoLayers, SenderFloodingPastItsCapDoesNotKeepAnotherSendersMessageOut) {
    vx::test::UdpPeer flooder, other;
    for (uint16_t id = 5; id < 25; ++id)
        flooder.send({2, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), 77}, portB);
    int32_t result = 0;
    // The flooder's first two messages fill its share; the rest are refused.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(receive(b, &result), Bytes{77});
    receive(b, &result);
    EXPECT_EQ(result, -1);

    const Bytes datagram = {2, 5, 0, 1, 2, 3};
    other.send(datagram, portB);
    other.send(datagram, portB);  // a resend, or a copy the network made
    EXPECT_EQ(receive(b, &result), (Bytes{1, 2, 3}));
    receive(b, &result);
    EXPECT_EQ(result, -1);  // delivered once
    for (int copy = 0; copy < 2; ++copy) {
        const auto ack = other.next();
        ASSERT_TRUE(ack);
        EXPECT_EQ(ack->bytes, (Bytes{1, 5, 0}));
    }
    EXPECT_FALSE(other.poll());
}

}  // namespace
