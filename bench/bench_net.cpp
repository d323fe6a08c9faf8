// Plain messages through the NET_ exports against raw sendto/recvfrom on the
// same socket, sending to itself on 127.0.0.1: what the message layer costs
// per message, reported as a throughput ratio (target: at least 0.9).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/context.h"
#include "vornix.h"
#include "ratio_reporter.h"

namespace {

constexpr int kBatch = 64;  // sent, then received: well inside the receive queue
constexpr int kMessageSize = 32;

struct Loopback {
    int socket = -1;
    uint16_t port = 0;
};

Loopback& loopback() {
    static Loopback l = [] {
        Loopback made;
        if (NET_Init()) made.socket = NET_InitSocket(0);
        made.port = vx::engine().net.localPort();
        return made;
    }();
    return l;
}

uint8_t g_message[kMessageSize];

// One batch through the exports: compose, send, then receive every message.
bool exportsBatch(const Loopback& l) {
    uint8_t buffer[512];
    const char* host = nullptr;
    int32_t port = 0, length = 0;
    for (int i = 0; i < kBatch; ++i) {
        NET_Clear();
        NET_Write(g_message, kMessageSize);
        if (NET_Send("127.0.0.1", l.port, 0) != kMessageSize + 1) return false;
    }
    for (int i = 0; i < kBatch; ++i)
        if (NET_Recv(buffer, sizeof buffer, &host, &port, &length) != kMessageSize) return false;
    benchmark::DoNotOptimize(buffer);
    return true;
}

// The same batch composed, sent, received and copied out by hand.
bool rawBatch(const Loopback& l) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(l.port);
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    uint8_t datagram[kMessageSize + 1];
    uint8_t received[512], buffer[512];
    for (int i = 0; i < kBatch; ++i) {
        datagram[0] = 0;
        std::memcpy(datagram + 1, g_message, kMessageSize);
        if (sendto(l.socket, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) !=
            kMessageSize + 1)
            return false;
    }
    for (int i = 0; i < kBatch; ++i) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = recvfrom(l.socket, received, sizeof received, MSG_DONTWAIT,
                                   reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n != kMessageSize + 1) return false;
        std::memcpy(buffer, received + 1, static_cast<size_t>(n - 1));
    }
    benchmark::DoNotOptimize(buffer);
    return true;
}

template <bool (*Batch)(const Loopback&)>
void BM_Batch(benchmark::State& state) {
    const Loopback& l = loopback();
    if (l.socket <= 0) return state.SkipWithError("no socket");
    for (auto _ : state)
        if (!Batch(l)) return state.SkipWithError("a message was lost");
    state.SetItemsProcessed(state.iterations() * kBatch);
}

// The ratio: batches through both paths in alternation, so that whatever
// else the machine does falls on both alike; the median of the rounds'
// ratios ignores the rounds another process disturbed.
void BM_ExportsOverRaw(benchmark::State& state) {
    const Loopback& l = loopback();
    if (l.socket <= 0) return state.SkipWithError("no socket");
    using Clock = std::chrono::steady_clock;
    std::vector<double> ratios;
    bool exportsFirst = true;
    for (auto _ : state) {
        double exportsTime = 0, rawTime = 0;
        bool ok = true;
        for (int pass = 0; pass < 2; ++pass) {
            const bool throughExports = (pass == 0) == exportsFirst;
            const auto start = Clock::now();
            ok = (throughExports ? exportsBatch(l) : rawBatch(l)) && ok;
            (throughExports ? exportsTime : rawTime) = std::chrono::duration<double>(Clock::now() - start).count();
        }
        if (!ok) return state.SkipWithError("a message was lost");
        exportsFirst = !exportsFirst;
        ratios.push_back(rawTime / exportsTime);
        state.SetIterationTime(exportsTime + rawTime);
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["exports_over_raw"] = ratios[ratios.size() / 2];
}

BENCHMARK_TEMPLATE(BM_Batch, exportsBatch)->Name("BM_NetExports")->UseRealTime();
BENCHMARK_TEMPLATE(BM_Batch, rawBatch)->Name("BM_RawSockets")->UseRealTime();
BENCHMARK(BM_ExportsOverRaw)->UseManualTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    vx::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.counter("exports_over_raw") > 0)
        std::printf("plain-message throughput, exports / raw sendto+recvfrom: %.3f (target >= 0.9)\n",
                    reporter.counter("exports_over_raw"));
    NET_Free();
    benchmark::Shutdown();
    return 0;
}
