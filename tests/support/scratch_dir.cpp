/*
 * Gives each test a private working directory under the system temp folder, named
 * "tolv-<name>-<pid>", and switches back out of it on destruction. The constructor deletes any
 * leftover directory of that name before creating it and making it current. The destructor
 * restores the previous directory before removing this one, and passes error codes so it never
 * throws. The file helpers address names through the directory's own path, so they keep working
 * even if a test changes the current directory.
 */
#include "support/scratch_dir.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace tolv::testing {

ScratchDir::ScratchDir(std::string_view name) : previous_(std::filesystem::current_path()) {
  path_ = std::filesystem::temp_directory_path() /
          ("tolv-" + std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, std::string_view content) const {
  std::ofstream(path_ / name, std::ios::binary) << content;
}

std::string ScratchDir::read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool ScratchDir::exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

std::map<std::string, std::string> ScratchDir::files() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    const std::string name = entry.path().filename().string();
    files[name] = read(name);
  }
  return files;
}

std::string testDataFile(std::string_view name) {
#ifdef TOLV_TEST_DATA_DIR
  // With TOLV_TEST_DATA_DIR set to "/src/tests/data", the name "a.rwl" becomes
  // "/src/tests/data/a.rwl"; without it, the bare name is resolved against the working directory.
  return std::string(TOLV_TEST_DATA_DIR) + "/" + std::string(name);
#else
  return std::string(name);
#endif
}

void copyTestData(const ScratchDir& dir, const std::string& name) {
  std::filesystem::copy_file(testDataFile(name), dir.path() / name);
}

}  // namespace tolv::testing
