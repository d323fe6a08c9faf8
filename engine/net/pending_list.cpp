/*
 * Matches acknowledgements to sent messages by marking them, and leaves resending and removal to
 * the next update pass.
 */
#include "net/pending_list.h"

namespace vx {

bool PendingList::acknowledge(uint16_t identifier, uint32_t address, uint16_t port) {
    for (TAPLpacket& p : entries_) {
        if (p.identifier == identifier && p.port == port && p.address == address) {
            p.tries = kAcknowledged;
            return true;
        }
    }
    return false;
}

void PendingList::update(uint32_t now, const Transmit& transmit) {
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        TAPLpacket& p = entries_[i];
        // Tested before the resend, so an acknowledged message is not transmitted again.
        if (p.tries == kAcknowledged) continue;
        // Unsigned difference: right across the tick count's wrap.
        if (now - p.time > kResendIntervalMs) {
            transmit(p);
            ++p.tries;
            p.time = now;
        }
        // Tries start at 1, so the third resend makes 4 and drops the entry at once, without
        // awaiting its acknowledgement.
        if (p.tries >= kMaxTransmissions) continue;
        if (kept != i) entries_[kept] = std::move(p);
        ++kept;
    }
    entries_.resize(kept);
}

}  // namespace vx
