// vxnet: try out a network game set-up by hand. It sends and receives
// messages through the engine's NET_ exports, exactly as a game does, so two
// machines that can talk with vxnet can talk in the game.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/context.h"
#include "vornix.h"

namespace {

const char* kUsage = R"(Usage: vxnet COMMAND [ARGUMENTS] [OPTIONS]

A peer for trying out a network game set-up by hand. It sends and receives
messages through the Vornix network layer, as the game does: plain UDP
messages, broadcasts, and reliable messages that the receiver acknowledges
and that are resent every 3 seconds, four times at most.

Commands:
  info                      this machine's host name and IPv4 addresses
  resolve NAME              the first IPv4 address of a host name
  listen                    print every message that arrives
  send HOST PORT TEXT       send TEXT to HOST:PORT (a name or an address);
                            HOST "broadcast" sends a plain message to every
                            machine on the network

Options:
  -p, --port PORT   local UDP port (listen: 5000 by default, 0 picks a free
                    one; send: a free one by default)
  -r, --reliable    send: reliably; waits for the acknowledgements and
                    reports them
  -n, --count N     send: the message N times (default 1)
  -t, --time SEC    listen: stop after SEC seconds (default: at Ctrl+C);
                    send: wait SEC seconds for acknowledgements and replies
                    (default 10 for reliable messages, 1 otherwise)
  -e, --echo        listen: send every message back, reliably, to its sender
  -h, --help        this text
  --version         the version of vxnet

Examples:
  on machine A:   vxnet listen --port 5000 --echo
  on machine B:   vxnet send 192.168.1.20 5000 "hello" --reliable
                  (A prints the message; B reports the acknowledgement and
                  prints A's echo)
  vxnet send broadcast 5000 "anyone there?"

Exit status: 0 on success; 1 when a reliable message was never
acknowledged; 2 on a wrong command line or when the socket cannot be opened.
)";

// A signal handler may portably write little more than a volatile sig_atomic_t; the loops in
// listen and send look at it on every round.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

// -1 in port and seconds means "not given", because 0 is a real value for both: any free port, and
// no waiting. listen and send put in their own defaults.
struct Options {
    std::string command;
    std::vector<std::string> arguments;
    int port = -1;
    bool reliable = false;
    bool echo = false;
    int count = 1;
    double seconds = -1;
};

bool parseNumber(const char* text, long low, long high, long* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // An empty text and leftover characters such as "50x" are refused. out is left untouched on
    // failure.
    if (!*text || *end || v < low || v > high) return false;
    *out = v;
    return true;
}

// The first plain word is the command and later ones its arguments; options may stand anywhere
// between them. On false the reason has been printed.
bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Reads the argument after the option and moves i past it only when it is a good number,
        // so the message still names the option.
        auto value = [&](long low, long high, long* out) {
            if (i + 1 >= argc || !parseNumber(argv[i + 1], low, high, out)) {
                std::fprintf(stderr, "vxnet: %s needs a number from %ld to %ld\n", a.c_str(), low, high);
                return false;
            }
            ++i;
            return true;
        };
        long v = 0;
        if (a == "-h" || a == "--help") {
            // Replaces a command already read and returns at once, so whatever follows is not
            // checked.
            o->command = "help";
            return true;
        } else if (a == "--version") {
            o->command = "version";
            return true;
        } else if (a == "-p" || a == "--port") {
            if (!value(0, 65535, &v)) return false;
            o->port = static_cast<int>(v);
        } else if (a == "-n" || a == "--count") {
            if (!value(1, 1000000, &v)) return false;
            o->count = static_cast<int>(v);
        } else if (a == "-t" || a == "--time") {
            if (!value(0, 86400, &v)) return false;
            o->seconds = static_cast<double>(v);
        } else if (a == "-r" || a == "--reliable") {
            o->reliable = true;
        } else if (a == "-e" || a == "--echo") {
            o->echo = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" does not come here; it passes as a command or an argument.
            std::fprintf(stderr, "vxnet: unknown option %s (see vxnet --help)\n", a.c_str());
            return false;
        } else if (o->command.empty()) {
            o->command = a;
        } else {
            o->arguments.push_back(a);
        }
    }
    return true;
}

