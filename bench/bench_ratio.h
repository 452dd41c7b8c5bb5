// Runs the registered benchmarks and prints ratios between them.
//
// Every performance figure of Korvane is a ratio against a reference
// measured in the same run, so it means the same on any machine. A program
// registers its benchmarks, then calls run_and_report_ratios with the pairs
// to compare; it prints one line `ratio <name>: <value>` per pair, where the
// value is the reference's time divided by ours (above 1: we are faster).
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct RatioSpec {
    std::string name;       // the ratio's name as printed
    std::string ours;       // benchmark name of our code
    std::string reference;  // benchmark name of the reference
};

// The time of each benchmark by its name without the arguments Google
// Benchmark appends ("/min_time:…", "/repeats:…"): of a benchmark run
// several times, its fastest run. The table is coloured only on a terminal,
// so that piped output (and the ratio lines after it) holds no escapes.
class TimeCollector : public benchmark::ConsoleReporter {
public:
    TimeCollector() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
    std::map<std::string, double> seconds_per_iteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations <= 0 || run.run_type != Run::RT_Iteration) continue;
            const std::string full = run.benchmark_name();
            const std::string name = full.substr(0, full.find('/'));
            const double t = run.real_accumulated_time / double(run.iterations);
            auto it = seconds_per_iteration.find(name);
            if (it == seconds_per_iteration.end() || t < it->second) seconds_per_iteration[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Initializes Google Benchmark with the repetitions of all benchmarks run in
// a shuffled order, so that a burst of load on a shared machine falls on
// both sides of a ratio alike. Arguments given on the command line still
// win.
inline void initialize_interleaved(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
}

inline int run_and_report_ratios(int argc, char** argv, const std::vector<RatioSpec>& ratios,
                                 bool interleaved = false) {
    if (interleaved) initialize_interleaved(argc, argv);
    else benchmark::Initialize(&argc, argv);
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
