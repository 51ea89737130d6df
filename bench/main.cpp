// The benchmark program's entry: the usual console output, then every case's time as a
// ratio to BM_ScreenMemcpy of the same run.  Absolute times on a shared machine drift by
// tens of percent between runs; ratios taken within one run mostly do not.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "mid_race.h"

namespace {

constexpr std::string_view baselineName = "BM_ScreenMemcpy";

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double toNanoseconds(double time, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kNanosecond:
            return time;
        case benchmark::kMicrosecond:
            return time * 1e3;
        case benchmark::kMillisecond:
            return time * 1e6;
        case benchmark::kSecond:
            return time * 1e9;
    }
    return time;
}

// A ratio's bound in the budget: at most or at least the value.
struct Bound {
    bool upper = true;
    double value = 0;
    const char* sign() const { return upper ? "<=" : ">="; }
    bool metBy(double ratio) const { return upper ? ratio <= value : ratio >= value; }
};
constexpr Bound atMost(double value) {
    return {true, value};
}
constexpr Bound atLeast(double value) {
    return {false, value};
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                if (!run.error_message.starts_with(bench::notTheSameWork)) ++failures_;
                continue;
            }
            Case& entry =
                caseNamed(run.run_name.str(), run.family_index, run.per_family_instance_index);
            const double cpuNs = toNanoseconds(run.GetAdjustedCPUTime(), run.time_unit);
            if (run.run_type == Run::RT_Iteration) {
                entry.repetitionNs.push_back(cpuNs);
            } else if (run.aggregate_name == "median") {
                entry.medianNs = cpuNs;
            }
        }
    }

    // Cases that could not run, other than those skipped as not the same work.
    int failures() const { return failures_; }

    void Finalize() override {
        ConsoleReporter::Finalize();
        printRatios();
    }

  private:
    struct Case {
        std::string name;
        // Where the case was registered, so that interleaved runs still print in order.
        std::int64_t family = 0;
        std::int64_t instance = 0;
        std::vector<double> repetitionNs;
        double medianNs = -1;
        double ns() const { return medianNs >= 0 ? medianNs : median(repetitionNs); }
    };

    Case& caseNamed(const std::string& name, std::int64_t family, std::int64_t instance) {
        for (Case& entry : cases_)
            if (entry.name == name) return entry;
        cases_.push_back(Case{name, family, instance, {}, -1});
        return cases_.back();
    }

    const Case* find(std::string_view name) const {
        for (const Case& entry : cases_)
            if (entry.name == name) return &entry;
        return nullptr;
    }

    void printRatios() {
        std::sort(cases_.begin(), cases_.end(), [](const Case& a, const Case& b) {
            return a.family != b.family ? a.family < b.family : a.instance < b.instance;
        });
        std::FILE* out = stdout;
        const Case* baseline = find(baselineName);
        if (baseline == nullptr || baseline->ns() <= 0) {
            std::fprintf(out, "\nNo %s in this run, so no ratios.\n", baselineName.data());
            return;
        }
        const double baselineNs = baseline->ns();
        std::fprintf(out, "\nMedian CPU time of each case as a ratio to %s (%.1f us) of this run\n",
                     baselineName.data(), baselineNs / 1e3);
        std::fprintf(out, "%-44s %12s %10s\n", "case", "us", "x memcpy");
        for (const Case& entry : cases_) {
            std::fprintf(out, "%-44s %12.2f %10.2f\n", entry.name.c_str(), entry.ns() / 1e3,
                         entry.ns() / baselineNs);
        }

        printTargets();
    }

    // The frame's budget: each figure beside the bound it is held to, and whether this run
    // met it (only reported: a shared machine is too noisy for a threshold).
    void printTargets() const {
        std::FILE* out = stdout;
        std::fprintf(out, "\n%-52s %8s  %-8s %s\n", "Budget", "measured", "bound", "this run");
        const auto line = [&](const char* what, std::string_view slower, std::string_view faster,
                              Bound bound) {
            char boundText[16];
            std::snprintf(boundText, sizeof boundText, "%s %g", bound.sign(), bound.value);
            const Case* a = find(slower);
            const Case* b = find(faster);
            if (a == nullptr || b == nullptr || b->ns() <= 0) {
                std::fprintf(out, "%-52s %8s  %-8s %s\n", what, "-", boundText, "not run");
                return;
            }
            const double ratio = a->ns() / b->ns();
            std::fprintf(out, "%-52s %8.2f  %-8s %s\n", what, ratio, boundText,
                         bound.metBy(ratio) ? "met" : "NOT MET");
        };
        line("drawScene (crowded) / memcpy", "BM_DrawScene/crowded", baselineName, atMost(3));
        line("background blend / read-modify-write", "BM_BackgroundBlend",
             "BM_ScreenReadModifyWrite", atMost(1.5));
        line("SDL fast frame / drawScene (crowded)", "BM_SdlFast/frame", "BM_DrawScene/crowded",
             atLeast(5));
        line("SDL plain frame / drawScene (crowded)", "BM_SdlPlain/frame", "BM_DrawScene/crowded",
             atLeast(30));
        line("pixman frame / drawScene (crowded)", "BM_Pixman/frame", "BM_DrawScene/crowded",
             atLeast(3));
        line("pixman opaque frame / drawScene (crowded)", "BM_PixmanOpaque/frame",
             "BM_DrawScene/crowded", atLeast(3));
        line("stepPhysics / drawScene (as raced)", "BM_StepPhysics", "BM_DrawScene/race",
             atMost(0.01));
        line("SDL_LoadBMP / loadPicture (24-bit background)", "BM_SdlLoadBmp24Bit1600x600",
             "BM_LoadPicture24Bit1600x600", atLeast(1));
    }

    std::vector<Case> cases_;
    int failures_ = 0;
};

bool consoleFormatAsked(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--benchmark_format="))
            return argument == "--benchmark_format=console";
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Another format asked for on the command line gets the library's own reporter.
    const bool console = consoleFormatAsked(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (console) {
        RatioReporter reporter(isatty(STDOUT_FILENO) != 0
                                   ? benchmark::ConsoleReporter::OO_ColorTabular
                                   : benchmark::ConsoleReporter::OO_Tabular);
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // A case that cannot run any more is the rot this program is run in CI to catch.
        if (reporter.failures() > 0) {
            std::fprintf(stderr, "%d benchmark cases failed\n", reporter.failures());
            benchmark::Shutdown();
            return 1;
        }
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
