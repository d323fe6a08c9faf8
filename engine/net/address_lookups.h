// The machine's host name and addresses, and the address of a host name, as
// the NET_ look-up exports report them. Each result stays valid until the
// next call of the same look-up.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vx {

// Where the look-ups get their answers: the system's resolver and interface
// list, or made-up ones in tests.
struct AddressSource {
    std::function<std::string()> hostName;
    std::function<bool(const std::string&, platform::HostAddresses*)> lookupHost;
    std::function<std::vector<uint32_t>()> interfaceAddresses;
};
AddressSource systemAddressSource();

class AddressLookups {
public:
    explicit AddressLookups(AddressSource source = systemAddressSource()) : source_(std::move(source)) {}

    // This machine's first address, or "". When the resolver knows only
    // loopback addresses for the machine's name (Debian maps it to
    // 127.0.1.1), the first interface address that is not loopback, so that
    // a host telling LAN peers its address tells one they can reach.
    const char* localIP();
    const char* externalIP();                // second address, or null when there is none
    const char* hostToIP(const char* name);  // first address of a name, or null
    const char* hostName();                  // this machine's official name, or ""

private:
    bool lookUpThisMachine(platform::HostAddresses* result) const;

    AddressSource source_;
    std::string localIP_, externalIP_, hostToIP_, hostName_;
};

}  // namespace vx
