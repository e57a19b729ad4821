#include "common/console.h"

#include <sstream>

#include <gtest/gtest.h>

namespace tolv {
namespace {

TEST(Prompt, ArrowStandsAtTheNamedColumn) {
  ScriptedConsole console;
  writePrompt(console, "Signal Free list file name", 45);
  const std::string& out = console.output();
  EXPECT_EQ(out.find("Signal Free list file name"), 1u);  // text from column 2
  EXPECT_EQ(out.find("==> "), 44u);                        // arrow at column 45
  EXPECT_EQ(out.back(), ' ');                               // no line break
}

TEST(Prompt, LongTextKeepsArrowRightAfterIt) {
  ScriptedConsole console;
  writePrompt(console, "A question longer than the arrow column allows", 20);
  EXPECT_EQ(console.output(), " A question longer than the arrow column allows==> ");
}

TEST(Answers, AreNormalizedAndJudgedByFirstCharacter) {
  ScriptedConsole console({"y\r", "\tname", ""});
  EXPECT_EQ(firstChar(readAnswer(console)), 'y');
  EXPECT_EQ(readAnswerField(console, 10), "        na");
  EXPECT_EQ(firstChar(readAnswer(console)), ' ');
}

TEST(Answers, EndOfInputStopsTheRunWithStatusOne) {
  ScriptedConsole console;
  try {
    readAnswer(console);
    FAIL() << "no stop";
  } catch (const InputEnded& stop) {
    EXPECT_EQ(stop.status(), 1);
    EXPECT_NE(stop.message().find("input ended"), std::string::npos);
  }
}

TEST(Pause, WritesItsTextAndDiscardsOneLine) {
  ScriptedConsole console({"anything", "next"});
  pause(console, "Hit <RET> to continue");
  EXPECT_EQ(console.output(), "Hit <RET> to continue\n");
  EXPECT_EQ(readAnswer(console), "next");
  ScriptedConsole silent({""});
  pause(silent, "");
  EXPECT_EQ(silent.output(), "");
}

TEST(IntAnswer, DefaultsSlashAndUnreadableAnswers) {
  struct Case {
    const char* typed;
    int defaultValue;
    std::optional<int> expected;
  } cases[] = {
      {"", 51, 51},      // empty takes the default
      {"12", 51, 12},
      {"-3", 0, -3},
      {" 5", 1, 15},     // a leading blank: the default is written over the first characters
      {"abc", 7, std::nullopt},
      {"1 5", 0, 1},     // the field is as wide as the non-blank count
  };
  for (const auto& c : cases) {
    ScriptedConsole console({c.typed});
    EXPECT_EQ(readIntAnswer(console, c.defaultValue).value, c.expected) << "typed '" << c.typed << "'";
  }
  ScriptedConsole slash({"/"});
  EXPECT_THROW(readIntAnswer(slash, 1), UserStop);
  ScriptedConsole slashAsText({"/"});
  EXPECT_EQ(readIntAnswer(slashAsText, 1, /*slashStops=*/false).value, std::nullopt);
}

// A default given as text may blank the answer's next characters: "7"
// and a blank over " 5" leave 7, where the digits alone give 75.
TEST(IntAnswer, DefaultTextIsWrittenWholeOverTheAnswer) {
  ScriptedConsole console({" 5", " 5", "  5"});
  EXPECT_EQ(readIntAnswer(console, "7 ").value, 7);
  EXPECT_EQ(readIntAnswer(console, "7").value, 75);
  EXPECT_EQ(readIntAnswer(console, "7 ").value, 7);  // "7  5": the field is two characters wide
}

// "[T]rue or <[F]>alse" questions. Mended: N and n mean no, as F, f and an
// empty answer do; every other answer means yes.
TEST(Answers, TrueFalseQuestionsTakeNAsNo) {
  for (const char* no : {"", " T", "F", "f", "false", "N", "n", "no"}) EXPECT_FALSE(answersTrue(no)) << no;
  for (const char* yes : {"T", "t", "true", "Y", "y", "x", "1"}) EXPECT_TRUE(answersTrue(yes)) << yes;
}

// At a file-name prompt only "/" alone, blanks aside, ends the program.
TEST(Answers, OnlyASlashAloneStopsAtAFileNamePrompt) {
  for (const char* stop : {"/", " /", "/  ", "  /  "}) EXPECT_TRUE(isSlashAlone(stop)) << stop;
  for (const char* name : {"", "  ", "/home/user/site.rwl", "//", "/ x", "./site.rwl", "site/"}) {
    EXPECT_FALSE(isSlashAlone(name)) << name;
  }
}

TEST(FreeAnswer, SkipsEmptyLinesAndKeepsTheValueOnANull) {
  struct Case {
    std::vector<std::string> lines;
    FreeReadStatus status;
    int value;  // the value after the read, starting from 7
  } cases[] = {
      {{"", "   ", " 42 9"}, FreeReadStatus::kValue, 42},
      {{","}, FreeReadStatus::kNull, 7},
      {{"", "/"}, FreeReadStatus::kNull, 7},
      {{"x1"}, FreeReadStatus::kBadValue, 7},
      {{"2.5"}, FreeReadStatus::kBadValue, 7},
  };
  for (const auto& c : cases) {
    ScriptedConsole console(c.lines);
    int value = 7;
    std::string answer;
    EXPECT_EQ(readFreeAnswer(console, value, &answer), c.status) << c.lines.back();
    EXPECT_EQ(value, c.value) << c.lines.back();
    EXPECT_EQ(answer, c.lines.back());
    EXPECT_EQ(console.answersLeft(), 0u);
  }
  ScriptedConsole real({"", "-1.5e1"});
  float r = 0.0f;
  EXPECT_EQ(readFreeAnswer(real, r), FreeReadStatus::kValue);
  EXPECT_EQ(r, -15.0f);
  ScriptedConsole onlyBlank({"", ""});
  EXPECT_THROW(readFreeAnswer(onlyBlank, r), InputEnded);
}

// Mended: titles, identifiers and names from files and answers reached the
// terminal raw, so a file could set the terminal's title or colours.
// Every console shows each byte that is neither printable ASCII nor LF as
// "?", on standard output and standard error alike.
TEST(Console, ShowsControlAndNonAsciiBytesAsQuestionMarks) {
  const struct {
    std::string written;
    std::string shown;
  } cases[] = {
      {" Plain text, printable ASCII ~ and LF\n", " Plain text, printable ASCII ~ and LF\n"},
      {"\x1b]0;owned\x07\x1b[31mRED TITLE\n", "?]0;owned??[31mRED TITLE\n"},
      {"tab\there, CR\r, NUL " + std::string(1, '\0') + ", DEL \x7f", "tab?here, CR?, NUL ?, DEL ?"},
      {"s\xc3\xa9te.rwl", "s??te.rwl"},  // UTF-8: one "?" per byte
  };
  for (const auto& c : cases) {
    ScriptedConsole scripted;
    scripted.write(c.written);
    scripted.writeError(c.written);
    EXPECT_EQ(scripted.output(), c.shown);
    EXPECT_EQ(scripted.errors(), c.shown);
    std::istringstream in;
    std::ostringstream out, err;
    StreamConsole stream(in, out, err);
    stream.write(c.written);
    stream.writeError(c.written);
    EXPECT_EQ(out.str(), c.shown);
    EXPECT_EQ(err.str(), c.shown);
  }
}

TEST(StreamConsole, ReadsLastLineWithoutLineEndAndSeparatesErrors) {
  std::istringstream in("first\nlast");
  std::ostringstream out, err;
  StreamConsole console(in, out, err);
  EXPECT_EQ(console.readLine(), "first");
  EXPECT_EQ(console.readLine(), "last");
  EXPECT_EQ(console.readLine(), std::nullopt);
  console.write("prompt");
  console.writeError("stop");
  EXPECT_EQ(out.str(), "prompt");
  EXPECT_EQ(err.str(), "stop");
}

}  // namespace
}  // namespace tolv
