// What a benchmark program needs to print its ratio: the console report as
// usual, plus the median real time of each benchmark run with repetitions
// (keyed "BM_Name" or "BM_Name/args") and the last value of each counter.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace vx::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const std::string key =
                r.run_name.args.empty() ? r.run_name.function_name : r.run_name.function_name + "/" + r.run_name.args;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") medians_[key] = r.GetAdjustedRealTime();
            for (const auto& [name, counter] : r.counters) counters_[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // 0 when the benchmark did not run.
    double medianTime(const std::string& key) const { return find(medians_, key); }
    double counter(const std::string& name) const { return find(counters_, name); }

private:
    static double find(const std::map<std::string, double>& m, const std::string& key) {
        auto it = m.find(key);
        return it == m.end() ? 0 : it->second;
    }
    std::map<std::string, double> medians_;
    std::map<std::string, double> counters_;
};

// Prints "<what> ratio engine/bare: r (target ...)" from two benchmarks'
// medians; nothing when either did not run.
inline void printRatio(const RatioReporter& reporter, const std::string& bare, const std::string& engine,
                       const char* what, const char* target) {
    const double b = reporter.medianTime(bare), e = reporter.medianTime(engine);
    if (b > 0 && e > 0) std::printf("%s ratio engine/bare: %.3f (target %s)\n", what, e / b, target);
}

}  // namespace vx::bench
