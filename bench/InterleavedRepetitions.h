// Repetitions for a bench whose pass takes a millisecond or so: Google Benchmark's half second runs
// one side and then its peer, so a busy stretch of a shared machine falls on one side only. Each side
// runs the same repetitions of the same minimum time, in an order interleaved at random (unless the
// command line says otherwise), and RatioReporter takes each side's median.
#pragma once

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

constexpr int kBenchRepetitions = 25;
constexpr double kBenchSecondsPerRepetition = 0.06;

// The same repetitions of the same minimum time for a side; benches of longer passes take fewer,
// longer ones.
inline void RepeatSide(benchmark::internal::Benchmark* b, int repetitions, double secondsPerRepetition) {
  b->Unit(benchmark::kMillisecond)
      ->MinTime(secondsPerRepetition)
      ->Repetitions(repetitions)
      ->ReportAggregatesOnly(true);
}

// For BENCHMARK(...)->Apply(Repeated).
inline void Repeated(benchmark::internal::Benchmark* b) {
  RepeatSide(b, kBenchRepetitions, kBenchSecondsPerRepetition);
}

// benchmark::Initialize with random interleaving first: a flag given on the command line comes later
// and wins.
inline void InitializeInterleaved(int argc, char** argv) {
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args{argv[0], interleave.data()};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
}
