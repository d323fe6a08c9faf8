// UDP sockets and host-name resolution on Winsock 2.
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <windows.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/common/host_lookup.h"
#include "platform/common/socket_address.h"
#include "platform/platform.h"

namespace vx::platform {

namespace {

SOCKET sock(SocketHandle socket) { return static_cast<SOCKET>(socket); }

// Stops Windows from reporting an ICMP "port unreachable", caused by an
// earlier datagram to a closed port, as a failure of the next receive on the
// socket (_WSAIOW(IOC_VENDOR, 12); the cross headers lack its name).
constexpr DWORD kUdpConnReset = 0x9800000Cu;

// Name queries work before startSockets too: each holds its own reference
// on the library for its length (WSAStartup counts them).
class WinsockScope {
public:
    WinsockScope() {
        WSADATA data;
        ok_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    WinsockScope(const WinsockScope&) = delete;
    WinsockScope& operator=(const WinsockScope&) = delete;
    ~WinsockScope() {
        if (ok_) WSACleanup();
    }
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool startSockets() {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return false;
    if (LOBYTE(data.wVersion) != 2) {
        WSACleanup();
        return false;
    }
    return true;
}

void stopSockets() { WSACleanup(); }

SocketHandle createUdpSocket() {
    const SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return kNoSocket;
    // Child processes of the host must not inherit the engine's port.
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    BOOL report = FALSE;
    DWORD returned = 0;
    WSAIoctl(s, kUdpConnReset, &report, sizeof report, nullptr, 0, &returned, nullptr, nullptr);
    return static_cast<SocketHandle>(s);
}

bool setNonBlocking(SocketHandle socket) {
    u_long on = 1;
    return ioctlsocket(sock(socket), FIONBIO, &on) == 0;
}

bool enableBroadcast(SocketHandle socket) {
    BOOL on = TRUE;
    return setsockopt(sock(socket), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on) == 0;
}

bool bindSocket(SocketHandle socket, uint16_t port) {
    sockaddr_in a = toSockaddr({INADDR_ANY, port});
    return ::bind(sock(socket), reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
}

void closeSocket(SocketHandle socket) {
    if (socket != kNoSocket) closesocket(sock(socket));
}

uint16_t socketPort(SocketHandle socket) {
    sockaddr_in a{};
    int len = sizeof a;
    if (getsockname(sock(socket), reinterpret_cast<sockaddr*>(&a), &len) != 0 || a.sin_family != AF_INET) return 0;
    return ntohs(a.sin_port);
}

int sendTo(SocketHandle socket, const void* data, size_t size, const Endpoint& to) {
    if (size > size_t(INT_MAX)) return -1;
    sockaddr_in a = toSockaddr(to);
    const int n = ::sendto(sock(socket), static_cast<const char*>(data), int(size), 0,
                           reinterpret_cast<const sockaddr*>(&a), sizeof a);
    return n == SOCKET_ERROR ? -1 : n;
}

int receiveFrom(SocketHandle socket, void* buffer, size_t capacity, Endpoint* from) {
    // Winsock has no per-call "don't wait": ask first whether anything waits,
    // so a blocking socket does not block here either.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(sock(socket), &readable);
    timeval now{0, 0};
    if (select(0, &readable, nullptr, nullptr, &now) != 1) return -1;
    sockaddr_in a{};
    int len = sizeof a;
    const int cap = capacity > size_t(INT_MAX) ? INT_MAX : int(capacity);
    const int n = ::recvfrom(sock(socket), static_cast<char*>(buffer), cap, 0, reinterpret_cast<sockaddr*>(&a), &len);
    // WSAEMSGSIZE: the datagram did not fit. Winsock has already consumed it;
    // it is reported as no datagram, never as a cut one.
    if (n == SOCKET_ERROR) return -1;
    if (from) *from = fromSockaddr(a);
    return n;
}

// The forms inet_addr accepts: one to four parts separated by dots, each
// decimal, hexadecimal (0x) or octal (leading 0); the last part fills the
// bytes the others leave; trailing white space ends the text. Parsed here
// rather than by inet_addr, whose answer for "255.255.255.255" is the same as
// its answer for an error.
bool parseIPv4(const std::string& text, uint32_t* address) {
    const char* c = text.c_str();
    uint32_t parts[4] = {};
    int count = 0;
    uint64_t value = 0;
    for (;;) {
        if (!isDigit(*c)) return false;
        unsigned base = 10;
        if (*c == '0') {
            ++c;
            if (*c == 'x' || *c == 'X') {
                base = 16;
                ++c;
            } else {
                base = 8;
            }
        }
        value = 0;
        bool digits = base == 8;  // the leading 0 counted as a digit
        for (;; ++c) {
            unsigned d;
            if (isDigit(*c)) d = unsigned(*c - '0');
            else if (base == 16 && *c >= 'a' && *c <= 'f') d = unsigned(*c - 'a' + 10);
            else if (base == 16 && *c >= 'A' && *c <= 'F') d = unsigned(*c - 'A' + 10);
            else break;
            if (d >= base) return false;
            value = value * base + d;
            if (value > 0xFFFFFFFFu) return false;
            digits = true;
        }
        if (!digits) return false;
        if (*c != '.') break;
        if (count == 3 || value > 0xFF) return false;
        parts[count++] = uint32_t(value);
        ++c;
    }
    if (*c != '\0' && !isSpace(*c)) return false;
    // Room the last part has: 32, 24, 16 or 8 bits after 0..3 leading parts.
    static constexpr uint64_t kLastPartLimit[4] = {0xFFFFFFFFu, 0xFFFFFFu, 0xFFFFu, 0xFFu};
    if (value > kLastPartLimit[count]) return false;
    uint32_t result = uint32_t(value);
    for (int i = 0; i < count; ++i) result |= parts[i] << (24 - 8 * i);
    *address = result;
    return true;
}

std::string localHostName() {
    WinsockScope winsock;
    char name[256] = {};
    if (!winsock.ok() || gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

bool lookupHost(const std::string& name, HostAddresses* result) {
    WinsockScope winsock;
    return winsock.ok() && lookupHostIPv4(name, result);
}

std::vector<uint32_t> interfaceAddresses() {
    std::vector<uint32_t> found;
    // GetAdaptersAddresses lists the loopback interface too (GetAdaptersInfo
    // does not). The table can grow between the size query and the fill.
    const ULONG flags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    std::vector<unsigned char> table(16 * 1024);
    ULONG size = ULONG(table.size());
    ULONG status = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 4 && status == ERROR_BUFFER_OVERFLOW; ++attempt) {
        status = GetAdaptersAddresses(AF_INET, flags, nullptr,
                                      reinterpret_cast<IP_ADAPTER_ADDRESSES*>(table.data()), &size);
        if (status == ERROR_BUFFER_OVERFLOW) table.resize(size);
    }
    if (status != NO_ERROR) return found;
    for (const IP_ADAPTER_ADDRESSES* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(table.data()); adapter;
         adapter = adapter->Next) {
        if (adapter->OperStatus != IfOperStatusUp) continue;
        for (const IP_ADAPTER_UNICAST_ADDRESS* u = adapter->FirstUnicastAddress; u; u = u->Next) {
            const sockaddr* sa = u->Address.lpSockaddr;
            if (!sa || sa->sa_family != AF_INET || u->Address.iSockaddrLength < int(sizeof(sockaddr_in))) continue;
            found.push_back(ntohl(reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr));
        }
    }
    return found;
}

}  // namespace vx::platform
