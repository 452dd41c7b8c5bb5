// Runs the registered benchmarks and prints ratios between them.
//
// Every performance figure of Korvane is a ratio against a reference
// measured in the same run, so it means the same on any machine. A program
// registers its benchmarks, then calls run_and_report_ratios with the pairs
// to compare; it prints one line `ratio <name>: <value>` per pair, where the
// value is the reference's time divided by ours (above 1: we are faster).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct RatioSpec {
    std::string name;       // the ratio's name as printed
    std::string ours;       // benchmark name of our code
    std::string reference;  // benchmark name of the reference
};

class TimeCollector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds_per_iteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations > 0 && run.run_type == Run::RT_Iteration)
                seconds_per_iteration[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

inline int run_and_report_ratios(int argc, char** argv, const std::vector<RatioSpec>& ratios) {
    benchmark::Initialize(&argc, argv);
    TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    int missing = 0;
    for (const RatioSpec& r : ratios) {
        auto ours = collector.seconds_per_iteration.find(r.ours);
        auto ref = collector.seconds_per_iteration.find(r.reference);
        if (ours == collector.seconds_per_iteration.end() || ref == collector.seconds_per_iteration.end() ||
            ours->second <= 0) {
            std::printf("ratio %s: unavailable\n", r.name.c_str());
            ++missing;
            continue;
        }
        std::printf("ratio %s: %.3f\n", r.name.c_str(), ref->second / ours->second);
    }
    benchmark::Shutdown();
    return missing == 0 ? 0 : 1;
}
