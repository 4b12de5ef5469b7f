#pragma once
// The console report, keeping for each benchmark (by function name) the figures the programs
// print their ratios from: the median real time of repeated runs, the mean CPU time per
// iteration and the best CPU time of a run. CPU time where the ratio must not depend on what
// else the machine runs meanwhile.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class MedianCollector : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> medians;
    std::map<std::string, double> meanCpu;
    std::map<std::string, double> bestCpu;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations <= 0)
                continue;
            meanCpu[name] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            const double cpu = run.GetAdjustedCPUTime();
            const auto [it, inserted] = bestCpu.emplace(name, cpu);
            if (!inserted)
                it->second = std::min(it->second, cpu);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // 0 when the benchmark did not run.
    static double of(const std::map<std::string, double>& figures, const std::string& name)
    {
        const auto it = figures.find(name);
        return it == figures.end() ? 0 : it->second;
    }
};
