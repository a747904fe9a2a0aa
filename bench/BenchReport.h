// What every benchmark program reports: the build it was compiled in, and
// for the frame benchmarks a console report with each frame's share of the 16.7 ms
// budget of 60 frames per second printed under it: for a benchmark run with
// repetitions, its median; otherwise each run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace bench {

constexpr double kBudgetMs = 1000.0 / 60.0;

class BudgetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1 && r.iterations > 0;
            if (!median && !single) continue;
            // In the benchmark's unit (ms); CPU time where the run pauses
            // its timing around work that is not drawing.
            double ms = median ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
            GetOutputStream() << "  " << r.benchmark_name() << ": " << ms << " ms per frame, " << ms / kBudgetMs
                              << " of the 16.7 ms budget\n";
        }
    }
};

// The build this program was compiled in, said before the figures: only an
// optimised build's figures mean anything. Google Benchmark's own
// "***WARNING*** Library was built as DEBUG" line speaks of the library as
// Debian packages it, not of this program.
inline void sayBuild() {
#ifndef MW_BUILD_TYPE
#define MW_BUILD_TYPE "unknown"
#endif
#if defined(__OPTIMIZE__) && defined(NDEBUG)
    std::fprintf(stderr, "Benchmark build: %s, optimised.\n", MW_BUILD_TYPE);
#else
    std::fprintf(stderr,
                 "Benchmark build: %s, NOT optimised: these figures do not measure the game. Build with "
                 "`bash scripts/setup.sh release` and run build/bench/.\n",
                 MW_BUILD_TYPE);
#endif
    std::fprintf(stderr,
                 "(A \"***WARNING*** Library was built as DEBUG\" line below comes from Debian's Google "
                 "Benchmark package itself, not from this program's build.)\n");
}

// Runs the registered benchmarks through the budget reporter.
inline int runWithBudget(int argc, char** argv) {
    sayBuild();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
