#include "series/pithy.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "common/fixed_format.h"
#include "common/text_file.h"
#include "common/text_helpers.h"
#include "series/format_header.h"
#include "series/load_support.h"

namespace tolv {
namespace {

constexpr int kArrowColumn = 50;
constexpr int kMessageColumn = 11;
constexpr std::size_t kFileNameLength = 50;
constexpr std::size_t kDescriptorTextLength = 40;
constexpr std::size_t kHeaderLineLength = 80;
// 2^31: every float below it in magnitude converts to int.
constexpr float kIntRangeLimit = 2147483648.0f;

void writeAt(Console& console, int column, std::string_view text) {
  writeLine(console, Line().at(column).text(text).str());
}

// A number read without a second chance: anything else ends the program.
int readNumber(Console& console, std::string_view question) {
  int value = 0;
  std::string answer;
  if (readFreeAnswer(console, value, &answer) == FreeReadStatus::kBadValue) stopOnReadError(question, answer);
  return value;
}

// The file name, asked until a file of that name exists.
std::string askFileName(Console& console, std::string_view dataFileName) {
  for (;;) {
    writeLine(console, "");
    writeLine(console, " NOTE: the order of pith offsets must follow the order");
    writeLine(console, " of the file raw ring width records: " + std::string(dataFileName));
    writeLine(console, "");
    writePrompt(console, "Okay? So enter pith offset file name here", kArrowColumn);
    const std::string name = readAnswerField(console, kFileNameLength);
    // Mended: as at the data-file prompt, an absolute path ended the program.
    if (isSlashAlone(name)) throw UserStop();
    TextInput probe;
    if (probe.open(std::string(trimRight(name)))) return name;
    writeLine(console, "");
    writeLine(console, "");
    writeAt(console, kMessageColumn, "File > " + name.substr(0, 25) + " < not found");
    pause(console, "          Hit return to enter a new file name or / to quit program.");
  }
}

enum class ReadMethod { kSingleColumn = 1, kDescriptor = 2 };

struct Method {
  ReadMethod kind = ReadMethod::kSingleColumn;
  int headerLines = 0;
  std::string descriptorText;  // kDescriptor: 40 characters
};

Method askMethod(Console& console) {
  for (;;) {
    writeLine(console, "");
    writeLine(console, "");
    writeLine(console, " Select method to read the offset information:");
    writeLine(console, " Single column offset i.e.  <i4>   [1]");
    writeLine(console, " Your own format i.e. (2x,i3)      [2]");
    writePrompt(console, "Enter option number", kArrowColumn);
    const int choice = readNumber(console, "Enter option number");
    writeLine(console, "");
    writePrompt(console, "Enter number of header lines to skip [none=0]", kArrowColumn);
    Method method;
    method.headerLines = readNumber(console, "Enter number of header lines to skip");
    if (choice == 1) return method;
    if (choice == 2) {
      method.kind = ReadMethod::kDescriptor;
      writeLine(console, "");
      writeLine(console, " Enter format to read just the ");
      writeLine(console, " offset values (within parentheses)");
      writePrompt(console, "[e.g.,(2x,i3)]", kArrowColumn);
      method.descriptorText = readAnswerField(console, kDescriptorTextLength);
      return method;
    }
    writeLine(console, "");
    writeAt(console, kMessageColumn, "Please enter 1 or 2 ");
    pause(console, "          Hit RETURN and try again.");
  }
}

// A value that cannot be read: the user tries again (another method) or
// ends the program with a backslash.
void offerAnotherTry(Console& console, const std::string& name) {
  writeLine(console, "");
  writeAt(console, kMessageColumn, "There was an error reading the pith offset ");
  writeAt(console, kMessageColumn, "values in file  : " + name);
  writeAt(console, kMessageColumn, "Do you want to try again? or quit?");
  console.write(Line().at(kMessageColumn).text("enter [\\] to quit  : ").str());
  if (firstChar(readAnswer(console)) == '\\') {
    writeAt(console, kMessageColumn, "Program Terminating ");
    throw ProgramStop(kExitAbnormal);
  }
}

// Reads the offsets with one method: how many were read, or nullopt when
// a value could not be read and the user chose to try again.
std::optional<std::size_t> readOffsets(Console& console, const std::string& name, const Method& method,
                                       std::span<int> offsets) {
  TextInput in;
  if (!in.open(std::string(trimRight(name)))) {  // gone since the name was asked
    offerAnotherTry(console, name);
    return std::nullopt;
  }
  writeLine(console, "");
  writeLine(console, " Reading offset file: " + name);
  std::string line;
  for (int t = 1; t <= method.headerLines && in.readLine(line); ++t) {
    writeLine(console, " " + formatI(t, 2) + "Title Line: " + fixedField(line, kHeaderLineLength));
  }
  // An edit descriptor that does not parse fails its first read, as an
  // unreadable value does.
  const std::optional<EditDescriptor> descriptor =
      method.kind == ReadMethod::kDescriptor ? EditDescriptor::parse(method.descriptorText) : std::nullopt;
  for (std::size_t place = 0;; ++place) {
    std::optional<int> value;
    bool ended = false;
    if (method.kind == ReadMethod::kSingleColumn) {
      ended = !in.readLine(line);
      if (!ended) {
        if (const auto v = readFixedInt(fixedColumns(line, 1, 4))) value = static_cast<int>(*v);
      }
    } else if (descriptor) {
      float v = 0.0f;
      int read = 0;
      const EditDescriptor::Status status = descriptor->readValues(in, std::span<float>(&v, 1), read);
      ended = status == EditDescriptor::Status::kEndOfFile;
      // An offset is a whole number of rings; a field with a fraction is
      // as unreadable as one with letters. Mended: so is one beyond the
      // int range, which was converted regardless.
      if (status == EditDescriptor::Status::kRead && v == std::trunc(v) && std::fabs(v) < kIntRangeLimit) {
        value = static_cast<int>(v);
      }
    }
    if (ended) return place;
    if (place == offsets.size()) {
      writeAt(console, kMessageColumn, "The number of pith offset values read exceeds the");
      writeAt(console, kMessageColumn, "the dimensions of the array in which they are stored");
      writeLine(console, "");
      writeAt(console, kMessageColumn, "This is a fatal error, there is no recovery ");
      writeAt(console, kMessageColumn, "Program Terminating ");
      throw ProgramStop(kExitAbnormal);
    }
    if (!value) {
      in.close();
      offerAnotherTry(console, name);
      return std::nullopt;
    }
    offsets[place] = *value;
  }
}

}  // namespace

std::optional<std::size_t> pithy(Console& console, std::span<int> offsets, bool fileAllowed,
                                 std::string_view dataFileName) {
  writeLine(console, "");
  writePrompt(console, "Use a pith offset file? [T]rue or <[F]>alse", kArrowColumn);
  // Mended: N and n mean no here as F and f do; they used to ask for a file.
  if (!answersTrue(readAnswer(console)) || !fileAllowed) {
    std::fill(offsets.begin(), offsets.end(), 0);
    return std::nullopt;
  }
  const std::string name = askFileName(console, dataFileName);
  for (;;) {
    if (const std::optional<std::size_t> read = readOffsets(console, name, askMethod(console), offsets)) return read;
  }
}

}  // namespace tolv
