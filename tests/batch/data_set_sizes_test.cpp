// Storage takes the size of each data set in turn: a data set run after a
// larger one in the same list writes exactly the files it writes alone.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch_run_fixture.h"
#include "common/text_file.h"
#include "series/tucson.h"
#include "support/cued_console.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

using testing::CuedConsole;
using testing::ScratchDir;

// Three series of 70 to 90 rings in 1901-1990, in a Tucson file.
void writeSmallSet(const std::filesystem::path& path) {
  TextOutput out;
  out.create(path.string());
  for (int s = 0; s < 3; ++s) {
    const int n = 70 + 10 * s;
    std::vector<float> values(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      values[static_cast<std::size_t>(k)] =
          0.5f + 1.5f * static_cast<float>((k * (s + 5) + 3 * s) % 11) / 11.0f + 0.01f * static_cast<float>(n - k);
    }
    trrw(out, TucsonLayout::kRingWidths,
         {.id = "SM" + std::to_string(s), .firstYear = 1991 - n, .values = values, .tag = ""});
  }
  out.close();
}

// Runs the batch program on a list of `names` in `dir`, every answer its
// default.
void runList(const ScratchDir& dir, const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) {
    if (name == "small.rwl") {
      writeSmallSet(dir.path() / name);
    } else {
      testing::copyTestData(dir, name);
    }
    list += name + "\n";
  }
  dir.write("run.lst", list);
  CuedConsole console(testing::defaultAnswers());
  ASSERT_EQ(testing::runBatch(console, testing::dataProfile()).status, 0) << console.errors();
}

// The files of the data set `base` (its report apart: it numbers the data
// sets of the list and echoes the first one's questions).
std::vector<std::string> filesOf(const ScratchDir& dir, const std::string& base) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(base + "_", 0) == 0 && name.find("_out_v") == std::string::npos) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DataSetSizes, ASmallLargeSmallListGivesEachDataSetTheFilesItGivesAlone) {
  ScratchDir listed("sizes-list");
  runList(listed, {"small.rwl", "ca533.rwl", "nm046.rwl"});
  for (const std::string base : {"small", "ca533", "nm046"}) {
    SCOPED_TRACE(base);
    ScratchDir alone("sizes-alone-" + base);
    runList(alone, {base + ".rwl"});
    const std::vector<std::string> names = filesOf(alone, base);
    ASSERT_GE(names.size(), 10u);
    EXPECT_EQ(filesOf(listed, base), names);
    for (const std::string& name : names) EXPECT_TRUE(listed.read(name) == alone.read(name)) << name;
  }
}

}  // namespace
}  // namespace tolv
