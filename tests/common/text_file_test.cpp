#include "common/text_file.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/line_endings.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

using testing::LineEnding;
using testing::ScratchDir;

std::vector<std::string> readAll(TextInput& in) {
  std::vector<std::string> lines;
  std::string line;
  // Bounded: a reader that hands back a line again at the end would
  // otherwise never stop.
  for (int k = 0; k < 100 && in.readLine(line); ++k) lines.push_back(line);
  return lines;
}

std::vector<std::string> readFile(const ScratchDir& dir, const std::string& content) {
  dir.write("f.txt", content);
  TextInput in;
  EXPECT_TRUE(in.open("f.txt"));
  return readAll(in);
}

// Every ending of real files gives the lines of the LF file, and the end
// of the file stays the end however often it is asked for.
TEST(TextInput, EveryLineEndingReadsAsTheSameLines) {
  ScratchDir dir("text_input_endings");
  const std::vector<std::string> lines = {"first line", "", "  sec\tTAB", "last 999"};
  const std::vector<std::string> expected = {"first line", "", "  sec   TAB", "last 999"};
  for (LineEnding e : testing::kAllLineEndings) {
    dir.write("f.txt", testing::withLineEnding(lines, e));
    TextInput in;
    ASSERT_TRUE(in.open("f.txt"));
    const std::vector<std::string> got = readAll(in);
    EXPECT_EQ(got, expected) << testing::lineEndingName(e);
    std::string line = "stale";
    EXPECT_FALSE(in.readLine(line)) << testing::lineEndingName(e);
    EXPECT_EQ(line, "") << testing::lineEndingName(e);
    EXPECT_FALSE(in.readLine()) << testing::lineEndingName(e);
    EXPECT_EQ(in.lineNumber(), static_cast<int>(got.size()));
  }
}

TEST(TextInput, UnusualEndsAndBytesInsideAFile) {
  ScratchDir dir("text_input_unusual");
  const struct {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      // A CRLF file converted once more keeps one line end per line.
      {"CR CR LF", "a\r\r\nb\r\r\n", {"a", "b"}},
      // Lone CRs: an empty line between two lines.
      {"CR CR", "a\r\rb", {"a", "", "b"}},
      // Ctrl-Z with text after it is no end of file: a byte of its line.
      {"inner Ctrl-Z", "a\x1a" "b\nc\n", {"a\x1a" "b", "c"}},
      // Ctrl-Z padding after the end, as CP/M-era editors left it.
      {"Ctrl-Z padding", "a\r\n\x1a\x1a\x1a\r\n", {"a"}},
      // A byte-order mark counts only before the first line.
      {"inner mark", "a\n\xEF\xBB\xBF" "b\n", {"a", "\xEF\xBB\xBF" "b"}},
      {"empty file", "", {}},
      {"mark only", "\xEF\xBB\xBF", {}},
      {"a NUL byte", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
      // Blanks after the last line end are no line, before Ctrl-Z too; a
      // blank line with its line end is one.
      {"blanks at the end", "a\n \t \x1a", {"a"}},
      {"blank last line", "a\n   \n", {"a", "   "}},
  };
  for (const auto& c : cases) EXPECT_EQ(readFile(dir, c.content), c.lines) << c.name;
}

TEST(TextInput, RewindStartsAgainAfterTheEndAndTheMark) {
  ScratchDir dir("text_input_rewind");
  dir.write("f.txt", "\xEF\xBB\xBF" "one\ntwo");
  TextInput in;
  ASSERT_TRUE(in.open("f.txt"));
  EXPECT_EQ(readAll(in), (std::vector<std::string>{"one", "two"}));
  in.rewind();
  EXPECT_EQ(in.lineNumber(), 0);
  EXPECT_EQ(readAll(in), (std::vector<std::string>{"one", "two"}));
}

// Lines longer than the reading chunk, and line ends that straddle it.
TEST(TextInput, LongLinesCrossTheReadingChunk) {
  ScratchDir dir("text_input_long");
  const std::string longLine(kMaxLineLength, 'x');
  std::string content = longLine + "\r\n";
  std::vector<std::string> expected = {longLine};
  for (int k = 0; k < 20000; ++k) {
    content += "line " + std::to_string(k) + "\r\n";
    expected.push_back("line " + std::to_string(k));
  }
  dir.write("f.txt", content);
  TextInput in;
  ASSERT_TRUE(in.open("f.txt"));
  std::vector<std::string> got;
  std::string line;
  while (in.readLine(line)) got.push_back(line);
  EXPECT_EQ(got, expected);
}

// Mended: a file of one endless line was read into memory whole, until
// the program failed; the reading stops at the first line longer than
// any layout can use, naming the file and the line.
TEST(TextInput, ALineLongerThanTheLimitStopsTheReadingNamingFileAndLine) {
  ScratchDir dir("text_input_too_long");
  for (const char filler : {'x', '\t'}) {  // a TAB counts as the blanks it stands for
    const std::size_t length = filler == '\t' ? kMaxLineLength / 8 + 1 : kMaxLineLength + 1;
    dir.write("f.txt", "one\ntwo\n" + std::string(length, filler) + "\nfour\n");
    TextInput in;
    ASSERT_TRUE(in.open("f.txt"));
    std::string line;
    EXPECT_TRUE(in.readLine(line));
    EXPECT_TRUE(in.readLine(line));
    try {
      in.readLine(line);
      FAIL() << "no stop";
    } catch (const LineTooLong& stop) {
      EXPECT_EQ(stop.status(), kExitAbnormal);
      EXPECT_NE(stop.message().find("File f.txt, line 3: the line is longer than 65536 characters"),
                std::string::npos)
          << stop.message();
    }
  }
}

// DOS end-of-file padding longer than the reading chunk is looked at
// without keeping it, and the reading goes on where it stood when other
// bytes follow it.
TEST(TextInput, LongPaddingAfterCtrlZ) {
  ScratchDir dir("text_input_padding");
  std::string padding;
  for (int k = 0; k < 100000; ++k) padding += "\r\n";
  EXPECT_EQ(readFile(dir, "a\n\x1a" + padding), (std::vector<std::string>{"a"}));
  dir.write("f.txt", "a\n\x1a" + padding + "b\n");
  TextInput in;
  ASSERT_TRUE(in.open("f.txt"));
  std::vector<std::string> got;
  std::string line;
  while (in.readLine(line)) got.push_back(line);
  ASSERT_EQ(got.size(), 100002u);
  EXPECT_EQ(got[1], "\x1a");
  EXPECT_EQ(got.back(), "b");
}

// Mended: a FIFO blocked the open for ever, /dev/zero was read until the
// memory ran out. Only regular files open (a link to one too).
TEST(TextInput, OnlyRegularFilesOpen) {
  ScratchDir dir("text_input_types");
  dir.write("site.rwl", "a\n");
  std::filesystem::create_directory(dir.path() / "folder");
  std::filesystem::create_symlink("site.rwl", dir.path() / "link.rwl");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  TextInput in;
  for (const char* name : {"folder", "fifo", "/dev/zero", "/dev/null"}) {
    if (!std::filesystem::exists(name)) continue;
    EXPECT_FALSE(in.open(name)) << name;
    EXPECT_FALSE(in.isOpen()) << name;
  }
  ASSERT_TRUE(in.open("link.rwl"));
  EXPECT_EQ(in.readLine(), "a");
}

TEST(TextInput, NamesThatNameNoFileDoNotOpen) {
  ScratchDir dir("text_input_names");
  dir.write("site", "a\n");
  TextInput in;
  EXPECT_FALSE(in.open(std::string("site\0.rwl", 9)));  // not the file "site"
  EXPECT_FALSE(in.open("."));
  EXPECT_FALSE(in.open("missing"));
  TextOutput out;
  EXPECT_FALSE(out.open(std::string("out\0put", 7)));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
}

// A full device: the write or the close fails, and the failure stops the
// run with the file's name, a non-zero status and the file closed.
TEST(TextOutput, AFullDeviceStopsTheRunNamingTheFile) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // A few bytes stay in the stream's buffer until the close; many fill it
  // and fail at a write.
  struct Attempt {
    bool rewrite;
    std::size_t lines;
  };
  for (const Attempt a : {Attempt{false, 1}, Attempt{false, 100000}, Attempt{true, 1}, Attempt{true, 100000}}) {
    TextOutput out;
    ASSERT_TRUE(a.rewrite ? out.openForRewrite("/dev/full") : out.open("/dev/full"));
    try {
      for (std::size_t k = 0; k < a.lines; ++k) out.writeLine("a line of the report");
      out.close();
      FAIL() << "no stop after " << a.lines << " lines";
    } catch (const FileWriteError& stop) {
      EXPECT_EQ(stop.status(), kFileWriteErrorStatus);
      EXPECT_NE(stop.message().find("/dev/full"), std::string::npos) << stop.message();
      EXPECT_NE(stop.message().find("No space left on device"), std::string::npos) << stop.message();
    }
    EXPECT_FALSE(out.isOpen());
  }
}

