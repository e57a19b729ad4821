#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace tolv::testing {

// A fresh directory that becomes the working directory for the lifetime
// of the object (the programs read and write relative to it).
class ScratchDir {
 public:
  explicit ScratchDir(std::string_view name);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& name, std::string_view content) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Every entry of the directory itself (sub-folders' contents apart), by
  // name, with what read() gives for it.
  std::map<std::string, std::string> files() const;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Path of a file in the repository's real-data folder (tests/data).
std::string testDataFile(std::string_view name);

// Copies the real-data file `name` into `dir` under the same name.
void copyTestData(const ScratchDir& dir, const std::string& name);

}  // namespace tolv::testing
