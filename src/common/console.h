#pragma once

#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_format.h"

namespace tolv {

// The line-oriented console the dialogue runs on. Tests drive it with a
// script; the programs use the standard streams.
//
// Titles, identifiers, lines of files and file names reach the console
// among the program's own texts, which are printable ASCII. Whatever is
// written is shown with every byte that is neither printable ASCII nor
// the line end (LF) as "?", so that no file or answer can send the
// terminal a control sequence (set its title, change its colours, move
// the cursor). Mended: a title line holding escape sequences was shown
// raw. The files the program writes keep such bytes as read.
class Console {
 public:
  virtual ~Console() = default;
  // One raw input line without its line end; nullopt at the end of input.
  virtual std::optional<std::string> readLine() = 0;
  // Prompts and messages (standard output).
  void write(std::string_view text);
  // Stop texts and failure reports (standard error).
  void writeError(std::string_view text);

 protected:
  // The same texts as shown: printable ASCII and LF only.
  virtual void show(std::string_view text) = 0;
  virtual void showError(std::string_view text) = 0;
};

class StreamConsole final : public Console {
 public:
  StreamConsole(std::istream& in, std::ostream& out, std::ostream& err);
  std::optional<std::string> readLine() override;

 private:
  void show(std::string_view text) override;
  void showError(std::string_view text) override;

  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
};

// Scripted answers in, everything written kept for comparison.
class ScriptedConsole final : public Console {
 public:
  explicit ScriptedConsole(std::vector<std::string> answers = {});
  void addAnswer(std::string line) { answers_.push_back(std::move(line)); }
  std::optional<std::string> readLine() override;

  const std::string& output() const { return out_; }
  const std::string& errors() const { return err_; }
  std::size_t answersLeft() const { return answers_.size() - next_; }
  void clearOutput() { out_.clear(); err_.clear(); }

 private:
  void show(std::string_view text) override { out_.append(text); }
  void showError(std::string_view text) override { err_.append(text); }

  std::vector<std::string> answers_;
  std::size_t next_ = 0;
  std::string out_;
  std::string err_;
};

// ---- Exit statuses of both programs ------------------------------------
// A script tells a run that ended normally, every output written, from one
// that stopped early by the status alone.
//
// Mended: every stop ended the process with status 0, so a failed run (a
// data set with negative values, a failed load given up, an inadmissible
// answer, a failed computation) looked like a good one.
inline constexpr int kExitNormal = 0;
// The console input ended at a prompt (InputEnded).
inline constexpr int kExitInputEnded = 1;
// The run ended abnormally: data it cannot use, a failed load given up,
// an inadmissible or unreadable answer, a computation that cannot go on.
inline constexpr int kExitAbnormal = 2;
// An output file could not be written (FileWriteError).
inline constexpr int kExitFileError = 3;
// The user ended the run with "/" at a prompt (UserStop), or with Q in a
// plot window: the outputs of the data set in progress were not written.
inline constexpr int kExitUserStop = 4;

// The program stops: thrown by the library, turned into closing the files
// and the process exit by main. `message` (if any) goes to standard error.
class ProgramStop : public std::runtime_error {
 public:
  explicit ProgramStop(int status = kExitAbnormal, std::string message = {})
      : std::runtime_error(message.empty() ? "program stop" : message),
        status_(status), message_(std::move(message)) {}
  int status() const { return status_; }
  const std::string& message() const { return message_; }

 private:
  int status_;
  std::string message_;
};

// The console ran out of input at a prompt: the run cannot go on.
class InputEnded : public ProgramStop {
 public:
  InputEnded();
};

// "/" typed at a prompt that offers it: the user ends the run.
class UserStop : public ProgramStop {
 public:
  UserStop() : ProgramStop(kExitUserStop) {}
};

// ---- The dialogue's conventions -------------------------------------

// Reads one answer line, normalized (CR dropped, TABs expanded).
// Throws InputEnded at the end of input.
std::string readAnswer(Console& console);

// Reads an answer into a fixed field of `length` characters (cut or padded
// with blanks).
std::string readAnswerField(Console& console, std::size_t length);

// Writes `text` from column `textCol` and "==> " at column `arrowCol`,
// without a line break: the answer is typed on the same line.
void writePrompt(Console& console, std::string_view text, int arrowCol, int textCol = 2);

// Writes one whole line (a line end is added).
void writeLine(Console& console, std::string_view text);

// A message set off from what came before: a blank line, then `text`.
void writeMessage(Console& console, std::string_view text);

// Writes a text on a line of its own (nothing for an empty text), then
// reads one line and discards it.
void pause(Console& console, std::string_view text);

// The last pause of a run, after its end or abnormal-end text: the run's
// outcome is settled, so the end of input there does not change the exit
// status.
void pauseBeforeExit(Console& console);

// A list-directed read of one value from the console: empty lines are
// passed over until a line holds something. Returns kValue (value set),
// kNull (a lone "," or "/": value unchanged) or kBadValue (value
// unchanged; `answer`, if given, gets the line). Throws InputEnded at the
// end of input.
FreeReadStatus readFreeAnswer(Console& console, int& value, std::string* answer = nullptr);
FreeReadStatus readFreeAnswer(Console& console, float& value, std::string* answer = nullptr);

// The first character of an answer, or a blank for an empty answer.
char firstChar(std::string_view answer);

// At a prompt that reads a file name, the answer that ends the program:
// "/" alone, blanks aside. A name that begins with "/" is a path from the
// root of the file system, not a request to stop.
bool isSlashAlone(std::string_view answer);

// A "[T]rue or <[F]>alse" answer: an empty line, F, f, N and n mean no;
// anything else means yes.
bool answersTrue(std::string_view answer);

// The numeric-question pattern: the answer is read into a 10-character
// field; "/" in column 1 stops the program (UserStop, when `slashStops`); a blank
// in column 1 takes the default's digits; the field is then read through
// intfrm. Returns nullopt when the field is not an integer (the caller
// asks again).
struct IntAnswer {
  std::optional<int> value;
  std::string field;  // the 10-character answer after default substitution
};
IntAnswer readIntAnswer(Console& console, int defaultValue, bool slashStops = true);
// The same with the default's characters given as text (a question may
// write blanks over the answer's first characters along with the digits).
IntAnswer readIntAnswer(Console& console, std::string_view defaultText, bool slashStops = true);

}  // namespace tolv
