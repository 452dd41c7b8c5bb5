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

// The console table, coloured only on a terminal: piped output (and the
// ratio lines printed after the table) then holds no colour escapes.
class PlainWhenPipedReporter : public benchmark::ConsoleReporter {
public:
    PlainWhenPipedReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}
};

class TimeCollector : public PlainWhenPipedReporter {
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

// Prints one line per pair from the times collected; the count of pairs
// that could not be measured.
inline int print_ratios(const std::map<std::string, double>& seconds, const std::vector<RatioSpec>& ratios) {
    int missing = 0;
    for (const RatioSpec& r : ratios) {
        auto ours = seconds.find(r.ours);
        auto ref = seconds.find(r.reference);
        if (ours == seconds.end() || ref == seconds.end() || ours->second <= 0) {
            std::printf("ratio %s: unavailable\n", r.name.c_str());
            ++missing;
            continue;
        }
        std::printf("ratio %s: %.3f\n", r.name.c_str(), ref->second / ours->second);
    }
    return missing;
}

inline int run_and_report_ratios(int argc, char** argv, const std::vector<RatioSpec>& ratios) {
    benchmark::Initialize(&argc, argv);
    TimeCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const int missing = print_ratios(collector.seconds_per_iteration, ratios);
    benchmark::Shutdown();
    return missing == 0 ? 0 : 1;
}

// The fastest run of each benchmark, by its name without the repeat suffix.
// With benchmarks registered to run many short repetitions, a shared
// machine's load then costs both sides of a ratio alike.
class FastestRunCollector : public PlainWhenPipedReporter {
public:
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

// Starts the library with the repetitions of all benchmarks run in a
// shuffled order, so that a burst of load falls on both sides alike.
inline void initialize_interleaved(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
}

// As run_and_report_ratios, from the fastest of each benchmark's interleaved repetitions.
inline int run_and_report_fastest_ratios(int argc, char** argv, const std::vector<RatioSpec>& ratios) {
    initialize_interleaved(argc, argv);
    FastestRunCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const int missing = print_ratios(collector.seconds_per_iteration, ratios);
    benchmark::Shutdown();
    return missing == 0 ? 0 : 1;
}
