// A plain UDP socket on loopback for network tests: it sends exact bytes and
// shows the exact bytes it receives.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace vx::test {

inline constexpr uint32_t kLoopback = 0x7F000001u;

struct Datagram {
    std::vector<uint8_t> bytes;
    platform::Endpoint from;
};

class UdpPeer {
public:
    UdpPeer() {
        socket_ = platform::createUdpSocket();
        EXPECT_NE(socket_, platform::kNoSocket);
        EXPECT_TRUE(platform::setNonBlocking(socket_));
        EXPECT_TRUE(platform::bindSocket(socket_, 0));
        port_ = platform::socketPort(socket_);
    }
    ~UdpPeer() { platform::closeSocket(socket_); }
    UdpPeer(const UdpPeer&) = delete;
    UdpPeer& operator=(const UdpPeer&) = delete;

    uint16_t port() const { return port_; }
    platform::SocketHandle socket() const { return socket_; }

    int send(const std::vector<uint8_t>& bytes, uint16_t port, uint32_t address = kLoopback) {
        return platform::sendTo(socket_, bytes.data(), bytes.size(), {address, port});
    }

    // One waiting datagram, without waiting.
    std::optional<Datagram> poll() {
        Datagram d;
        d.bytes.resize(65536);
        const int n = platform::receiveFrom(socket_, d.bytes.data(), d.bytes.size(), &d.from);
        if (n < 0) return std::nullopt;
        d.bytes.resize(static_cast<size_t>(n));
        return d;
    }

    // The next datagram; loopback delivers at once on Linux, the wait only
    // covers a slow machine.
    std::optional<Datagram> next() {
        for (int i = 0; i < 2000; ++i) {
            if (auto d = poll()) return d;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::nullopt;
    }

    // Everything that arrived before a marker datagram the other side sent
    // after the action under test: proves what was sent, and what was not.
    std::vector<std::vector<uint8_t>> takeUntil(const std::vector<uint8_t>& marker) {
        std::vector<std::vector<uint8_t>> before;
        while (auto d = next()) {
            if (d->bytes == marker) return before;
            before.push_back(d->bytes);
        }
        ADD_FAILURE() << "the marker never arrived";
        return before;
    }

private:
    platform::SocketHandle socket_ = platform::kNoSocket;
    uint16_t port_ = 0;
};

}  // namespace vx::test
