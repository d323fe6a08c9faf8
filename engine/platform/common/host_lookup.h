// Host-name resolution the backends share. Private to engine/platform.
#pragma once

#include <string>

#include "platform/platform.h"

namespace vx::platform {

// lookupHost's work through getaddrinfo, which POSIX and Winsock both offer;
// the caller has the socket library ready.
bool lookupHostIPv4(const std::string& name, HostAddresses* result);

}  // namespace vx::platform