// A file written again ends holding what was written last, whether the
// old one was longer, shorter or missing, closed or left to the destructor.
TEST(TextOutput, ARewrittenFileEndsAsAFreshOne) {
  ScratchDir dir("text_output_rewrite");
  struct Case {
    const char* name;
    const char* old;  // nullptr: no file yet
    bool close;
  } cases[] = {
      {"longer old file", "an old line that is longer\nand a second one\n", true},
      {"shorter old file", "x\n", true},
      {"no file", nullptr, true},
      {"longer old file, left to the destructor", "an old line that is longer\nand more\n", false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.path() / "f.txt");
    if (c.old != nullptr) dir.write("f.txt", c.old);
    {
      TextOutput out;
      ASSERT_TRUE(out.openForRewrite("f.txt")) << c.name;
      out.writeLine("new 1");
      out.write("new 2\n");
      if (c.close) out.close();
    }
    EXPECT_EQ(dir.read("f.txt"), "new 1\nnew 2\n") << c.name;
  }
  TextOutput out;
  EXPECT_FALSE(out.openForRewrite(std::string("out\0put", 7)));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
}

TEST(TextOutput, AnUnopenedOutputIsASinkAndAClosedFileKeepsItsLines) {
  ScratchDir dir("text_output_sink");
  TextOutput sink;
  EXPECT_NO_THROW(sink.writeLine("discarded"));
  EXPECT_NO_THROW(sink.close());
  TextOutput out;
  ASSERT_TRUE(out.open("f.txt"));
  out.write("a");
  out.writeLine("b");
  out.close();
  EXPECT_EQ(dir.read("f.txt"), "ab\n");
}

// Mended: Xlib ends the process when the X server goes away under a plot
// window, where no stop unwinds, and the report was left empty. Each line
// of the report is in the file as soon as it is written.
TEST(TextOutput, AReportHoldsEveryLineWrittenWhileItIsStillOpen) {
  ScratchDir dir("text_output_written_through");
  TextOutput report;
  report.createWrittenThrough("r.txt");
  report.writeLine(" THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE");
  EXPECT_EQ(dir.read("r.txt"), " THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE\n");
  report.write("a");
  report.writeLine("b");
  EXPECT_EQ(dir.read("r.txt"), " THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE\nab\n");
  report.close();
}

}  // namespace
}  // namespace tolv
