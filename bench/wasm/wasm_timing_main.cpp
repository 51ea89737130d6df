// Runs the registered cases and prints each one's median time per iteration beside its
// ratio to BM_ScreenMemcpy of the same run.  Each case is first run with more and more
// iterations until one run takes the minimum time, then repeated with that count.
//
// Options: --benchmark_min_time=<seconds> (default 0.2), --benchmark_filter=<regex>.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <string_view>

#include "benchmark/benchmark.h"
#include "mid_race.h"

namespace benchmark {

namespace {

// Implements the timing, argument lists and registry behind the small benchmark interface, and the
// main that runs the cases. Cases register during static initialisation, before main walks the
// registry. For each argument set timeInstance hands fresh State objects to the case, whose
// range-for loop starts and stops the clock in them. Results are kept until the end, because the
// ratios need the baseline's time, wherever in the run it was measured.
double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// A negative startedAt_ means the clock is stopped, so a second pause adds nothing. Timed
// stretches add up: 2 ms, a pause, then 3 ms leave 5 ms in seconds_.
void State::PauseTiming() {
    if (startedAt_ < 0) return;
    seconds_ += secondsNow() - startedAt_;
    startedAt_ = -1;
}

// Resuming a running clock keeps its first start; moving it would lose the time since then.
void State::ResumeTiming() {
    if (startedAt_ < 0) startedAt_ = secondsNow();
}

// Replaces the argument sets with every combination, the last list varying fastest: {1, 2} and {5,
// 6} give 1/5, 1/6, 2/5, 2/6. An empty list leaves no sets, so the case would not run.
Benchmark* Benchmark::ArgsProduct(const std::vector<std::vector<std::int64_t>>& lists) {
    argumentSets_ = {{}};
    for (const auto& list : lists) {
        std::vector<std::vector<std::int64_t>> longer;
        for (const auto& set : argumentSets_) {
            for (const std::int64_t value : list) {
                longer.push_back(set);
                longer.back().push_back(value);
            }
        }
        argumentSets_ = std::move(longer);
    }
    return this;
}

Benchmark* Benchmark::Args(const std::vector<std::int64_t>& values) {
    // Without this the case would also run with no arguments, where range(0) throws.
    if (!argumentsGiven_) argumentSets_.clear();
    argumentsGiven_ = true;
    argumentSets_.push_back(values);
    return this;
}

// The limit is included when a step lands on it: 0 to 10 by 4 gives 0, 4, 8. The step must be
// positive.
std::vector<std::int64_t> CreateDenseRange(std::int64_t start, std::int64_t limit, int step) {
    std::vector<std::int64_t> values;
    for (std::int64_t v = start; v <= limit; v += step)
        values.push_back(v);
    return values;
}

namespace {

// Built on first use, so static initialisers in other source files can register whatever order
// they run in.
std::vector<std::unique_ptr<Benchmark>>& registry() {
    static std::vector<std::unique_ptr<Benchmark>> all;
    return all;
}

}  // namespace

// The returned pointer stays valid as the registry grows, since the vector moves only the owning
// pointers.
Benchmark* registerBenchmark(std::string name, std::function<void(State&)> run) {
    registry().push_back(std::make_unique<Benchmark>(std::move(name), std::move(run)));
    return registry().back().get();
}

const std::vector<std::unique_ptr<Benchmark>>& registeredBenchmarks() {
    return registry();
}

}  // namespace benchmark

namespace {

constexpr int repetitions = 5;
constexpr std::string_view baselineName = "BM_ScreenMemcpy";

struct Result {
    std::string name;
    double secondsPerIteration = 0;
};

// Arguments 2560 and 1440 turn BM_PresentScaled into BM_PresentScaled/2560/1440, the name the
// filter sees.
std::string instanceName(const benchmark::Benchmark& b, const std::vector<std::int64_t>& args) {
    std::string name = b.name();
    for (const std::int64_t a : args)
        name += "/" + std::to_string(a);
    return name;
}

// The median time per iteration of one instance, or a negative number when it skipped
// itself (its reason in *error).
double timeInstance(const benchmark::Benchmark& b, const std::vector<std::int64_t>& args,
                    double minSeconds, benchmark::State* last, std::string* error) {
    std::int64_t iterations = 1;
    for (;;) {
        benchmark::State state(iterations, args);
        b.run(state);
        if (state.skipped()) {
            *error = state.error();
            return -1;
        }
        if (state.seconds() >= minSeconds || iterations >= (std::int64_t{1} << 30)) break;
        // Aims 40% past the minimum so that the next run is likely to reach it, but grows at most
        // tenfold. With a minimum of 0.2 s and 1 ms per iteration the counts go 1, 10, 100, then
        // about 280.
        const double grow = state.seconds() > 0 ? 1.4 * minSeconds / state.seconds() : 10;
        // The + 1 guarantees progress: one iteration of 0.19 s gives a factor near 1.47, which
        // truncates back to 1.
        iterations = std::max(
            iterations + 1,
            static_cast<std::int64_t>(static_cast<double>(iterations) * std::min(grow, 10.0)));
    }
    std::vector<double> perIteration;
    // Each repetition needs a new State, as seconds_ accumulates. The final one stays in *last,
    // from which the caller prints label and counters.
    for (int r = 0; r < repetitions; ++r) {
        *last = benchmark::State(iterations, args);
        b.run(*last);
        perIteration.push_back(last->seconds() / static_cast<double>(iterations));
    }
    std::sort(perIteration.begin(), perIteration.end());
    // Index 2 of the five sorted times, so one disturbed repetition does not shift the result
    // much.
    return perIteration[perIteration.size() / 2];
}

// A kAvgIterations counter of 500 after 100 iterations prints as 5.000000; other counters print as
// stored.
std::string countersOf(const benchmark::State& state) {
    std::string text;
    for (const auto& [name, counter] : state.counters) {
        const double value = counter.flags == benchmark::Counter::kAvgIterations
                                 ? counter.value / static_cast<double>(state.iterations())
                                 : counter.value;
        text += " " + name + "=" + std::to_string(value);
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    double minSeconds = 0.2;
    std::regex filter(".*");
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--benchmark_min_time=")) {
            // 21 here and 19 below are the lengths of the option prefixes and must change with
            // them.
            minSeconds = std::stod(std::string(argument.substr(21)));
        } else if (argument.starts_with("--benchmark_filter=")) {
            filter = std::regex(std::string(argument.substr(19)));
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 1;
        }
    }