// Printable text as it is, anything else as hex bytes.
std::string show(const uint8_t* data, int32_t size) {
    // One byte outside 32 to 126 turns the whole message into hex: "hi" with a line feed prints as
    // 68 69 0A. An empty message counts as printable and shows as "".
    bool printable = true;
    for (int32_t i = 0; i < size; ++i) printable = printable && data[i] >= 32 && data[i] < 127;
    if (printable) return "\"" + std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(size)) + "\"";
    std::string hex;
    // Room for a space, two digits and the terminator.
    char byte[4];
    for (int32_t i = 0; i < size; ++i) {
        std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", data[i]);
        hex += byte;
    }
    return hex;
}

// Starts the library before opening the socket. Port 0 asks for any free one, and listen prints
// which it got.
bool openSocket(int port) {
    if (!NET_Init()) {
        std::fprintf(stderr, "vxnet: the sockets library did not start\n");
        return false;
    }
    if (NET_InitSocket(static_cast<uint16_t>(port)) == 0) {
        std::fprintf(stderr, "vxnet: cannot open UDP port %d (in use?)\n", port);
        return false;
    }
    return true;
}

// Acknowledged reliable messages are marked until the next NET_Update drops
// them: count them first.
int takeAcknowledged() {
    // Two calls with no NET_Update between them would count the same entries twice.
    int n = 0;
    for (const vx::TAPLpacket& p : vx::engine().net.pending().entries()) n += p.tries == vx::kAcknowledged;
    return n;
}

// Prints every waiting message; with echo, sends it back reliably.
void receiveAll(bool echo) {
    // 65507 bytes is the most a UDP message over IPv4 can carry: 65535 less 20 for the IP header
    // and 8 for the UDP header. Static, so the buffer is allocated once and not on every round.
    static std::vector<uint8_t> buffer(65507);
    const char* host = nullptr;
    int32_t port = 0, length = 0;
    int32_t n;
    // A negative result ends the loop. An empty message gives 0 and is still printed, with "?" for
    // its sender, and is not echoed.
    while ((n = NET_Recv(buffer.data(), static_cast<int32_t>(buffer.size()), &host, &port, &length)) >= 0) {
        const std::string from = n > 0 && host ? std::string(host) + ":" + std::to_string(port) : "?";
        std::printf("from %s, %d bytes: %s\n", from.c_str(), n, show(buffer.data(), n).c_str());
        std::fflush(stdout);
        if (echo && n > 0 && host) {
            // host points to memory this code does not own, so the address is copied before the
            // next NET_ calls.
            const std::string to = host;
            NET_Clear();
            NET_Write(buffer.data(), n);
            // The last argument, 1, asks for reliable sending.
            NET_Send(to.c_str(), static_cast<uint16_t>(port), 1);
        }
    }
}

