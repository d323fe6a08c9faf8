// The datagrams engine instances exchange. The first byte is the type:
//   0, message bytes                 a plain message
//   1, identifier (2 bytes, LE)      acknowledgement of a reliable message
//   2, identifier (2 bytes, LE), message bytes   a reliable message
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

inline constexpr size_t kMaxDatagram = 65507;  // the largest UDP payload over IPv4
inline constexpr size_t kReliableHeader = 3;   // type and identifier
inline constexpr size_t kAckSize = 3;

enum class DatagramType : uint8_t { Plain = 0, Ack = 1, Reliable = 2 };

// What the receive path makes of one datagram from anyone.
struct InboundDatagram {
    enum class Kind {
        Empty,     // a plain message without bytes
        Plain,
        Ack,
        Reliable,
        Ignored,   // shorter than its header, or of a type nobody sends
    };
    Kind kind = Kind::Ignored;
    uint16_t identifier = 0;
    size_t messageOffset = 0;  // where the message bytes start
    size_t messageSize = 0;
};

InboundDatagram readDatagram(const uint8_t* data, size_t size);

// A reliable datagram carrying a message; the caller has checked that
// kReliableHeader + size fits in kMaxDatagram.
std::vector<uint8_t> makeReliableDatagram(uint16_t identifier, const uint8_t* message, size_t size);
void makeAckDatagram(uint16_t identifier, uint8_t out[kAckSize]);

// Identifiers of reliable messages: 5, 6, ..., 65535, 5, ... (values below 5
// are never used).
class IdentifierSequence {
public:
    uint16_t next();
    void reset() { last_ = 0; }

private:
    uint16_t last_ = 0;
};

// 127.0.0.1 for 0x7F000001.
std::string dottedAddress(uint32_t address);

}  // namespace vx
