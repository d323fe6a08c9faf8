/*
 * Exchanges a small state message with one peer and draws both angles as markers on two tracks.
 * configure() checks the command line, then init() opens a socket and settles the peer's address;
 * without a peer host the part's own port on loopback becomes the peer, so both cases share one
 * path. Each process() step takes arrivals before it sends, so the count reported back is current.
 * socketOpen gates the exchange: while it is false process() does nothing and draw() shows the
 * stored problem.
 */
#include "demo_network.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "demo_text.h"
#include "vornix_api.h"

namespace demo_network {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kPortsTried = 20;        // from kDefaultPort on, when --port is not given
constexpr int kMaxReadsPerStep = 64;   // a flood cannot stall the step
constexpr char kMagic[4] = {'V', 'X', 'D', 'M'};
// Four fields of 4 bytes, at offsets 0, 4, 8 and 12; sendState() and takeArrivals() must agree on
// them.
constexpr int kMessageSize = 16;       // magic, counter, angle, heard

struct Peer {
    uint32_t counter = 0;
    float angle = 0.0f;
    uint32_t heard = 0;  // how many of our messages the peer had taken
    // -1 means that nothing has been heard yet, which draw() tests before it shows the peer's
    // marker.
    int lastStep = -1;   // our step when its last message came
};

struct State {
    // From the command line.
    std::string peerHost;  // empty: we are our own peer over loopback
    int peerPort = 0;      // 0: kDefaultPort, or our own port when we talk to ourselves
    int port = 0;
    // At run time.
    bool socketOpen = false;
    int ownPort = 0;
    std::string peerAddress;  // dotted, as the message layer reports senders
    std::string problem;      // why the part is not talking, for the screen
    uint32_t steps = 0;
    float angle = 0.0f;
    // A datagram that was read counts in exactly one of received, ignored and malformed.
    uint32_t sent = 0, received = 0, ignored = 0, malformed = 0;
    Peer peer;
} s;

// Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
// getU32() starts from the highest byte to undo it.
void putU32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t getU32(const uint8_t* at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
    return v;
}

uint32_t floatBits(float f) {
    uint32_t v;
    // Copies the bits, where a cast would convert the value: 1.0f becomes 0x3F800000, not 1.
    std::memcpy(&v, &f, 4);
    return v;
}

float bitsFloat(uint32_t v) {
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

bool parsePort(const std::string& text, int lowest, int* out) {
    // Five digits at most keep the number within 99999, so atoi cannot overflow, and the digit
    // test refuses signs and spaces. On failure *out is left as it was.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const int v = std::atoi(text.c_str());
    if (v < lowest || v > 65535) return false;
    *out = v;
    return true;
}

// One address of one host: not a network's own address or its broadcast.
bool singleHost(const std::string& dotted) {
    // Only the last number decides: an address ending in .0 or .255 is refused, one ending in .7
    // passes.
    const size_t dot = dotted.rfind('.');
    const std::string last = dot == std::string::npos ? dotted : dotted.substr(dot + 1);
    return last != "0" && last != "255";
}

void sendState() {
    uint8_t message[kMessageSize];
    std::memcpy(message, kMagic, 4);
    putU32(message + 4, s.steps);
    putU32(message + 8, floatBits(s.angle));
    putU32(message + 12, s.received);
    vx.NET_Clear();
    if (!vx.NET_Write(message, kMessageSize)) return;
    // A failed send is not counted or repeated; the next step sends a newer state anyway.
    if (vx.NET_Send(s.peerAddress.c_str(), static_cast<uint16_t>(s.peerPort), 0) > 0) ++s.sent;
}

void takeArrivals() {
    // Far larger than a message, so a longer datagram shows a length other than 16 and is refused,
    // not cut to fit.
    uint8_t buffer[512];
    for (int i = 0; i < kMaxReadsPerStep; ++i) {
        const char* host = nullptr;
        int32_t port = 0, length = -1;
        const int32_t n = vx.NET_Recv(buffer, sizeof buffer, &host, &port, &length);
        if (n < 0) return;  // nothing more waiting
        // An empty datagram reports no sender: it cannot be the peer's.
        if (n == 0 || !host || s.peerAddress != host || port != s.peerPort) {
            ++s.ignored;
            continue;
        }
        // The length is tested first, so the comparison and the reads below touch only bytes that
        // arrived.
        if (n != kMessageSize || std::memcmp(buffer, kMagic, 4) != 0) {
            ++s.malformed;
            continue;
        }
        s.peer.counter = getU32(buffer + 4);
        s.peer.angle = bitsFloat(getU32(buffer + 8));
        // Any bit pattern can arrive, and track() turns the cosine and sine into integers, which
        // is undefined for a NaN.
        if (!std::isfinite(s.peer.angle)) s.peer.angle = 0.0f;
        s.peer.heard = getU32(buffer + 12);
        s.peer.lastStep = static_cast<int>(s.steps);
        ++s.received;
    }
}

void track(int cx, int cy, int radius, float angle, uint32_t color, const char* title, bool known) {
    vx.DrawCircle2D(cx, cy, radius, 0x606060, 255);
    vx.DrawCircle2D(cx, cy, radius - 12, 0x606060, 255);
    if (known) {
        // Midway between the two circles: with radius 110 they lie at 110 and 98, the marker at
        // 104. Screen y grows downwards, so the sine is subtracted and the marker runs
        // counterclockwise.
        const int r = radius - 6;
        const int x = cx + static_cast<int>(std::cos(angle) * float(r)), y = cy - static_cast<int>(std::sin(angle) * float(r));
        vx.DrawLine2D(cx, cy, x, y, color, 120, 1.0, 1);
        vx.DrawCircle2D_Fill(x, y, 11, color, 255);
    }
    demo_text::label(cx - radius, cy - radius - 24, title);
}

}  // namespace

bool configure(const std::string& peer, int port) {
    s.port = port;
    // 0 passes, since it stands for a port that was not given.
    if (port < 0 || port > 65535) {
        std::fprintf(stderr, "vornix_demo: --port takes a number from 1 to 65535\n");
        return false;
    }
    if (peer.empty()) return true;
    const size_t colon = peer.rfind(':');
    // Without a colon this takes the whole text and peerPort stays 0, for init() to fill in.
    // "host:7000" gives "host" and 7000.
    s.peerHost = peer.substr(0, colon);
    if (colon != std::string::npos && !parsePort(peer.substr(colon + 1), 1, &s.peerPort)) {
        std::fprintf(stderr, "vornix_demo: --peer takes HOST or HOST:PORT with a port from 1 to 65535\n");
        return false;
    }
    // Reached by ":7000". Let through, an empty host would mean talking to ourselves.
    if (s.peerHost.empty()) {
        std::fprintf(stderr, "vornix_demo: --peer needs a host\n");
        return false;
    }
    return true;
}

void init() {
    if (!vx.NET_Init()) {
        s.problem = "the message layer did not start";
        return;
    }
    const int first = s.port > 0 ? s.port : kDefaultPort;
    // A port that was asked for is tried alone; otherwise the loop moves on until one opens.
    const int tries = s.port > 0 ? 1 : kPortsTried;
    for (int p = first; p < first + tries && !s.socketOpen; ++p) {
        if (vx.NET_InitSocket(static_cast<uint16_t>(p)) != 0) {
            s.socketOpen = true;
            s.ownPort = p;
        }
    }
    if (!s.socketOpen) {
        s.problem = "no free port from " + std::to_string(first);
        return;
    }
    if (s.peerHost.empty()) {
        s.peerAddress = "127.0.0.1";
        // The port that really opened, which may lie above the first one tried, so this has to
        // follow the loop.
        s.peerPort = s.ownPort;
    } else {
        const char* address = vx.NET_HostToIP(s.peerHost.c_str());
        if (!address || !singleHost(address)) {
            s.problem = address ? "the peer " + std::string(address) + " is not a single host"
                                : "the peer " + s.peerHost + " cannot be resolved";
            // The socket was opened above, so the flag must be taken back for process() to stay
            // idle.
            s.socketOpen = false;
            vx.NET_Free();
            return;
        }
        // Kept as a dotted address because arrivals are matched against it as text; a host name
        // would not match.
        s.peerAddress = address;
        if (s.peerPort == 0) s.peerPort = kDefaultPort;
    }
    char line[160];
    std::snprintf(line, sizeof line, "Demo: on port %d, peer %s:%d%s", s.ownPort, s.peerAddress.c_str(), s.peerPort,
                  s.peerHost.empty() ? " (itself)" : "");
    vx.AddToLogFile("Vornix_Log.txt", line, false, false, false);
    std::printf("%s\n", line);
    // Flushed so that the line shows at once even when the output goes to a pipe.
    std::fflush(stdout);
}

void process() {
    if (!s.socketOpen) return;
    // Counted before sending, so the first message carries step 1. Over loopback it is read in
    // step 2 at the earliest.
    ++s.steps;
    s.angle += 0.03f;
    if (s.angle > 2 * kPi) s.angle -= 2 * kPi;
    takeArrivals();
    sendState();
    vx.NET_Update();
}

void draw(int screenWidth, int screenHeight) {
    vx.DeactiveFog();
    const int radius = 110, cy = screenHeight / 2 + 40;
    const bool heard = s.peer.lastStep >= 0;
    char title[160], line[200];
    vx.Begin2D();
    std::snprintf(title, sizeof title, "Here: port %d, step %u", s.ownPort, s.steps);
    track(screenWidth / 4, cy, radius, s.angle, 0x40FF40, title, s.socketOpen);
    std::snprintf(title, sizeof title, "Peer %s:%d, step %u", s.peerAddress.c_str(), s.peerPort, s.peer.counter);
    track(screenWidth * 3 / 4, cy, radius, s.peer.angle, 0x40C0FF, title, heard);

    vx.DrawRectangle2D(10, 70, 560, 66, 0x101010, 150, 1);
    if (!s.socketOpen) {
        demo_text::label(18, 76, "Network: " + (s.problem.empty() ? std::string("not started") : s.problem),
                         0x6060FF);
    } else {
        demo_text::label(18, 76, s.peerHost.empty() ? "Talking to itself over loopback (start with --peer HOST:PORT)"
                                                    : "Talking to the peer given with --peer");
        std::snprintf(line, sizeof line, "Sent %u, %u from the peer, %u from others ignored, %u malformed", s.sent,
                      s.received, s.ignored, s.malformed);
        demo_text::label(18, 96, line);
        if (heard)
            std::snprintf(line, sizeof line, "The peer took %u of ours; last heard %u steps ago", s.peer.heard,
                          s.steps - static_cast<uint32_t>(s.peer.lastStep));
        else
            std::snprintf(line, sizeof line, "Nothing heard from the peer yet");
        demo_text::label(18, 116, line, heard ? 0xC0C0C0 : 0x6060FF);
    }
    vx.End2D();
}

// Without a socket no message will ever come, so the part counts as ready and nobody waits for it
// forever.
bool ready() { return !s.socketOpen || s.received > 0; }

void quit() {
    char line[160];
    std::snprintf(line, sizeof line, "Demo: %u messages from the peer, %u datagrams from others ignored", s.received,
                  s.ignored + s.malformed);
    vx.AddToLogFile("Vornix_Log.txt", line, false, false, false);
    std::printf("%s\n", line);
    std::fflush(stdout);
    vx.NET_Free();
    // Any later process() call then returns at once.
    s.socketOpen = false;
}

}  // namespace demo_network
