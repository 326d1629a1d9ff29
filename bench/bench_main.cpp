// Entry of the benchmark program. With --table, the results are printed as
// the one table of `make bench` (bench/table.h): for each benchmark its time
// per iteration and each of its counters, one figure a line; a benchmark run
// with repetitions shows its medians. Without it, Google Benchmark's own
// output, and all its flags, as usual.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/table.h"

namespace {

// A counter's unit, read from its name: "ms_..." milliseconds, "ns_..."
// nanoseconds, "x_..." a ratio, a rate per second, or none.
std::string counter_unit(const std::string& name, const benchmark::Counter& counter) {
    if (name.rfind("ms_", 0) == 0) return "ms";
    if (name.rfind("ns_", 0) == 0) return "ns";
    if (name.rfind("x_", 0) == 0) return "x";
    if (counter.flags & benchmark::Counter::kIsRate) return "/s";
    return "";
}

class TableReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override {
        molvex::bench::print_table_header();
        return true;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!single && !median) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            if (run.error_occurred) {
                std::printf("%s: %s\n", name.c_str(), run.error_message.c_str());
                continue;
            }
            molvex::bench::print_table_row(
                name, run.GetAdjustedRealTime(),
                std::string(benchmark::GetTimeUnitString(run.time_unit)) + (median ? " (median)" : ""));
            for (const auto& [counter, value] : run.counters) {
                molvex::bench::print_table_row(name + "." + counter, value.value, counter_unit(counter, value));
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    bool table = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--table") == 0) table = true;
        else args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    if (table) {
        TableReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    return 0;
}
