// UDP sockets and host-name resolution (POSIX).
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/common/host_lookup.h"
#include "platform/common/socket_address.h"
#include "platform/platform.h"

namespace vx::platform {

namespace {

// Gives the engine non-connected IPv4 UDP sockets, the local machine's addresses and host-name
// lookup. A handle from createUdpSocket is a plain descriptor that fd() narrows back for each
// system call, and the caller owns it until closeSocket. Failures come back as kNoSocket, false,
// -1, 0 or an empty result, so errno is the only further detail. Addresses taken from or handed to
// callers as integers by parseIPv4 and interfaceAddresses are in host byte order.
int fd(SocketHandle socket) { return static_cast<int>(socket); }

}  // namespace

// POSIX sockets need no library start-up.
bool startSockets() { return true; }
void stopSockets() {}

SocketHandle createUdpSocket() {
    int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (s < 0) return kNoSocket;
    if (s == 0) {
        // A host that closed its standard input would get descriptor 0, which
        // the engine's callers read as failure: move it out of the way.
        int moved = fcntl(s, F_DUPFD_CLOEXEC, 1);
        ::close(s);
        if (moved < 0) return kNoSocket;
        s = moved;
    }
    return s;
}

bool setNonBlocking(SocketHandle socket) {
    int flags = fcntl(fd(socket), F_GETFL);
    return flags >= 0 && fcntl(fd(socket), F_SETFL, flags | O_NONBLOCK) == 0;
}

bool enableBroadcast(SocketHandle socket) {
    int on = 1;
    return setsockopt(fd(socket), SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

// Port 0 lets the kernel choose a free port, which socketPort can then report.
bool bindSocket(SocketHandle socket, uint16_t port) {
    sockaddr_in a = toSockaddr({INADDR_ANY, port});
    return ::bind(fd(socket), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
}

void closeSocket(SocketHandle socket) {
    if (socket != kNoSocket) ::close(fd(socket));
}

uint16_t socketPort(SocketHandle socket) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (getsockname(fd(socket), reinterpret_cast<sockaddr*>(&a), &len) != 0 || a.sin_family != AF_INET) return 0;
    return ntohs(a.sin_port);
}

int sendTo(SocketHandle socket, const void* data, size_t size, const Endpoint& to) {
    sockaddr_in a = toSockaddr(to);
    ssize_t n;
    do {
        n = ::sendto(fd(socket), data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : static_cast<int>(n);
}

// MSG_DONTWAIT keeps this from waiting even on a blocking socket. An empty queue, an error and an
// oversized datagram all give -1: 1500 bytes arriving for a capacity of 1024 make n 1500, and that
// datagram is gone from the queue. A result of 0 is a valid empty datagram.
int receiveFrom(SocketHandle socket, void* buffer, size_t capacity, Endpoint* from) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ssize_t n;
    // MSG_TRUNC makes Linux report the datagram's real length, so a cut one is seen.
    do {
        n = ::recvfrom(fd(socket), buffer, capacity, MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&a),
                       &len);
    } while (n < 0 && errno == EINTR);
    if (n < 0 || static_cast<size_t>(n) > capacity) return -1;
    if (from) *from = fromSockaddr(a);
    return static_cast<int>(n);
}

// inet_aton also takes short forms: "127.1" gives 0x7F000001. On failure *address is left alone.
bool parseIPv4(const std::string& text, uint32_t* address) {
    in_addr a{};
    if (inet_aton(text.c_str(), &a) == 0) return false;
    *address = ntohl(a.s_addr);
    return true;
}

std::string localHostName() {
    // The zeroed extra byte keeps the name terminated even if gethostname cuts it.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

bool lookupHost(const std::string& name, HostAddresses* result) { return lookupHostIPv4(name, result); }

std::vector<uint32_t> interfaceAddresses() {
    std::vector<uint32_t> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface may have no address at all, so the null test must precede the family test.
        // Loopback is kept.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
        found.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr));
    }
    freeifaddrs(list);
    return found;
}

}  // namespace vx::platform
