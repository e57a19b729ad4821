#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <system_error>

#include <unistd.h>

#include <gtest/gtest.h>

#include "common/console.h"
#include "common/text_file.h"
#include "series/loaddat.h"
#include "series/tucson.h"

namespace tolv::testing_files {

// A fixture file written into the test's temporary directory.
// Fixtures go to a folder of this test process's own: ctest runs test
// processes side by side, and two tests may use the same fixture name.
// The folder is removed when the process ends.
inline const std::filesystem::path& tempFixtureDir() {
  struct Dir {
    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) /
                                 ("tolv-fixtures-" + std::to_string(::getpid()));
    Dir() { std::filesystem::create_directories(path); }
    ~Dir() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const Dir dir;
  return dir.path;
}

inline std::string writeTempFile(const std::string& name, const std::string& content) {
  const std::filesystem::path path = tempFixtureDir() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  return path.string();
}

inline std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string testData(const std::string& name) { return std::string(TOLV_TEST_DATA_DIR) + "/" + name; }

// The loader's warning on data it cannot read, which the where and why
// follow.
inline const std::string kFatalWarning =
    "\n WARNING: Fatal error reading data from input file.\n"
    "          Suggest checking file format and/or file type\n"
    "          Unix/Dos/Mac?\n";

// One load of a data file through the loader's menu, with its outcome.
struct LoadRun {
  int status = -1;
  SeriesSet set;
  std::string output;
  std::size_t answersLeft = 0;
};

inline LoadRun loadFile(const std::string& path, std::vector<std::string> answers, const BuildLimits& limits,
                        LoadMenu menu = LoadMenu::kBatch, FormatHelp help = nullptr) {
  LoadRun run;
  run.set = SeriesSet(limits);
  TextInput in;
  EXPECT_TRUE(in.open(path)) << path;
  ScriptedConsole console(std::move(answers));
  run.status = loaddat(console, in, run.set, {.menu = menu, .limits = limits, .formatHelp = help});
  run.output = console.output();
  run.answersLeft = console.answersLeft();
  return run;
}

// One reader over one file, called series by series as the loading loop does.
struct TucsonCalls {
  explicit TucsonCalls(const std::string& path, BuildLimits limits = BuildLimits{}) : reader(limits) {
    EXPECT_TRUE(in.open(path)) << path;
  }
  TucsonSeriesIn next(const TucsonReadOptions& options = {}) { return reader.trrw(in, console, options, state); }

  TucsonReader reader;
  TextInput in;
  ScriptedConsole console;
  TucsonReadState state;
};

}  // namespace tolv::testing_files
