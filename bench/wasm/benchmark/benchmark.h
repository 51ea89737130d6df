// The part of the benchmark library's interface that the game's cases use, for the build
// for WebAssembly: the library is available here only compiled for the host.  The cases
// compile unchanged against it; wasm_timing_main.cpp runs them and reports each as a ratio
// to the memcpy of the screen measured in the same run.  Times are wall-clock: WebAssembly
// has no processor-time clock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

struct Counter {
    enum Flags { kDefaults, kAvgIterations };
    Counter(double v = 0, Flags f = kDefaults) : value(v), flags(f) {}
    double value;
    Flags flags;
};

class State {
  public:
    State(std::int64_t iterations, std::vector<std::int64_t> arguments)
        : iterations_(iterations), arguments_(std::move(arguments)) {}

    struct Iterator {
        struct __attribute__((unused)) Value {};  // "for (auto _ : state)" is no unused variable
        State* state;
        std::int64_t left;
        Value operator*() const { return {}; }
        Iterator& operator++() {
            --left;
            return *this;
        }
        bool operator!=(const Iterator&) {
            if (left > 0) return true;
            state->PauseTiming();
            return false;
        }
    };
    Iterator begin() {
        ResumeTiming();
        return {this, skipped_ ? 0 : iterations_};
    }
    Iterator end() { return {this, 0}; }

    void PauseTiming();
    void ResumeTiming();
    void SkipWithError(const char* message) {
        skipped_ = true;
        error_ = message;
    }
    void SetLabel(const std::string& label) { label_ = label; }
    void SetBytesProcessed(std::int64_t) {}
    std::int64_t iterations() const { return iterations_; }
    std::int64_t range(std::size_t i) const { return arguments_.at(i); }

    std::map<std::string, Counter> counters;

    // Read by the runner.
    double seconds() const { return seconds_; }
    bool skipped() const { return skipped_; }
    const std::string& error() const { return error_; }
    const std::string& label() const { return label_; }

  private:
    std::int64_t iterations_;
    std::vector<std::int64_t> arguments_;
    double seconds_ = 0;
    double startedAt_ = -1;  // while timing
    bool skipped_ = false;
    std::string error_;
    std::string label_;
};

class Benchmark {
  public:
    Benchmark(std::string name, std::function<void(State&)> run)
        : name_(std::move(name)), run_(std::move(run)) {}
    Benchmark* Unit(TimeUnit) { return this; }
    Benchmark* Name(const std::string& name) {
        name_ = name;
        return this;
    }
    Benchmark* ArgsProduct(const std::vector<std::vector<std::int64_t>>& lists);
    // One more set of arguments; the first replaces the set of none that a case starts with.
    Benchmark* Args(const std::vector<std::int64_t>& values);

    const std::string& name() const { return name_; }
    const std::vector<std::vector<std::int64_t>>& argumentSets() const { return argumentSets_; }
    void run(State& state) const { run_(state); }

  private:
    std::string name_;
    std::function<void(State&)> run_;
    std::vector<std::vector<std::int64_t>> argumentSets_{{}};
    bool argumentsGiven_ = false;
};

std::vector<std::int64_t> CreateDenseRange(std::int64_t start, std::int64_t limit, int step);

Benchmark* registerBenchmark(std::string name, std::function<void(State&)> run);
const std::vector<std::unique_ptr<Benchmark>>& registeredBenchmarks();

inline void ClobberMemory() {
    asm volatile("" : : : "memory");
}

template <class T>
void DoNotOptimize(const T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

}  // namespace benchmark

#define BALLOONS_BENCH_JOIN2(a, b) a##b
#define BALLOONS_BENCH_JOIN(a, b) BALLOONS_BENCH_JOIN2(a, b)
#define BALLOONS_BENCH_REGISTRATION \
    [[maybe_unused]] static ::benchmark::Benchmark* BALLOONS_BENCH_JOIN(registered, __LINE__)
#define BENCHMARK(...) \
    BALLOONS_BENCH_REGISTRATION = ::benchmark::registerBenchmark(#__VA_ARGS__, __VA_ARGS__)
#define BENCHMARK_CAPTURE(function, name, ...)                    \
    BALLOONS_BENCH_REGISTRATION = ::benchmark::registerBenchmark( \
        #function "/" #name, [](::benchmark::State& s) { function(s, __VA_ARGS__); })
