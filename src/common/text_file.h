#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace tolv {

// A text file read line by line; lines come normalized (CR dropped, TABs
// expanded). Closed when it goes out of scope.
class TextInput {
 public:
  // Opens an existing file; false when it cannot be opened.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return in_.is_open(); }
  // The next line, or nullopt at the end of the file.
  std::optional<std::string> readLine();
  // The same into a caller's buffer (reused, so bulk readers allocate
  // nothing per line); false at the end of the file.
  bool readLine(std::string& line);
  // The next line with its line end taken off as readLine does, but with
  // its other characters (TABs, control bytes) as the file holds them.
  bool readRawLine(std::string& line);
  // Starts again from the first line.
  void rewind();
  const std::string& path() const { return path_; }
  int lineNumber() const { return lineNumber_; }  // of the line last read

 private:
  std::ifstream in_;
  std::string path_;
  int lineNumber_ = 0;
};

// A text file written line by line with LF line ends; created, or
// replaced when it exists. Closed (and so flushed) when it goes out of
// scope, also when a stop unwinds the program.
class TextOutput {
 public:
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return out_.is_open(); }
  void write(std::string_view text);
  void writeLine(std::string_view text);
  void flush() { out_.flush(); }
  const std::string& path() const { return path_; }

 private:
  std::ofstream out_;
  std::string path_;
};

}  // namespace tolv
