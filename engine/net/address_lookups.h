// The machine's host name and addresses, and the address of a host name, as
// the NET_ look-up exports report them. Each result stays valid until the
// next call of the same look-up.
#pragma once

#include <string>

namespace vx {

class AddressLookups {
public:
    const char* localIP();                   // first address of this machine, or ""
    const char* externalIP();                // second address, or null when there is none
    const char* hostToIP(const char* name);  // first address of a name, or null
    const char* hostName();                  // this machine's official name, or ""

private:
    std::string localIP_, externalIP_, hostToIP_, hostName_;
};

}  // namespace vx
