// How the benchmarks measure: every part of a whole, and its baseline, timed
// side by side in the same iterations of one benchmark, so that a busy
// machine slows them alike and their ratios hold; a whole is timed around
// its parts, so no part can come out dearer than it.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The CPU time of the calling thread. On a shared machine the wall clock
// also counts the time other programs ran in, which comes and goes; the
// work measured here runs on the thread that calls it.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<Clock>;
    static constexpr bool is_steady = true;

    static time_point now()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
    }
};

// The time of each named part over a benchmark's iterations, reported as a
// counter per iteration when it goes out of scope.
class TimedParts {
  public:
    // `per_second`: the counters' unit, 1e3 for milliseconds, 1e9 / n for
    // nanoseconds of each of n items an iteration handles.
    TimedParts(benchmark::State &state, double per_second) : state(state), per_second(per_second) {}
    ~TimedParts()
    {
        for (const auto &[name, spent] : seconds) {
            state.counters[name] =
                benchmark::Counter(spent.count() * per_second, benchmark::Counter::kAvgIterations);
        }
    }
    TimedParts(const TimedParts &) = delete;
    TimedParts &operator=(const TimedParts &) = delete;

    // Runs `work`, adds its time to part `name` and returns it.
    template <typename Work> Clock::duration time(const std::string &name, Work work)
    {
        const Clock::time_point begin = Clock::now();
        work();
        const Clock::duration spent = Clock::now() - begin;
        add(name, spent);
        return spent;
    }

    // A part made of parts timed apart.
    void add(const std::string &name, Clock::duration spent) { seconds[name] += spent; }

  private:
    benchmark::State &state;
    double per_second;
    std::map<std::string, std::chrono::duration<double>> seconds;
};

// Keeps every benchmark's counters, by its name and arguments ("round_trip",
// "replay/32/0/0"): their medians over its repetitions, or its only run's.
class MedianCounters : public benchmark::ConsoleReporter {
  public:
    // Without colours: the output is kept as the run's record.
    MedianCounters() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.aggregate_name == "median" ||
                (run.repetitions == 1 && run.run_type == Run::RT_Iteration)) {
                const std::string &args = run.run_name.args;
                std::map<std::string, double> &kept =
                    counters[run.run_name.function_name + (args.empty() ? "" : "/" + args)];
                for (const auto &[name, counter] : run.counters) {
                    kept[name] = counter.value;
                }
            }
        }
    }
    // Counter `name` of benchmark `benchmark`; 0 when it has none.
    double operator()(const std::string &benchmark, const std::string &name) const
    {
        const auto found = counters.find(benchmark);
        if (found == counters.end()) {
            return 0;
        }
        const auto counter = found->second.find(name);
        return counter == found->second.end() ? 0 : counter->second;
    }
    bool has(const std::string &benchmark, const std::string &name) const
    {
        const auto found = counters.find(benchmark);
        return found != counters.end() && found->second.contains(name);
    }

  private:
    std::map<std::string, std::map<std::string, double>> counters;
};

} // namespace bench