    std::vector<Result> results;
    int failures = 0;
    std::printf("%-44s %12s  %s\n", "case", "us", "label and counters");
    for (const auto& b : benchmark::registeredBenchmarks()) {
        for (const auto& args : b->argumentSets()) {
            const std::string name = instanceName(*b, args);
            // The pattern may match anywhere in the name, arguments included. A filter that leaves
            // out the baseline also leaves out the ratio table.
            if (!std::regex_search(name, filter)) continue;
            // A placeholder that timeInstance overwrites unless the case skips itself.
            benchmark::State last(0, args);
            std::string error;
            const double seconds = timeInstance(*b, args, minSeconds, &last, &error);
            if (seconds < 0) {
                std::printf("%-44s skipped: %s\n", name.c_str(), error.c_str());
                if (!error.starts_with(bench::notTheSameWork)) ++failures;
                continue;
            }
            std::printf("%-44s %12.2f  %s%s\n", name.c_str(), seconds * 1e6, last.label().c_str(),
                        countersOf(last).c_str());
            results.push_back({name, seconds});
        }
    }

    // Only the exact name matches, so a baseline registered with arguments would not be found.
    const auto baseline = std::find_if(results.begin(), results.end(),
                                       [](const Result& r) { return r.name == baselineName; });
    if (baseline == results.end()) {
        std::printf("\nNo %s in this run, so no ratios.\n", baselineName.data());
    } else {
        std::printf(
            "\nMedian wall-clock time of each case as a ratio to %s (%.1f us) of this run\n",
            baselineName.data(), baseline->secondsPerIteration * 1e6);
        std::printf("%-44s %12s %10s\n", "case", "us", "x memcpy");
        for (const Result& r : results) {
            // With a baseline of 50 us, a case of 125 us prints 2.50 and the baseline itself 1.00.
            std::printf("%-44s %12.2f %10.2f\n", r.name.c_str(), r.secondsPerIteration * 1e6,
                        r.secondsPerIteration / baseline->secondsPerIteration);
        }
    }
    // Checked last, so a failed case still leaves the other results printed before the non-zero
    // exit.
    if (failures > 0) {
        std::fprintf(stderr, "%d benchmark cases failed\n", failures);
        return 1;
    }
    return 0;
}
