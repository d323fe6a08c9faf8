#include "net/receive_memory.h"

namespace vx {

namespace {
uint64_t makeKey(uint32_t address, uint16_t port, uint16_t identifier) {
    return (static_cast<uint64_t>(address) << 32) | (static_cast<uint64_t>(port) << 16) | identifier;
}
// The sender part of a key: address and port.
uint64_t senderOf(uint64_t key) { return key >> 16; }
}  // namespace

void ReceiveMemory::forgetExpired(uint32_t now) {
    while (!byAge_.empty() && now - byAge_.front().lastSeen > horizonMs_) {
        const uint64_t key = byAge_.front().key;
        auto sender = perSender_.find(senderOf(key));
        if (sender != perSender_.end() && --sender->second == 0) perSender_.erase(sender);
        index_.erase(key);
        byAge_.pop_front();
    }
}

ReceiveMemory::Verdict ReceiveMemory::remember(uint32_t address, uint16_t port, uint16_t identifier, uint32_t now) {
    forgetExpired(now);
    const uint64_t key = makeKey(address, port, identifier);
    auto found = index_.find(key);
    if (found != index_.end()) {
        // Each copy restarts the horizon: a sender whose resends are late
        // (its host calls NET_Update seldom) is still recognised.
        found->second->lastSeen = now;
        byAge_.splice(byAge_.end(), byAge_, found->second);
        return Verdict::Repeat;
    }
    if (index_.size() >= capacity_) return Verdict::Full;
    const auto sender = perSender_.try_emplace(senderOf(key), 0).first;
    // An allocation that fails leaves the memory as it was (the message is
    // then neither delivered nor acknowledged, and comes again).
    try {
        if (sender->second >= perSenderCapacity_) return Verdict::Full;
        byAge_.push_back({key, now});
        try {
            index_.emplace(key, std::prev(byAge_.end()));
        } catch (...) {
            byAge_.pop_back();
            throw;
        }
    } catch (...) {
        if (sender->second == 0) perSender_.erase(sender);
        throw;
    }
    ++sender->second;
    return Verdict::New;
}

void ReceiveMemory::clear() {
    byAge_.clear();
    index_.clear();
    perSender_.clear();
}

}  // namespace vx
