#include "net/address_lookups.h"

#include "net/datagram.h"
#include "platform/platform.h"

namespace vx {

namespace {
bool lookUpThisMachine(platform::HostAddresses* result) {
    const std::string name = platform::localHostName();
    return !name.empty() && platform::lookupHost(name, result);
}
}  // namespace

const char* AddressLookups::localIP() {
    platform::HostAddresses found;
    localIP_ = lookUpThisMachine(&found) ? dottedAddress(found.addresses[0]) : "";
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
    if (!name || !platform::lookupHost(name, &found)) return nullptr;
    hostToIP_ = dottedAddress(found.addresses[0]);
    return hostToIP_.c_str();
}

const char* AddressLookups::hostName() {
    platform::HostAddresses found;
    hostName_ = lookUpThisMachine(&found) ? found.officialName : "";
    return hostName_.c_str();
}

}  // namespace vx
