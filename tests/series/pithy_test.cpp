#include "series/pithy.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/output_text.h"
#include "series/load_support.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

using testing::countOf;
using testing::ScratchDir;

const std::string kQuestion = "\n Use a pith offset file? [T]rue or <[F]>alse     ==> ";

// A caller that does not allow a file: no file is read, whatever the answer.
TEST(Pithy, WithoutFileReadingEveryOffsetIsZero) {
  for (const char* answer : {"T", "F", "", "t"}) {
    std::array<int, 4> offsets{5, 6, 7, 8};
    ScriptedConsole console({answer});
    EXPECT_FALSE(pithy(console, offsets, false, "site.rwl")) << answer;
    EXPECT_EQ(offsets, (std::array<int, 4>{0, 0, 0, 0})) << answer;
    EXPECT_EQ(console.output(), kQuestion) << answer;
  }
}

// Mended: with file reading allowed, "n" used to count as yes. Only the
// first character counts: a leading blank is the default F.
TEST(Pithy, NoAnswersAskForNoFile) {
  for (const char* answer : {"F", "f", "", "n", "N", "no", " T"}) {
    std::array<int, 2> offsets{5, 6};
    ScriptedConsole console({answer});
    EXPECT_FALSE(pithy(console, offsets, true, "site.rwl")) << answer;
    EXPECT_EQ(offsets, (std::array<int, 2>{0, 0})) << answer;
    EXPECT_EQ(console.answersLeft(), 0u) << answer;
  }
}

TEST(Pithy, ReadsExactlyAsManyOffsetsAsThereArePlaces) {
  ScratchDir dir("pithy-exact");
  dir.write("offs.txt", "header line\n  10\n   0\n 248\n  -3\n   7\n");
  std::array<int, 5> offsets{};
  ScriptedConsole console({"T", "missing.txt", "", "offs.txt", "1", "1"});
  EXPECT_EQ(pithy(console, offsets, true, "site.rwl" + std::string(42, ' ')), 5u);
  EXPECT_EQ(offsets, (std::array<int, 5>{10, 0, 248, -3, 7}));
  EXPECT_EQ(console.output(),
            kQuestion +
                "\n NOTE: the order of pith offsets must follow the order\n"
                " of the file raw ring width records: site.rwl" + std::string(42, ' ') + "\n"
                "\n Okay? So enter pith offset file name here       ==> "
                "\n\n          File > missing.txt               < not found\n"
                "          Hit return to enter a new file name or / to quit program.\n"
                "\n NOTE: the order of pith offsets must follow the order\n"
                " of the file raw ring width records: site.rwl" + std::string(42, ' ') + "\n"
                "\n Okay? So enter pith offset file name here       ==> "
                "\n\n Select method to read the offset information:\n"
                " Single column offset i.e.  <i4>   [1]\n"
                " Your own format i.e. (2x,i3)      [2]\n"
                " Enter option number                             ==> "
                "\n Enter number of header lines to skip [none=0]   ==> "
                "\n Reading offset file: offs.txt" + std::string(42, ' ') + "\n"
                "  1Title Line: header line" + std::string(69, ' ') + "\n");
}

TEST(Pithy, OneOffsetTooManyEndsTheProgram) {
  ScratchDir dir("pithy-toomany");
  dir.write("offs.txt", "1\n2\n3\n");
  std::array<int, 2> offsets{};
  ScriptedConsole console({"T", "offs.txt", "1", "0"});
  EXPECT_THROW(pithy(console, offsets, true, "site.rwl"), ProgramStop);
  const std::string& out = console.output();
  const std::string ending =
      "          The number of pith offset values read exceeds the\n"
      "          the dimensions of the array in which they are stored\n"
      "\n          This is a fatal error, there is no recovery \n"
      "          Program Terminating \n";
  EXPECT_EQ(out.substr(out.size() - ending.size()), ending);
}

