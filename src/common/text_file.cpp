#include "common/text_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "common/fixed_format.h"

namespace tolv {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr char kDosEndOfFile = '\x1a';  // Ctrl-Z
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool holdsNul(const std::string& path) { return path.find('\0') != std::string::npos; }

bool onlyBlanks(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The bytes that end a run of plain characters within a line.
bool special(char c) { return c == '\n' || c == '\r' || c == '\t' || c == kDosEndOfFile; }

}  // namespace

bool TextInput::open(const std::string& path) {
  close();
  path_ = path;
  // A directory opens as a stream on this platform but reads nothing.
  std::error_code ec;
  if (holdsNul(path) || std::filesystem::is_directory(path, ec)) return false;
  if (file_.open(path, std::ios::in | std::ios::binary) == nullptr) return false;
  if (buffer_.size() < kChunk) buffer_.resize(kChunk);
  restart();
  return true;
}

void TextInput::close() {
  if (file_.is_open()) file_.close();
  restart();
}

void TextInput::restart() {
  next_ = 0;
  end_ = 0;
  ended_ = false;
  atStart_ = true;
  lineNumber_ = 0;
  firstTabLine_ = 0;
}

void TextInput::rewind() {
  if (!file_.is_open()) return;
  file_.pubseekpos(0, std::ios::in);
  restart();
}

int TextInput::peek(std::size_t ahead) {
  while (next_ + ahead >= end_) {
    // Keep the unread bytes, make room behind them and read more.
    if (next_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + next_, end_ - next_);
      end_ -= next_;
      next_ = 0;
    }
    if (end_ + kChunk > buffer_.size()) buffer_.resize(end_ + kChunk);
    const std::streamsize got = file_.sgetn(buffer_.data() + end_, static_cast<std::streamsize>(kChunk));
    if (got <= 0) return -1;  // the end of the file (a read error ends it too)
    end_ += static_cast<std::size_t>(got);
  }
  return static_cast<unsigned char>(buffer_[next_ + ahead]);
}

bool TextInput::onlyEndPaddingFollows() {
  for (std::size_t k = 0;; ++k) {
    const int c = peek(k);
    if (c < 0) return true;
    if (c != kDosEndOfFile && c != '\n' && c != '\r' && c != ' ' && c != '\t') return false;
  }
}

std::optional<std::string> TextInput::readLine() {
  std::string line;
  if (!readLine(line)) return std::nullopt;
  return line;
}

bool TextInput::readLine(std::string& line) { return nextLine(line, true); }

bool TextInput::readRawLine(std::string& line) { return nextLine(line, false); }

bool TextInput::nextLine(std::string& line, bool expandTabs) {
  line.clear();
  if (!file_.is_open() || ended_) return false;
  bool tabExpanded = false;
  if (atStart_) {
    atStart_ = false;
    bool mark = true;
    for (std::size_t k = 0; k < kByteOrderMark.size() && mark; ++k) {
      mark = peek(k) == static_cast<unsigned char>(kByteOrderMark[k]);
    }
    if (mark) next_ += kByteOrderMark.size();
  }
  while (true) {
    if (next_ == end_ && peek(0) < 0) {
      // A last line without a line end is still a line, unless it is
      // blanks only (editors leave them; no layout holds data there).
      ended_ = true;
      if (onlyBlanks(line)) return false;
      break;
    }
    const char* const from = buffer_.data() + next_;
    const char* const to = buffer_.data() + end_;
    const char* p = from;
    while (p != to && !special(*p)) ++p;
    line.append(from, p);
    next_ += static_cast<std::size_t>(p - from);
    if (p == to) continue;
    const char c = *p;
    ++next_;
    if (c == kDosEndOfFile && onlyEndPaddingFollows()) {
      // The DOS end of the file: a line before it still counts.
      ended_ = true;
      if (onlyBlanks(line)) return false;
      break;
    }
    if (c == '\n') break;
    if (c == '\t' && expandTabs) {
      appendTab(line);
      tabExpanded = true;
      continue;
    }
    if (c == '\r') {
      // CR LF is one line end, and so is CR CR LF (a CRLF file whose line
      // ends were converted once more); any other CR ends a line by itself.
      std::size_t k = 0;
      while (peek(k) == '\r') ++k;
      if (peek(k) == '\n') next_ += k + 1;
      break;
    }
    line.push_back(c);  // a raw TAB, or a Ctrl-Z with text after it: an ordinary byte
  }
  ++lineNumber_;
  if (tabExpanded && firstTabLine_ == 0) firstTabLine_ = lineNumber_;
  return true;
}

FileWriteError::FileWriteError(const std::string& path, std::string_view reason)
    : ProgramStop(kFileWriteErrorStatus,
                  fmt::format("Error writing the file {}{}{}. The run stops here; the files written so far "
                              "have been closed.",
                              path, reason.empty() ? "" : ": ", reason)) {}

FileWriteError::FileWriteError(const std::string& path, int error)
    : FileWriteError(path, error != 0 ? std::string_view(std::strerror(error)) : std::string_view()) {}

bool TextOutput::openWith(const std::string& path, std::ios::openmode mode) {
  close();
  path_ = path;
  rewrite_ = false;
  if (holdsNul(path)) return false;
  out_.open(path, mode | std::ios::binary);
  return out_.is_open();
}

bool TextOutput::open(const std::string& path) { return openWith(path, std::ios::out | std::ios::trunc); }

bool TextOutput::openForRewrite(const std::string& path) {
  // Opened for update an existing file keeps its content; a missing one
  // (or one that cannot be read) is created as open does.
  if (!openWith(path, std::ios::in | std::ios::out)) return open(path);
  rewrite_ = true;
  return true;
}

std::error_code TextOutput::cutOldTail() {
  std::error_code error;
  const std::streamoff written = out_.tellp();
  out_.close();
  rewrite_ = false;
  if (out_.fail() || written < 0) return error;
  const std::uintmax_t size = std::filesystem::file_size(path_, error);
  if (error) return {};  // no regular file (a device): nothing to cut
  if (size > static_cast<std::uintmax_t>(written)) {
    std::filesystem::resize_file(path_, static_cast<std::uintmax_t>(written), error);
  }
  return error;
}

void TextOutput::create(const std::string& path) {
  errno = 0;
  if (!open(path)) throw FileWriteError(path, errno);
}

void TextOutput::check() {
  if (!out_.fail()) return;
  const int error = errno;
  // Close what can still be closed; its own failure adds nothing.
  out_.close();
  out_.clear();
  throw FileWriteError(path_, error);
}

TextOutput::~TextOutput() {
  // Closed quietly, as the stream's own destructor does; a rewritten file
  // still loses its old tail.
  if (out_.is_open() && rewrite_) (void)cutOldTail();
}

void TextOutput::close() {
  if (!out_.is_open()) {
    out_.clear();
    return;
  }
  errno = 0;
  if (rewrite_) {
    const std::error_code error = cutOldTail();
    check();
    if (error) throw FileWriteError(path_, error.value());
    return;
  }
  out_.close();
  check();
}

void TextOutput::write(std::string_view text) {
  if (!out_.is_open()) return;
  errno = 0;
  out_ << text;
  check();
}

void TextOutput::writeLine(std::string_view text) {
  if (!out_.is_open()) return;
  errno = 0;
  out_ << text << '\n';
  check();
}

void TextOutput::flush() {
  if (!out_.is_open()) return;
  errno = 0;
  out_.flush();
  check();
}

}  // namespace tolv
