/*
 * Resolves names through the supplied source and hands the outcome back as text. Three of the
 * look-ups start from this machine's own name, while hostToIP takes the caller's. Each keeps its
 * text in a string member of its own, so calling one leaves the pointers returned by the others
 * intact.
 */
#include "net/address_lookups.h"

#include <algorithm>

#include "net/datagram.h"

namespace vx {

namespace {
bool isLoopback(uint32_t address) { return (address >> 24) == 127; }
}  // namespace

AddressSource systemAddressSource() {
    return {platform::localHostName, platform::lookupHost, platform::interfaceAddresses};
}

bool AddressLookups::lookUpThisMachine(platform::HostAddresses* result) const {
    const std::string name = source_.hostName();
    // Success guarantees at least one address, so callers can read addresses[0] without a check.
    return !name.empty() && source_.lookupHost(name, result) && !result->addresses.empty();
}

const char* AddressLookups::localIP() {
    platform::HostAddresses found;
    if (!lookUpThisMachine(&found)) {
        localIP_.clear();
        return localIP_.c_str();
    }
    uint32_t chosen = found.addresses[0];
    // If the interfaces offer only loopback too, the resolver's first address stands.
    if (std::all_of(found.addresses.begin(), found.addresses.end(), isLoopback)) {
        for (uint32_t a : source_.interfaceAddresses()) {
            if (!isLoopback(a)) {
                chosen = a;
                break;
            }
        }
    }
    localIP_ = dottedAddress(chosen);
    return localIP_.c_str();
}

const char* AddressLookups::externalIP() {
    platform::HostAddresses found;
    if (!lookUpThisMachine(&found) || found.addresses.size() < 2) return nullptr;
    externalIP_ = dottedAddress(found.addresses[1]);
    return externalIP_.c_str();
}

const char* AddressLookups::hostToIP(const char* name) {
    platform::HostAddresses found;
    if (!name || !source_.lookupHost(name, &found) || found.addresses.empty()) return nullptr;
    hostToIP_ = dottedAddress(found.addresses[0]);
    return hostToIP_.c_str();
}

const char* AddressLookups::hostName() {
    platform::HostAddresses found;
    hostName_ = lookUpThisMachine(&found) ? found.officialName : "";
    return hostName_.c_str();
}

}  // namespace vx
