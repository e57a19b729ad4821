#pragma once

#include <cstddef>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/console.h"

namespace tolv {

// The longest line an input file may hold: more than any layout can use
// (a Multiple Columns row of 3000 columns is far shorter), and a bound on
// the memory a file of one endless line takes.
inline constexpr std::size_t kMaxLineLength = 64 * 1024;

// A line of an input file is longer than kMaxLineLength: the file is read
// no further. The message names the file and the line.
class LineTooLong : public ProgramStop {
 public:
  LineTooLong(const std::string& path, int lineNumber);
};

// A text file read line by line. A line ends at LF, CRLF or a lone CR
// (files saved on Windows and on old Macs read alike); the last line needs
// no line end, but blanks after the last line end are no line; a DOS
// end-of-file byte (Ctrl-Z) with nothing but line ends,
// blanks or more Ctrl-Z after it ends the file; a UTF-8 byte-order mark
// before the first line is passed over. Lines come with each TAB expanded
// to blanks up to the next multiple of 8 columns; a line longer than
// kMaxLineLength throws LineTooLong. Closed when it goes out of scope.
class TextInput {
 public:
  TextInput() = default;
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;
  ~TextInput();
  // Opens an existing regular file; false when it cannot be opened, when
  // it is no regular file (a folder; a FIFO, which would wait for a writer
  // for ever; a device such as /dev/zero, which never ends) or when the
  // name holds a NUL byte, which no file can have.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  // The next line, or nullopt at the end of the file.
  std::optional<std::string> readLine();
  // The same into a caller's buffer (reused, so bulk readers allocate
  // nothing per line); false at the end of the file, and on every call
  // after it, with `line` left empty.
  bool readLine(std::string& line);
  // The next line with its line end taken off as readLine does, but with
  // its other characters (TABs, control bytes) as the file holds them.
  bool readRawLine(std::string& line);
  // Starts again from the first line.
  void rewind();
  const std::string& path() const { return path_; }
  int lineNumber() const { return lineNumber_; }  // of the line last read
  // The first line read since the file was opened or rewound in which
  // readLine expanded a TAB (0: none yet): a layout of fixed columns
  // warns that its values may stand elsewhere than the file shows them.
  int firstTabLine() const { return firstTabLine_; }

 private:
  // The byte `ahead` places past the read position, reading more of the
  // file as needed; -1 past the end of the file.
  int peek(std::size_t ahead);
  // Reads up to kChunk bytes of the file to `to`; 0 at its end.
  std::size_t readChunk(char* to);
  // Whether only line ends, blanks and Ctrl-Z follow the read position.
  bool onlyEndPaddingFollows();
  void restart();
  bool nextLine(std::string& line, bool expandTabs);

  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t next_ = 0;  // read position in buffer_
  std::size_t end_ = 0;   // end of the bytes read into buffer_
  bool ended_ = false;    // the end of the file was reached by readLine
  bool atStart_ = true;   // nothing read yet: a byte-order mark may come
  std::string path_;
  int lineNumber_ = 0;
  int firstTabLine_ = 0;
};

// Exit status of a run stopped because an output file could not be written.
inline constexpr int kFileWriteErrorStatus = kExitFileError;

// Writing or closing an output file failed (a full disk, a lost device):
// the run stops with a message naming the file, since every result
// written after it would be lost without a word.
class FileWriteError : public ProgramStop {
 public:
  // `error`: the errno of the failed operation (0 when none is known).
  FileWriteError(const std::string& path, int error);
  FileWriteError(const std::string& path, std::string_view reason);
};

// A text file written line by line with LF line ends; created, or
// replaced when it exists. Every write and the close are checked: a
// failure closes the file and throws FileWriteError, so that the stop
// unwinds and closes the run's other files. Close a complete file
// explicitly: a destructor cannot throw, so a file left to it is closed
// without the check. Writes to an output that was never opened are
// discarded, so an unopened one serves as a sink.
class TextOutput {
 public:
  TextOutput() = default;
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;
  ~TextOutput();
  // False when the file cannot be created (a name holding a NUL byte too).
  bool open(const std::string& path);
  // As open, for a file that a run writes again and again (the engine's
  // series files, in every iteration): an existing file is written over
  // from its start and cut to what was written when it is closed, instead
  // of being emptied first, which spares the file system freeing and
  // taking again all of its blocks. The file ends as open leaves it.
  bool openForRewrite(const std::string& path);
  // As open, but a file that cannot be created stops the run as a failed
  // write does (FileWriteError naming it).
  void create(const std::string& path);
  // As create, for the report: every line reaches the file as it is
  // written. A run can end where no stop unwinds (Xlib ends the process
  // when the X server goes away under a plot window); the report then
  // still holds every line the run wrote, not an empty file.
  void createWrittenThrough(const std::string& path);
  void close();
  bool isOpen() const { return out_.is_open(); }
  void write(std::string_view text);
  void writeLine(std::string_view text);
  void flush();
  const std::string& path() const { return path_; }

 private:
  // Closes what is open and opens `path` with `mode` (binary); false when
  // it cannot be opened.
  bool openWith(const std::string& path, std::ios::openmode mode);
  // Throws FileWriteError when the last operation failed.
  void check();
  // A file opened for a rewrite: its old content past what was written
  // goes; the error of the cut, if any.
  std::error_code cutOldTail();

  std::ofstream out_;
  std::string path_;
  bool rewrite_ = false;
  bool writeThrough_ = false;
};

}  // namespace tolv
