#include "common/text_file.h"

#include <filesystem>
#include <algorithm>

#include "common/fixed_format.h"

namespace tolv {

bool TextInput::open(const std::string& path) {
  close();
  // A directory opens as a stream on this platform but reads nothing.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return false;
  in_.open(path, std::ios::in | std::ios::binary);
  path_ = path;
  lineNumber_ = 0;
  return in_.is_open();
}

void TextInput::close() {
  if (in_.is_open()) in_.close();
  in_.clear();
}

std::optional<std::string> TextInput::readLine() {
  if (!in_.is_open()) return std::nullopt;
  std::string line;
  if (!std::getline(in_, line)) {
    if (line.empty()) return std::nullopt;
  }
  ++lineNumber_;
  return normalizeLine(line);
}

bool TextInput::readLine(std::string& line) {
  if (!in_.is_open()) return false;
  if (!std::getline(in_, line) && line.empty()) return false;
  ++lineNumber_;
  // In place for the common cases (LF or CRLF ends, no TABs).
  line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
  if (line.find('\t') != std::string::npos) line = normalizeLine(line);
  return true;
}

void TextInput::rewind() {
  in_.clear();
  in_.seekg(0);
  lineNumber_ = 0;
}

bool TextOutput::open(const std::string& path) {
  close();
  out_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  path_ = path;
  return out_.is_open();
}

void TextOutput::close() {
  if (out_.is_open()) out_.close();
  out_.clear();
}

void TextOutput::write(std::string_view text) { out_ << text; }

void TextOutput::writeLine(std::string_view text) {
  out_ << text << '\n';
}

}  // namespace tolv
