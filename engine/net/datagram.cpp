/*
 * Describes received datagrams and builds the two kinds that carry an identifier. Parsing copies
 * nothing: the result holds an offset and a size into the caller's buffer. Identifiers are read
 * and written low byte first with shifts, so the machine's own byte order does not matter.
 */
#include "net/datagram.h"

#include <cstring>

namespace vx {

namespace {
uint16_t readIdentifier(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
}  // namespace

InboundDatagram readDatagram(const uint8_t* data, size_t size) {
    InboundDatagram d;
    if (size == 0) return d;
    switch (static_cast<DatagramType>(data[0])) {
    case DatagramType::Plain:
        d.kind = size == 1 ? InboundDatagram::Kind::Empty : InboundDatagram::Kind::Plain;
        d.messageOffset = 1;
        d.messageSize = size - 1;
        break;
    case DatagramType::Ack:
        // Leaving the switch here keeps the default kind, Ignored; bytes beyond the third are not
        // looked at.
        if (size < kAckSize) break;
        d.kind = InboundDatagram::Kind::Ack;
        d.identifier = readIdentifier(data + 1);
        break;
    case DatagramType::Reliable:
        if (size < kReliableHeader) break;
        d.kind = InboundDatagram::Kind::Reliable;
        d.identifier = readIdentifier(data + 1);
        d.messageOffset = kReliableHeader;
        d.messageSize = size - kReliableHeader;
        break;
    }
    return d;
}

std::vector<uint8_t> makeReliableDatagram(uint16_t identifier, const uint8_t* message, size_t size) {
    std::vector<uint8_t> d(kReliableHeader + size);
    d[0] = static_cast<uint8_t>(DatagramType::Reliable);
    d[1] = static_cast<uint8_t>(identifier & 0xFF);
    d[2] = static_cast<uint8_t>(identifier >> 8);
    // With size 0, message may be null, which memcpy must not be given.
    if (size) std::memcpy(d.data() + kReliableHeader, message, size);
    return d;
}

void makeAckDatagram(uint16_t identifier, uint8_t out[kAckSize]) {
    out[0] = static_cast<uint8_t>(DatagramType::Ack);
    out[1] = static_cast<uint8_t>(identifier & 0xFF);
    out[2] = static_cast<uint8_t>(identifier >> 8);
}

uint16_t IdentifierSequence::next() {
    ++last_;
    // After 65535 the increment wraps to 0, which is raised to 5; after a reset, 1 becomes 5
    // likewise.
    if (last_ < 5) last_ = 5;
    return last_;
}

std::string dottedAddress(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

}  // namespace vx
