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
  std::string line;
  if (!readLine(line)) return std::nullopt;
  return line;
}

bool TextInput::readLine(std::string& line) {
  if (!readRawLine(line)) return false;
  // In place for the common case of a line without TABs.
  if (line.find('\t') != std::string::npos) line = normalizeLine(line);
  return true;
}

bool TextInput::readRawLine(std::string& line) {
  // Cleared first: at the end of the stream getline leaves the buffer as
  // it was, which would hand back the line before once more.
  line.clear();
  if (!in_.is_open() || !std::getline(in_, line)) return false;
  ++lineNumber_;
  line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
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
