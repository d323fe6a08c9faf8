// Which reliable messages have arrived lately, so that a resend is never
// delivered a second time.
//
// Every (sender address, port, identifier) is kept until the horizon has
// passed without another copy of it. A sender transmits a message at most
// four times, three seconds apart, so any copy still on its way arrives well
// inside the horizon; an identifier that comes back after its sender's
// counter wrapped is a new message once the horizon is over. The number of
// entries is capped, so nothing a peer sends grows the memory without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

namespace vx {

inline constexpr uint32_t kReceiveHorizonMs = 12000;
// Over 5,000 new reliable messages a second for the whole horizon.
inline constexpr size_t kReceiveMemoryCapacity = 65536;

class ReceiveMemory {
public:
    enum class Verdict {
        New,     // first copy: deliver it
        Repeat,  // seen within the horizon: acknowledge, do not deliver
        Full,    // no room to remember it: neither deliver nor acknowledge, so the sender resends
    };

    explicit ReceiveMemory(uint32_t horizonMs = kReceiveHorizonMs, size_t capacity = kReceiveMemoryCapacity)
        : horizonMs_(horizonMs), capacity_(capacity) {}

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
    size_t capacity_;
    std::list<Entry> byAge_;  // oldest first
    std::unordered_map<uint64_t, std::list<Entry>::iterator> index_;
};

}  // namespace vx