TEST(Pithy, UnreadableValueOffersAnotherMethodOrTheEnd) {
  ScratchDir dir("pithy-unreadable");
  // Columns 1-4 hold letters; the offsets stand in columns 3-5.
  dir.write("offs.txt", "ab 12\ncd  7\nef100\n");
  std::array<int, 3> offsets{};
  ScriptedConsole console({"T", "offs.txt", "1", "0", "x", "3", "0", "", "2", "0", "(2x,i3)"});
  EXPECT_TRUE(pithy(console, offsets, true, "site.rwl"));
  EXPECT_EQ(offsets, (std::array<int, 3>{12, 7, 100}));
  const std::string& out = console.output();
  EXPECT_NE(out.find("\n\n          There was an error reading the pith offset \n"
                     "          values in file  : offs.txt" + std::string(42, ' ') + "\n"
                     "          Do you want to try again? or quit?\n"
                     "          enter [\\] to quit  : "),
            std::string::npos);
  // A method other than 1 or 2, with a pause, and the method again.
  EXPECT_NE(out.find("==> \n          Please enter 1 or 2 \n          Hit RETURN and try again.\n"), std::string::npos);
  EXPECT_EQ(countOf(out, " Select method to read the offset information:"), 3u);
  EXPECT_NE(out.find(" Enter format to read just the \n offset values (within parentheses)\n"
                     " [e.g.,(2x,i3)]                                  ==> "),
            std::string::npos);

  std::array<int, 3> again{};
  ScriptedConsole quit({"T", "offs.txt", "1", "0", "\\"});
  EXPECT_THROW(pithy(quit, again, true, "site.rwl"), ProgramStop);
  const std::string& quitOut = quit.output();
  const std::string ending = "quit  :           Program Terminating \n";
  EXPECT_EQ(quitOut.substr(quitOut.size() - ending.size()), ending);
}

// Mended: an offset read through a descriptor as a whole number beyond
// the integer range was converted to int regardless (undefined): it is as
// unreadable as a fraction.
TEST(Pithy, OffsetsBeyondTheIntegerRangeAreUnreadable) {
  ScratchDir dir("pithy-range");
  dir.write("offs.txt", "          12\n 99999999999\n");
  std::array<int, 2> offsets{};
  ScriptedConsole console({"T", "offs.txt", "2", "0", "(i12)", "\\"});
  EXPECT_THROW(pithy(console, offsets, true, "site.rwl"), ProgramStop);
  EXPECT_EQ(offsets[0], 12);
  EXPECT_NE(console.output().find("There was an error reading the pith offset"), std::string::npos);
}

TEST(Pithy, MethodAnswerThatIsNotANumberEndsWithAReadError) {
  ScratchDir dir("pithy-readerror");
  dir.write("offs.txt", "1\n");
  std::array<int, 1> offsets{};
  ScriptedConsole console({"T", "offs.txt", "one"});
  try {
    pithy(console, offsets, true, "site.rwl");
    FAIL() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.status(), kReadErrorStatus);
    EXPECT_NE(stop.message().find("\"one\""), std::string::npos);
  }
}

// Mended: any name beginning with "/" ended the program, so an offset
// file could not be named by its absolute path. Only "/" alone (blanks
// aside) ends it; "/proc/self/cwd/..." is an absolute name of the scratch
// folder short enough for the 50-character field.
TEST(Pithy, AnAbsolutePathIsAFileNameAndOnlyASlashAloneEnds) {
  ScratchDir dir("pithy-absolute");
  dir.write("offs.txt", "   4\n  12\n");
  std::array<int, 2> offsets{};
  ScriptedConsole console({"T", "/no/such/offsets.txt", "", "/proc/self/cwd/offs.txt", "1", "0"});
  EXPECT_TRUE(pithy(console, offsets, true, "site.rwl"));
  EXPECT_EQ(offsets, (std::array<int, 2>{4, 12}));
  EXPECT_NE(console.output().find("\n\n          File > /no/such/offsets.txt      < not found\n"), std::string::npos);
  EXPECT_NE(console.output().find(" Reading offset file: /proc/self/cwd/offs.txt"), std::string::npos);

  // Mended: a FIFO blocked the program for ever. A folder and a FIFO are
  // names that do not open.
  std::filesystem::create_directory(dir.path() / "folder");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  ScriptedConsole notFiles({"T", "folder", "", "fifo", "", "/"});
  EXPECT_THROW(pithy(notFiles, offsets, true, "site.rwl"), UserStop);
  EXPECT_EQ(countOf(notFiles.output(), " < not found\n"), 2u);

  for (const char* stop : {"/", " /", "/   "}) {
    ScriptedConsole quit({"T", stop});
    EXPECT_THROW(pithy(quit, offsets, true, "site.rwl"), UserStop) << stop;
  }
}

TEST(Pithy, ReadsTheGusPearsonOffsets) {
  ScratchDir dir("pithy-gp");
  std::filesystem::copy_file(testing::testDataFile("gp_pith_offsets.txt"), dir.path() / "gp_pith.txt");
  std::vector<int> offsets(58, -1);
  ScriptedConsole console({"T", "gp_pith.txt", "1", "0"});
  EXPECT_EQ(pithy(console, offsets, true, "gp.rwl"), 58u);
  EXPECT_EQ(offsets[0], 78);
  EXPECT_EQ(offsets[1], 91);
  EXPECT_EQ(offsets[2], 147);
  for (const int p : offsets) {
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 248);
  }
}

}  // namespace
}  // namespace tolv
