// Which reliable messages have arrived lately, so that a resend is never
// delivered a second time.
//
// Every (sender address, port, identifier) is kept until the horizon has
// passed without another copy of it. A sender transmits a message at most
// four times, three seconds apart, so any copy still on its way arrives well
// inside the horizon; an identifier that comes back after its sender's
// counter wrapped is a new message once the horizon is over.
//
// Each sender (address and port) has a cap of its own, so a peer that floods
// the socket, or anyone sending under made-up sender addresses, fills only its
// own share: the other peers' messages are still remembered and delivered.
// An overall bound keeps the memory finite however many senders there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

namespace vx {

inline constexpr uint32_t kReceiveHorizonMs = 12000;
// One sender: over 1,300 new reliable messages a second for the whole horizon,
// far more than a game peer sends (and a quarter of the 65,531 identifiers a
// sender has, so its counter never wraps inside its share).
inline constexpr size_t kReceiveMemoryPerSender = 16384;
// All senders: eight peers at their cap. An entry costs about 100 bytes (a
// list node, a hash node and its bucket), so the memory stays near 13 MB at
// worst.
inline constexpr size_t kReceiveMemoryCapacity = 131072;

class ReceiveMemory {
public:
    enum class Verdict {
        New,     // first copy: deliver it
        Repeat,  // seen within the horizon: acknowledge, do not deliver
        Full,    // no room to remember it (the sender's share or the whole memory is
                 // full): neither deliver nor acknowledge, so the sender resends
    };

    explicit ReceiveMemory(uint32_t horizonMs = kReceiveHorizonMs, size_t perSenderCapacity = kReceiveMemoryPerSender,
                           size_t capacity = kReceiveMemoryCapacity)
        : horizonMs_(horizonMs), perSenderCapacity_(perSenderCapacity), capacity_(capacity) {}

    Verdict remember(uint32_t address, uint16_t port, uint16_t identifier, uint32_t now);
    size_t size() const { return index_.size(); }
    void clear();

private:
    struct Entry {
        uint64_t key;
        uint32_t lastSeen;
    };
    void forgetExpired(uint32_t now);

    uint32_t horizonMs_;
    size_t perSenderCapacity_;
    size_t capacity_;
    std::list<Entry> byAge_;  // oldest first
    std::unordered_map<uint64_t, std::list<Entry>::iterator> index_;
    std::unordered_map<uint64_t, size_t> perSender_;  // entries of each sender that has any
};

}  // namespace vx
