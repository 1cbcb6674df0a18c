// A console reporter that also keeps the real time of one pass of each benchmark, for the ratios the
// bench programs print against their peers. A benchmark run in repetitions is kept as the median of
// its repetitions, under its function's name and arguments ("BM_Path/1440/288"), as a single run's is
// kept: one slow repetition (a page-cache or scheduler hiccup) then moves the ratio no more than a fast
// one does.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      if (r.run_type == Run::RT_Iteration && r.repetitions <= 1)
        seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
      else if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
        seconds[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
            r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};
