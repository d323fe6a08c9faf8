// IPv4 socket addresses the backends share: sockaddr_in is the same record
// on POSIX and Winsock; only the headers that declare it differ. Private to
// engine/platform.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#endif

#include "platform/platform.h"

namespace vx::platform {

inline sockaddr_in toSockaddr(const Endpoint& e) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(e.address);
    a.sin_port = htons(e.port);
    return a;
}

// The sender of a received datagram; 0:0 for any family but IPv4.
inline Endpoint fromSockaddr(const sockaddr_in& a) {
    if (a.sin_family != AF_INET) return {0, 0};
    return {ntohl(a.sin_addr.s_addr), ntohs(a.sin_port)};
}

}  // namespace vx::platform
