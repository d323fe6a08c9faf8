// Reliable messages this process sent and has not seen acknowledged yet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx {

inline constexpr uint32_t kResendIntervalMs = 3000;
inline constexpr uint8_t kMaxTransmissions = 4;
inline constexpr uint8_t kAcknowledged = 255;  // the tries value of an acknowledged entry

struct TAPLpacket {
    uint8_t tries = 1;         // transmissions so far
    uint16_t identifier = 0;
    uint32_t time = 0;         // tick count of the last transmission
    uint16_t length = 0;       // write length when sent (type byte included)
    uint16_t port = 0;         // destination
    std::string host;          // destination, dotted
    std::vector<uint8_t> data; // the whole datagram
    uint32_t address = 0;      // destination as a number, for matching acknowledgements
};

class PendingList {
public:
    using Transmit = std::function<void(const TAPLpacket&)>;

    void add(TAPLpacket entry) { entries_.push_back(std::move(entry)); }
    // Marks the first entry sent to this address and port with this
    // identifier; false when there is none.
    bool acknowledge(uint16_t identifier, uint32_t address, uint16_t port);
    // Drops acknowledged entries, resends those whose last transmission is
    // more than the resend interval ago, and drops those sent the maximum
    // number of times. The rest keep their order.
    void update(uint32_t now, const Transmit& transmit);
    void clear() { entries_.clear(); }

    const std::vector<TAPLpacket>& entries() const { return entries_; }
    size_t size() const { return entries_.size(); }

private:
    std::vector<TAPLpacket> entries_;
};

}  // namespace vx
