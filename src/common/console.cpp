/*
 * Reads console lines from streams or from a script, and shows every written text with each byte
 * other than printable ASCII and LF replaced by "?". write and writeError filter the text through
 * showPrintable before handing it to the virtual show or showError. readAnswer turns the end of
 * input into InputEnded and normalizes each line. The prompt, pause, free-read and integer-answer
 * helpers all read through readAnswer, so any prompt can end the run with InputEnded.
 */
#include "common/console.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <type_traits>

#include "common/fixed_format.h"
#include "common/text_helpers.h"

namespace tolv {

StreamConsole::StreamConsole(std::istream& in, std::ostream& out, std::ostream& err)
    : in_(in), out_(out), err_(err) {}

std::optional<std::string> StreamConsole::readLine() {
  // Flushing first makes a prompt written without a line end visible before the program waits for
  // the answer.
  out_.flush();
  std::string line;
  if (!std::getline(in_, line)) {
    // A last line without a line end still counts as a line.
    if (!line.empty()) return line;
    return std::nullopt;
  }
  return line;
}

namespace {

bool shownAsIs(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 0x20 && u < 0x7F) || c == '\n';
}

// `text` as the console shows it, handed to `show`; copied only when a
// byte has to change.
template <typename Show>
void showPrintable(std::string_view text, Show show) {
  // Text that is all printable, the usual case, is shown without a copy.
  if (std::all_of(text.begin(), text.end(), shownAsIs)) {
    show(text);
    return;
  }
  std::string shown(text);
  // For example, "a" ESC "[2J" is shown as "a?[2J", so the terminal never receives the escape
  // byte.
  std::replace_if(shown.begin(), shown.end(), [](char c) { return !shownAsIs(c); }, '?');
  show(shown);
}

}  // namespace

void Console::write(std::string_view text) {
  showPrintable(text, [this](std::string_view shown) { show(shown); });
}

void Console::writeError(std::string_view text) {
  showPrintable(text, [this](std::string_view shown) { showError(shown); });
}

void StreamConsole::show(std::string_view text) { out_ << text; }

void StreamConsole::showError(std::string_view text) {
  // Standard output is flushed first so that prompts and error text keep their order when both
  // reach the same terminal.
  out_.flush();
  err_ << text;
  err_.flush();
}

ScriptedConsole::ScriptedConsole(std::vector<std::string> answers) : answers_(std::move(answers)) {}

std::optional<std::string> ScriptedConsole::readLine() {
  // next_ only grows, so each scripted answer is read once; past the last one this behaves like
  // the end of input.
  if (next_ >= answers_.size()) return std::nullopt;
  return answers_[next_++];
}

InputEnded::InputEnded()
    : ProgramStop(kExitInputEnded, "Console input ended before the dialogue was finished; the run stops here. "
                     "Every file written so far has been closed.") {}

std::string readAnswer(Console& console) {
  auto line = console.readLine();
  if (!line) throw InputEnded();
  return normalizeLine(*line);
}

// The line is read and dropped without readAnswer, so the end of input here throws nothing.
void pauseBeforeExit(Console& console) { static_cast<void>(console.readLine()); }

std::string readAnswerField(Console& console, std::size_t length) {
  return fixedField(readAnswer(console), length);
}

void writePrompt(Console& console, std::string_view text, int arrowCol, int textCol) {
  Line line;
  line.at(textCol).text(text);
  // The text "Signal Free list file name" from column 2 ends at column 27; with arrowCol 45, 27 <
  // 44, so the line is padded and the arrow starts at column 45. A text reaching arrowCol gets the
  // arrow right after it.
  if (static_cast<int>(line.str().size()) < arrowCol - 1) line.at(arrowCol);
  line.text("==> ");
  console.write(line.str());
}

void writeLine(Console& console, std::string_view text) {
  console.write(text);
  console.write("\n");
}

void writeMessage(Console& console, std::string_view text) {
  writeLine(console, "");
  writeLine(console, text);
}

void pause(Console& console, std::string_view text) {
  if (!text.empty()) writeLine(console, text);
  readAnswer(console);
}

namespace {

template <typename Value>
FreeReadStatus readFreeAnswerImpl(Console& console, Value& value, std::string* answer) {
  for (;;) {
    const std::string line = readAnswer(console);
    FreeReadStatus status;
    if constexpr (std::is_same_v<Value, int>) {
      status = readFreeInt(line, value);
    } else {
      status = readFreeReal(line, value);
    }
    // A blank line is read again without any message; kNull and kBadValue go back to the caller.
    if (status == FreeReadStatus::kEmpty) continue;
    if (answer != nullptr) *answer = line;
    return status;
  }
}

}  // namespace

FreeReadStatus readFreeAnswer(Console& console, int& value, std::string* answer) {
  return readFreeAnswerImpl(console, value, answer);
}

FreeReadStatus readFreeAnswer(Console& console, float& value, std::string* answer) {
  return readFreeAnswerImpl(console, value, answer);
}

char firstChar(std::string_view answer) { return answer.empty() ? ' ' : answer.front(); }

bool isSlashAlone(std::string_view answer) {
  // " / " counts as alone, while "/data/x.rwl" does not, because a non-blank follows the slash.
  const std::size_t first = answer.find_first_not_of(' ');
  return first != std::string_view::npos && answer[first] == '/' &&
         answer.find_first_not_of(' ', first + 1) == std::string_view::npos;
}

bool answersTrue(std::string_view answer) {
  // firstChar turns an empty answer into a blank, so it reads as no.
  switch (firstChar(answer)) {
    case ' ':
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      return false;
    default:
      return true;
  }
}

IntAnswer readIntAnswer(Console& console, int defaultValue, bool slashStops) {
  return readIntAnswer(console, std::to_string(defaultValue), slashStops);
}

IntAnswer readIntAnswer(Console& console, std::string_view defaultText, bool slashStops) {
  IntAnswer result;
  result.field = readAnswerField(console, kAnswerLength);
  // Only column 1 is checked: " /" with a leading blank is not a stop.
  if (slashStops && result.field[0] == '/') throw UserStop();
  if (result.field[0] == ' ') {
    const std::string_view text = defaultText.substr(0, kAnswerLength);
    // The default's characters overwrite the start of the field. A blank answer with default 5
    // becomes "5" followed by nine blanks.
    result.field.replace(0, text.size(), text);
  }
  std::string descriptor;
  const int width = intfrm(result.field, descriptor);
  result.value = readIntfrmField(result.field, width);
  return result;
}

}  // namespace tolv
