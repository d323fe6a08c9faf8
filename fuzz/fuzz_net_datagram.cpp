// Datagrams from anyone: arbitrary bytes from a peer on loopback through the
// receive path of a message layer. Nothing is read or written out of bounds,
// no message is longer than the caller's buffer, and the memories stay bounded.
//
// Input: the receive-buffer size (2 bytes), then records. A record byte
// below 128 is the length of a datagram whose bytes follow; from 128 up it
// steps the clock by (byte - 128) tenths of a second and lets the layer
// resend. Each input gets a fresh layer, so a run leaves nothing behind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "net/net_layer.h"
#include "platform/platform.h"

namespace {

constexpr size_t kMemoryCapacity = 8;  // the one peer's share, small so that it fills too
constexpr int kPendingMessages = 4;    // identifiers 5 to 8 wait for acknowledgements
constexpr int kMaxDatagrams = 64;      // well inside the socket's receive queue

struct Peer {
    vx::platform::SocketHandle socket = vx::platform::kNoSocket;
    uint16_t port = 0;
    Peer() {
        socket = vx::platform::createUdpSocket();
        if (socket == vx::platform::kNoSocket || !vx::platform::setNonBlocking(socket) ||
            !vx::platform::bindSocket(socket, 0))
            __builtin_trap();
        port = vx::platform::socketPort(socket);
    }
};

void drain(vx::platform::SocketHandle socket) {
    static uint8_t sink[vx::kMaxDatagram];
    while (vx::platform::receiveFrom(socket, sink, sizeof sink, nullptr) >= 0) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static Peer peer;
    const int32_t bufferSize = 1 + (data[0] | (data[1] << 8)) % 1024;
    data += 2;
    size -= 2;

    uint32_t now = 1000;
    vx::NetLayer layer(kMemoryCapacity);
    layer.setClock([&now] { return now; });
    if (!layer.init() || layer.initSocket(0) == 0) __builtin_trap();
    const uint16_t layerPort = layer.localPort();
    for (int i = 0; i < kPendingMessages; ++i) {
        const uint8_t message = static_cast<uint8_t>(i);
        layer.clear();
        layer.write(&message, 1);
        layer.send("127.0.0.1", peer.port, true);
    }

    std::vector<uint8_t> buffer(static_cast<size_t>(bufferSize));
    auto receiveAll = [&](int waiting) {
        // Each call takes at least one waiting datagram: this many empty the queue.
        for (int i = 0; i <= waiting; ++i) {
            const char* host = nullptr;
            int32_t port = -1, length = -2;
            const int32_t r = layer.receive(buffer.data(), bufferSize, &host, &port, &length);
            if (r != length || r < -1 || r >= bufferSize) __builtin_trap();
            if (r > 0 && (!host || std::strlen(host) > 15 || port != peer.port)) __builtin_trap();
        }
    };

    int waiting = 0, total = 0;
    while (size > 0 && total < kMaxDatagrams) {
        const uint8_t record = data[0];
        ++data;
        --size;
        if (record >= 128) {
            receiveAll(waiting);
            waiting = 0;
            now += (record - 128u) * 100u;
            layer.update();
            continue;
        }
        const size_t n = std::min<size_t>(record, size);
        vx::platform::sendTo(peer.socket, data, n, {0x7F000001u, layerPort});
        data += n;
        size -= n;
        ++waiting;
        ++total;
    }
    receiveAll(waiting);
    layer.update();
    drain(peer.socket);
    if (layer.received().size() > kMemoryCapacity || layer.pending().size() > kPendingMessages) __builtin_trap();
    return 0;
}
