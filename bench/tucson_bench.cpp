// Loading the largest Tucson file of the test data (ca533.rwl, 34 series,
// 1358 years): the load should cost little more than reading its lines.
// Writing a series' line group in memory, as the engine's series files
// are written in every iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "common/series_set.h"
#include "common/text_file.h"
#include "series/loaddat.h"
#include "series/tucson.h"

namespace {

const std::string kFile = std::string(TOLV_TEST_DATA_DIR) + "/ca533.rwl";

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(kFile)));
}

// The floor: every line of the file read into a reused buffer.
void BM_ReadLinesOnly(benchmark::State& state) {
  tolv::TextInput in;
  if (!in.open(kFile)) {
    state.SkipWithError("ca533.rwl not found");
    return;
  }
  std::string line;
  for (auto _ : state) {
    in.rewind();
    std::size_t chars = 0;
    while (in.readLine(line)) chars += line.size();
    benchmark::DoNotOptimize(chars);
  }
  setBytes(state);
}
BENCHMARK(BM_ReadLinesOnly);

// The whole load through the batch menu into the batch program's storage.
void BM_LoadCa533(benchmark::State& state) {
  const tolv::ProgramProfile& profile = tolv::batchProfile();
  tolv::SeriesSet set(profile.limits);
  tolv::DataSetLoader loader(tolv::loadOptionsFor(profile));
  tolv::TextInput in;
  if (!in.open(kFile)) {
    state.SkipWithError("ca533.rwl not found");
    return;
  }
  for (auto _ : state) {
    in.rewind();
    set.values.reshape(0, 0, tolv::kMissingValue);  // as the programs clear it before a load
    tolv::ScriptedConsole console({"1"});
    const int status = loader.loaddat(console, in, set);
    if (status != tolv::kLoadOk || set.count != 34) state.SkipWithError("ca533.rwl did not load");
    benchmark::DoNotOptimize(set.values.column(0).data());
  }
  setBytes(state);
}
BENCHMARK(BM_LoadCa533);

// One series of 1000 ring widths around 1 mm from year 1503 (ring widths
// and indices alike: I6 fields in 0.001 mm), its lines in a reused buffer.
void BM_WriteRingWidths(benchmark::State& state) {
  std::vector<float> values(1000);
  std::uint32_t seed = 7;
  for (float& v : values) {
    seed = seed * 1664525u + 1013904223u;
    v = 0.2f + static_cast<float>(seed >> 8) / 8388608.0f;
  }
  tolv::LineBuffer out;
  for (auto _ : state) {
    out.text.clear();
    tolv::trrw(out, tolv::TucsonLayout::kRingWidths,
               tolv::TucsonSeriesOut{.id = "ABC01A", .firstYear = 1503, .values = values, .tag = "ssfraw"});
    benchmark::DoNotOptimize(out.text.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_WriteRingWidths);

}  // namespace

BENCHMARK_MAIN();