int listen(const Options& o) {
    if (!openSocket(o.port < 0 ? 5000 : o.port)) return 2;
    std::printf("listening on port %u\n", vx::engine().net.localPort());
    std::fflush(stdout);
    // Without --time this lies a second in the past, but the loop tests for negative seconds first
    // and then does not look at it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(o.seconds);
    while (!g_stop && (o.seconds < 0 || std::chrono::steady_clock::now() < end)) {
        receiveAll(o.echo);
        // Called on every round, also when nothing arrived, since reliable echoes stay pending
        // until it drops them. The short sleep keeps the loop from using a whole processor core.
        NET_Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    NET_Free();
    return 0;
}

// The arguments, the port and the host name are checked before the socket is opened, so a wrong
// command line opens none.
int send(const Options& o) {
    if (o.arguments.size() != 3) {
        std::fprintf(stderr, "vxnet: send needs HOST PORT TEXT (see vxnet --help)\n");
        return 2;
    }
    long destination = 0;
    // Starts at 1, unlike the local port: 0 means "any free one" there and is no destination.
    if (!parseNumber(o.arguments[1].c_str(), 1, 65535, &destination)) {
        std::fprintf(stderr, "vxnet: %s is no port\n", o.arguments[1].c_str());
        return 2;
    }
    const bool broadcast = o.arguments[0] == "broadcast";
    // From here on reliable, not o.reliable, decides how to send, how long to wait and what to
    // report.
    const bool reliable = o.reliable && !broadcast;
    if (o.reliable && broadcast) std::printf("broadcasts are always plain messages\n");
    // Names are welcome here; the layer itself takes dotted addresses only.
    std::string address;
    if (!broadcast) {
        const char* resolved = NET_HostToIP(o.arguments[0].c_str());
        if (!resolved) {
            std::fprintf(stderr, "vxnet: %s does not resolve to an IPv4 address\n", o.arguments[0].c_str());
            return 2;
        }
        // Copied because the result belongs to the network layer, while the address is used for
        // every message below.
        address = resolved;
    }
    if (!openSocket(o.port < 0 ? 0 : o.port)) return 2;
    const std::string& text = o.arguments[2];
    // A null host stands for a broadcast. Otherwise host points into address, which must not
    // change until the sending and the report are done.
    const char* host = broadcast ? nullptr : address.c_str();
    int sent = 0;
    for (int i = 0; i < o.count; ++i) {
        NET_Clear();
        // An empty text skips the write and goes out as an empty message, so a failure here means
        // that the text did not fit.
        if (!text.empty() && !NET_Write(text.data(), static_cast<int32_t>(text.size()))) {
            std::fprintf(stderr, "vxnet: the text is longer than one message can hold\n");
            return 2;
        }
        // A failed message is reported and the loop goes on, so sent may end below the count.
        const int32_t n = NET_Send(host, static_cast<uint16_t>(destination), reliable ? 1 : 0);
        if (n < 0)
            std::printf("message %d: sending failed\n", i + 1);
        else
            ++sent;
    }
    std::printf("sent %d of %d %s message(s) to %s:%ld\n", sent, o.count, reliable ? "reliable" : "plain",
                broadcast ? "255.255.255.255" : host, destination);
    std::fflush(stdout);

    // --time 0 counts as given and skips the waiting loop, leaving the one pass after it.
    const double seconds = o.seconds >= 0 ? o.seconds : reliable ? 10.0 : 1.0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int acknowledged = 0;
    while (!g_stop && std::chrono::steady_clock::now() < end) {
        receiveAll(false);
        // Has to stand between receiveAll, which takes in what arrived, and NET_Update, which
        // drops the acknowledged entries.
        acknowledged += takeAcknowledged();
        NET_Update();
        // Ends early once nothing is pending, but only when no time was given: with --time the
        // wait runs in full, so that late replies are still printed.
        if (reliable && vx::engine().net.pending().size() == 0 && o.seconds < 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Picks up what arrived during the last sleep. Nothing is counted twice, as NET_Update has
    // already dropped what the loop counted.
    receiveAll(false);
    acknowledged += takeAcknowledged();
    int status = 0;
    if (reliable) {
        std::printf("%d of %d acknowledged\n", acknowledged, o.count);
        // Measured against the number asked for, not the number sent, so a message that failed to
        // go out also gives 1. With --count 3 and two acknowledged the status is 1.
        status = acknowledged == o.count ? 0 : 1;
    }
    NET_Free();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) return 2;
    if (o.command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (o.command == "version") {
        std::puts("vxnet " VX_PROJECT_VERSION);
        return 0;
    }
    if (o.command.empty()) {
        std::fprintf(stderr, "vxnet: no command given (see vxnet --help)\n");
        return 2;
    }
    // Set before any command runs, so that Ctrl+C ends the loops normally and listen and send
    // still reach their report and NET_Free.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (o.command == "info") {
        const char* external = NET_GetExternalIP();
        std::printf("host name:      %s\n", NET_GetHost());
        std::printf("first address:  %s\n", NET_GetLocalIP());
        std::printf("second address: %s\n", external ? external : "(none)");
        return 0;
    }
    if (o.command == "resolve") {
        if (o.arguments.size() != 1) {
            std::fprintf(stderr, "vxnet: resolve needs a NAME\n");
            return 2;
        }
        const char* ip = NET_HostToIP(o.arguments[0].c_str());
        std::printf("%s\n", ip ? ip : "(does not resolve)");
        // The text goes to standard output either way; a script can tell a failure by the status.
        return ip ? 0 : 1;
    }
    if (o.command == "listen") return listen(o);
    if (o.command == "send") return send(o);
    std::fprintf(stderr, "vxnet: unknown command %s (see vxnet --help)\n", o.command.c_str());
    return 2;
}
