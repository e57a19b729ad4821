#include "common/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool isRegularFile(const struct stat& info) { return S_ISREG(info.st_mode); }

// The bytes that may follow a DOS end-of-file byte at the end of a file.
bool endPadding(char c) { return c == kDosEndOfFile || c == '\n' || c == '\r' || c == ' ' || c == '\t'; }

}  // namespace

LineTooLong::LineTooLong(const std::string& path, int lineNumber)
    : ProgramStop(kExitAbnormal, fmt::format("File {}, line {}: the line is longer than {} characters, more than "
                                             "any layout can use; the file is read no further.",
                                             path, lineNumber, kMaxLineLength)) {}

TextInput::~TextInput() { close(); }

bool TextInput::open(const std::string& path) {
  close();
  path_ = path;
  if (holdsNul(path)) return false;
  // Mended: a FIFO blocked the program for ever, /dev/zero filled the
  // memory, a folder read as an empty file. Only a regular file is read;
  // its type is looked at before the open (opening a device may act on
  // it) and again on the open descriptor, in case the name changed in
  // between. Opened without waiting, so that a FIFO put there meanwhile
  // cannot block the open itself; a regular file reads the same.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !isRegularFile(info)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  if (::fstat(fd, &info) != 0 || !isRegularFile(info)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  if (buffer_.size() < kChunk) buffer_.resize(kChunk);
  restart();
  return true;
}

void TextInput::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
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
  if (fd_ < 0) return;
  ::lseek(fd_, 0, SEEK_SET);
  restart();
}

std::size_t TextInput::readChunk(char* to) {
  ssize_t got = 0;
  do {
    got = ::read(fd_, to, kChunk);
  } while (got < 0 && errno == EINTR);
  return got > 0 ? static_cast<std::size_t>(got) : 0;  // 0: the end of the file (a read error ends it too)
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
    const std::size_t got = readChunk(buffer_.data() + end_);
    if (got == 0) return -1;
    end_ += got;
  }
  return static_cast<unsigned char>(buffer_[next_ + ahead]);
}

bool TextInput::onlyEndPaddingFollows() {
  const auto padding = [](const char* from, const char* to) { return std::all_of(from, to, endPadding); };
  if (!padding(buffer_.data() + next_, buffer_.data() + end_)) return false;
  // The rest of the file is looked at chunk by chunk behind the unread
  // bytes, without keeping it (padding can be as long as the file), and
  // reading goes on from where it stood.
  const off_t resume = ::lseek(fd_, 0, SEEK_CUR);
  if (end_ + kChunk > buffer_.size()) buffer_.resize(end_ + kChunk);
  char* const scratch = buffer_.data() + end_;
  bool only = true;
  for (std::size_t got; only && (got = readChunk(scratch)) > 0;) only = padding(scratch, scratch + got);
  ::lseek(fd_, resume, SEEK_SET);
  return only;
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
  if (fd_ < 0 || ended_) return false;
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
    // Mended: a file of one endless line took memory until the program
    // failed. Checked as the line grows, so that it never grows far.
    if (line.size() > kMaxLineLength) throw LineTooLong(path_, lineNumber_ + 1);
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
      // The run of CRs looked at is bounded as a line is.
      std::size_t k = 0;
      while (k < kMaxLineLength && peek(k) == '\r') ++k;
      if (peek(k) == '\n') next_ += k + 1;
      break;
    }
    line.push_back(c);  // a raw TAB, or a Ctrl-Z with text after it: an ordinary byte
  }
  if (line.size() > kMaxLineLength) throw LineTooLong(path_, lineNumber_ + 1);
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
  writeThrough_ = false;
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

void TextOutput::createWrittenThrough(const std::string& path) {
  create(path);
  writeThrough_ = true;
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
  if (writeThrough_) out_.flush();
  check();
}

void TextOutput::flush() {
  if (!out_.is_open()) return;
  errno = 0;
  out_.flush();
  check();
}

}  // namespace tolv
