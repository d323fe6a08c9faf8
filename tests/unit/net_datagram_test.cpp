/*
 * Fixes the byte layout of datagrams, the order of message identifiers and the text form of
 * addresses. The first byte gives the type: 0 is plain, 1 an acknowledgement and 2 a reliable
 * message, and the last two carry a 16-bit identifier, low byte first. Reading and writing are
 * tested apart, against literal bytes, so a mistake made in both directions cannot cancel out.
 */
#include "net/datagram.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vx::InboundDatagram;
using Kind = InboundDatagram::Kind;

TEST(NetDatagram, ReadsEachTypeAndIgnoresWhatIsShorterThanItsHeader) {
    struct Case {
        std::vector<uint8_t> bytes;
        Kind kind;
        uint16_t identifier;
        size_t offset, size;
    };
    // A lone 0 is Empty, not Ignored, since the plain header is just the type byte. A reliable
    // datagram may carry no message, and bytes after an acknowledgement's identifier are ignored.
    // Types 3 and 255 are unknown.
    const Case cases[] = {
        {{}, Kind::Ignored, 0, 0, 0},
        {{0}, Kind::Empty, 0, 1, 0},
        {{0, 10, 20, 30}, Kind::Plain, 0, 1, 3},
        {{1}, Kind::Ignored, 0, 0, 0},
        {{1, 5}, Kind::Ignored, 0, 0, 0},
        {{1, 5, 0}, Kind::Ack, 5, 0, 0},
        {{1, 0x34, 0x12, 99}, Kind::Ack, 0x1234, 0, 0},
        {{2}, Kind::Ignored, 0, 0, 0},
        {{2, 5}, Kind::Ignored, 0, 0, 0},
        {{2, 0xFF, 0xFF}, Kind::Reliable, 65535, 3, 0},
        {{2, 5, 0, 10, 20, 30}, Kind::Reliable, 5, 3, 3},
        {{3, 1, 2, 3}, Kind::Ignored, 0, 0, 0},
        {{255}, Kind::Ignored, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        // For the empty case data() may be null, so the size has to be checked before the type
        // byte is read.
        const InboundDatagram d = vx::readDatagram(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(d.identifier, c.identifier);
        // Only these kinds have a message to locate; for the others the offset and size in the
        // table are not compared.
        if (c.kind == Kind::Plain || c.kind == Kind::Reliable) {
            EXPECT_EQ(d.messageOffset, c.offset);
            EXPECT_EQ(d.messageSize, c.size);
        }
    }
}

TEST(NetDatagram, WritesReliableAndAckWithLittleEndianIdentifier) {
    const uint8_t message[] = {10, 20, 30};
    EXPECT_EQ(vx::makeReliableDatagram(5, message, 3), (std::vector<uint8_t>{2, 5, 0, 10, 20, 30}));
    // A null message is allowed with length 0 and yields the three header bytes alone.
    EXPECT_EQ(vx::makeReliableDatagram(0x1234, nullptr, 0), (std::vector<uint8_t>{2, 0x34, 0x12}));
    uint8_t ack[vx::kAckSize];
    vx::makeAckDatagram(0xABCD, ack);
    EXPECT_EQ(std::vector<uint8_t>(ack, ack + 3), (std::vector<uint8_t>{1, 0xCD, 0xAB}));
}

TEST(NetDatagram, IdentifiersRunFromFiveAndSkipZeroToFourAfterWrapping) {
    vx::IdentifierSequence ids;
    EXPECT_EQ(ids.next(), 5);
    EXPECT_EQ(ids.next(), 6);
    // Uses up 7 to 65534, so the next identifier is the largest that 16 bits hold and the one
    // after it has to wrap.
    for (int i = 7; i < 65535; ++i) ids.next();
    EXPECT_EQ(ids.next(), 65535);
    EXPECT_EQ(ids.next(), 5);
    // The last identifier was 5, so without the reset the next would be 6.
    ids.reset();
    EXPECT_EQ(ids.next(), 5);
}

// The highest byte is printed first: 0xC0A8FFFE splits into C0, A8, FF, FE, which is
// 192.168.255.254.
TEST(NetDatagram, DottedAddressPutsFirstOctetFirst) {
    EXPECT_EQ(vx::dottedAddress(0x7F000001u), "127.0.0.1");
    EXPECT_EQ(vx::dottedAddress(0xC0A8FFFEu), "192.168.255.254");
    EXPECT_EQ(vx::dottedAddress(0xFFFFFFFFu), "255.255.255.255");
}

}  // namespace
