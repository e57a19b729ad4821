#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "common/text_file.h"

namespace tolv::testing_files {

// A fixture file written into the test's temporary directory.
inline std::string writeTempFile(const std::string& name, const std::string& content) {
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / name;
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

inline std::string sharedData(const std::string& name) { return std::string(TOLV_SHARED_DATA_DIR) + "/" + name; }

}  // namespace tolv::testing_files
