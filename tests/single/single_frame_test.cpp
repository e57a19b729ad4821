// The single-file program's frame over real data: the file-name prompt,
// loading with its retry, the gap test, the index-mode and power questions
// and the exit statuses. Each run stops where the case has seen what it
// checks: "/" at a later prompt, or the end of the scripted answers.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/text_file.h"
#include "single_run_fixture.h"

namespace tolv {
namespace {

using testing::countOf;
using testing::kNameFieldPrompt;
using testing::runSingle;
using testing::ScratchDir;
using testing::SingleResult;

const std::string kEmptyEntry =
    "\n There was an error reading your entry.\n"
    " Hit return to enter a new file name or / to exit program.\n";
const std::string kRetryPrompt = "\n [T]ry again or [Q]uit the program now?          ==> ";

std::string notFound(const std::string& shown) {
  return "\n File > " + shown + " < not found\n\n Hit return to enter a new file name or / exit program.\n";
}

// A Tucson file whose first series has a gap (-5) and whose second breaks
// off at a line that is no data line: the load fails after storing the first.
constexpr const char* kGapThenJunk =
    "GAP1    1701   100    -5   130   999\n"
    "OK2     1701   100   200   130\n"
    "not a data line\n";

std::string junkFile() {
  std::string junk;
  for (int k = 0; k < 30; ++k) junk += "not a tucson line at all\n";
  return junk;
}

TEST(SingleFrame, FileNamePromptCases) {
  ScratchDir dir("single-names");
  const struct {
    std::string typed;
    std::string shown;  // what follows the prompt before it comes again
  } cases[] = {
      {"", kEmptyEntry},
      {"  x.rwl", kEmptyEntry},                            // two leading blanks
      {" x.rwl", notFound(" x.rwl" + std::string(19, ' '))},  // one: looked for
      {"abcdefghijklmnopqrstuvwxyz0123.rwl", notFound("abcdefghijklmnopqrstuvwxy")},
      {"no such.rwl", notFound("no such.rwl" + std::string(14, ' '))},
  };
  for (const auto& c : cases) {
    const SingleResult r = runSingle({c.typed, "/", "/"});  // "/" at the pause ends nothing
    EXPECT_EQ(r.status, kExitUserStop) << c.typed;
    EXPECT_NE(r.out.find(kNameFieldPrompt + c.shown + "\n" + kNameFieldPrompt), std::string::npos) << c.typed;
    EXPECT_TRUE(r.out.ends_with(kNameFieldPrompt)) << c.typed;
    EXPECT_EQ(countOf(r.out, kNameFieldPrompt), 2u) << c.typed;
    EXPECT_EQ(r.answersLeft, 0u) << c.typed;
  }
  // "/" alone (blanks aside) ends the program at once, without a message.
  for (const char* typed : {"/", " /", "/   "}) {
    const SingleResult r = runSingle({typed});
    EXPECT_EQ(r.status, kExitUserStop) << typed;
    EXPECT_TRUE(r.out.ends_with(kNameFieldPrompt)) << typed;
    EXPECT_EQ(r.err, "") << typed;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));  // no report for a name not found
}

// Mended: a name beginning with "/" ended the program with status 4 and
// no message, so no data file could be named by its absolute path. It is
// a file name: looked for like any other, and loaded when it is there.
// "/proc/self/cwd/..." is an absolute name of the scratch folder short
// enough for the 50-character field.
TEST(SingleFrame, AnAbsolutePathIsAFileName) {
  ScratchDir dir("single-absolute");
  testing::copyTestData(dir, "nm046.rwl");
  const SingleResult r = runSingle({"/home/user/site.rwl", "", "/proc/self/cwd/nm046.rwl", "1", "/"});
  EXPECT_EQ(r.status, kExitUserStop);
  EXPECT_NE(r.out.find(kNameFieldPrompt + notFound("/home/user/site.rwl      ")), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Total series read in:            8  1681  1969   289\n"), std::string::npos);
  EXPECT_EQ(r.answersLeft, 0u);
  // The outputs go beside the data file, named from its path.
  EXPECT_NE(dir.read("nm046_out_vTolvenards_2019.txt").find(" DATA FILE TO PROCESS: /proc/self/cwd/nm046.rwl"),
            std::string::npos);
}

// Mended: a FIFO blocked the program for ever, /dev/zero filled the
// memory until the program failed, a folder loaded as an empty file. Only
// a regular file opens; anything else is a name that does not open.
TEST(SingleFrame, NamesOfFoldersFifosAndDevicesDoNotOpen) {
  ScratchDir dir("single-not-files");
  std::filesystem::create_directory(dir.path() / "folder.rwl");
  ASSERT_EQ(::mkfifo("fifo.rwl", 0600), 0);
  std::vector<std::string> answers;
  std::vector<std::string> names = {"folder.rwl", "fifo.rwl"};
  for (const char* device : {"/dev/zero", "/dev/null"}) {
    if (std::filesystem::exists(device)) names.push_back(device);
  }
  for (const std::string& name : names) answers.insert(answers.end(), {name, ""});
  answers.push_back("/");
  const SingleResult r = runSingle(answers);
  EXPECT_EQ(r.status, kExitUserStop);
  for (const std::string& name : names) {
    EXPECT_NE(r.out.find(kNameFieldPrompt + notFound(name + std::string(25 - name.size(), ' '))), std::string::npos)
        << name;
  }
  EXPECT_EQ(r.answersLeft, 0u);
}

// Mended: a line of any length was read into memory whole. A line longer
// than any layout can use fails the load, naming the file and the line.
TEST(SingleFrame, ALineLongerThanAnyLayoutFailsTheLoad) {
  ScratchDir dir("single-long-line");
  dir.write("long.rwl", "GAP1    1701   100   120   130   999\n" + std::string(kMaxLineLength + 1, '1') + "\n");
  const SingleResult r = runSingle({"long.rwl", "1", "", "q"});
  EXPECT_EQ(r.status, kExitAbnormal);
  EXPECT_NE(r.out.find("==> \n File long.rwl, line 2: the line is longer than 65536 characters, more than any "
                       "layout can use; the file is read no further.\n"
                       "\n Input data not read in successfully\n"),
            std::string::npos)
      << r.out.substr(0, 2000);
  EXPECT_NE(r.out.find(kRetryPrompt), std::string::npos);
}

// Mended: a title line holding terminal escape sequences, and the bytes of
// a binary file quoted in the load's messages, reached the terminal raw:
// they set its title and turned its text red. The console shows them as
// "?"; the output files keep the title as read.
TEST(SingleFrame, ControlBytesOfAFileReachTheConsoleAsQuestionMarks) {
  ScratchDir dir("single-escapes");
  const std::string title = "\x1b]0;owned\x07\x1b[31mRED TITLE";
  testing::copyTestData(dir, "nm046.rwl");
  dir.write("title.rwl", title + "\n" + dir.read("nm046.rwl"));
  SingleResult r = runSingle({"title.rwl", "1", "/"});
  EXPECT_EQ(r.status, kExitUserStop);
  EXPECT_TRUE(testing::onlyPrintable(r.out));
  EXPECT_NE(r.out.find("\n ?]0;owned??[31mRED TITLE\n"), std::string::npos);
  EXPECT_NE(r.out.find(" Total series read in:            8  1681  1969   289\n"), std::string::npos);

  std::string binary;
  for (int k = 0; k < 2048; ++k) binary.push_back(static_cast<char>((k * 37 + k / 256) % 256));
  dir.write("binary.rwl", binary);
  for (const char* format : {"1", "2", "3", "4"}) {
    r = runSingle({"binary.rwl", format, "0", "1", "", "", "q"});
    EXPECT_TRUE(testing::onlyPrintable(r.out)) << format;
    EXPECT_TRUE(testing::onlyPrintable(r.err)) << format;
  }
}

TEST(SingleFrame, FailedLoadOffersTryAgainOrQuit) {
  ScratchDir dir("single-retry");
  dir.write("junk.rwl", junkFile());
  testing::copyTestData(dir, "nm046.rwl");
  const std::vector<std::string> failedLoad = {"junk.rwl", "1", ""};  // name, format, the loader's pause

  // "t": the name prompt again; the next file loads and is counted once.
  std::vector<std::string> again = failedLoad;
  again.insert(again.end(), {"t", "nm046.rwl", "1", "/"});
  SingleResult r = runSingle(again);
  EXPECT_EQ(r.status, kExitUserStop);
  EXPECT_NE(r.out.find("Proceed!\n" + kRetryPrompt + "\n" + kNameFieldPrompt), std::string::npos);
  EXPECT_EQ(countOf(r.out, " Total series read in:            8  1681  1969   289\n"), 1u);
  EXPECT_EQ(r.answersLeft, 0u);
  // Each attempt has its report, headed by its data file.
  EXPECT_EQ(dir.read("junk_out_vTolvenards_2019.txt"),
            "\n THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE\n"
            "\n DATA FILE TO PROCESS: junk.rwl" + std::string(42, ' ') + "\n");
  EXPECT_EQ(dir.read("nm046_out_vTolvenards_2019.txt")
                .rfind("\n THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE\n"
                       "\n DATA FILE TO PROCESS: nm046.rwl" + std::string(41, ' ') + "\n"
                       "\n                                 NS   IFY   ILY   NYR\n"
                       " TOTAL SERIES READ IN:            8  1681  1969   289",
                       0),
            0u);

  // Any other answer, an empty one included, gives up: an abnormal end.
  for (const char* answer : {"", "q", "/"}) {
    std::vector<std::string> quit = failedLoad;
    quit.push_back(answer);
    r = runSingle(quit);
    EXPECT_EQ(r.status, kExitAbnormal) << answer;
    EXPECT_TRUE(r.out.ends_with(kRetryPrompt + "\n Program Terminating\n")) << answer;
  }

  // Chosen: quitting the format menu loads nothing, which is a failed load.
  r = runSingle({"nm046.rwl", "q", "t", "nm046.rwl", "1", "/"});
  EXPECT_EQ(r.status, kExitUserStop);
  EXPECT_EQ(countOf(r.out, kRetryPrompt), 1u);
  EXPECT_EQ(countOf(r.out, " Total series read in:"), 1u);

  // Mended: after a load that failed with one series read, quitting the
  // format menu kept that series' count over columns cleared to missing
  // values, and the gap test ended the run on them.
  dir.write("broken.rwl",
            "OK1     1701   100   120   130   999\n"
            "OK2     1701   100   200   130\n"
            "not a data line\n");
  r = runSingle({"broken.rwl", "1", "", "t", "nm046.rwl", "q", "/"});
  EXPECT_EQ(r.status, kExitAbnormal);
  EXPECT_EQ(countOf(r.out, kRetryPrompt), 2u);
  EXPECT_EQ(r.out.find("missing (negative) values"), std::string::npos);
}

// Negative values end the run, also when the load failed after storing
// the series that holds them; the abnormal end is told by the status, also
// when the console input ends at its last pause.
TEST(SingleFrame, NegativeValuesEndTheRunAbnormally) {
  ScratchDir dir("single-gaps");
  dir.write("gap.rwl", "GAP1    1701   100    -5   130   999\n");
  dir.write("gapjunk.rwl", kGapThenJunk);
  const std::string ending =
      "\n Regardless of the warning, test for missing data flags:\n"
      " Series GAP1     has   1 missing (negative) values\n"
      "\n Missing (negative) values encountered:         1\n"
      " Run the data set through Kelsor to fill the gaps and save the data.\n"
      "\n Abnormal termination of Tolvenards_Version Tolvenards_2019\n"
      "\n Hit RETURN to Quit";
  for (const auto& answers : std::vector<std::vector<std::string>>{
           {"gap.rwl", "1", ""}, {"gap.rwl", "1"}, {"gapjunk.rwl", "1", "", ""}}) {
    const SingleResult r = runSingle(answers);
    EXPECT_EQ(r.status, kExitAbnormal) << answers[0];
    EXPECT_TRUE(r.out.ends_with(ending)) << answers[0];
    EXPECT_EQ(r.out.find("[T]ry again"), std::string::npos) << answers[0];
    EXPECT_EQ(r.answersLeft, 0u) << answers[0];
  }
}

// The questions have no defaults; an answer they cannot take asks again,
// without loading the file again.
TEST(SingleFrame, IndexModeAndPowerQuestions) {
  ScratchDir dir("single-index");
  testing::copyTestData(dir, "nm046.rwl");
  const std::string indexPrompt = "\n Compute Indices by [R]atios or residual[S]      ==> ";
  const std::string powerPrompt = "\n Power transform data? [T]rue or [F]alse         ==> ";
  const std::string error = "\n Error reading input [R] or [S]. Try again or enter / to exit\n";
  const std::string ratios = "\n TREE-RING INDICES ARE CALCULATED AS RATIOS OF EXPECTED GROWTH\n";
  const std::string residuals = "\n TREE-RING INDICES ARE CALCULATED AS RESIDUALS FROM EXPECTED GROWTH\n";
  const struct {
    std::vector<std::string> answers;  // after the name and the format
    std::size_t indexQuestions, powerQuestions;
    std::string reportTail;  // the report's last lines before the statistics
  } cases[] = {
      {{"", "x", "R"}, 3, 0, ratios},
      {{"r"}, 1, 0, ratios},
      {{"s", ""}, 1, 1, residuals},
      {{"S", "t"}, 1, 1, residuals},
      {{"s", "F"}, 1, 1, residuals},
  };
  for (const auto& c : cases) {
    std::vector<std::string> answers = {"nm046.rwl", "1"};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    answers.push_back("/");  // at the series-processing menu
    const SingleResult r = runSingle(answers);
    const std::string what = c.answers.front();
    EXPECT_EQ(r.status, kExitUserStop) << what;
    EXPECT_EQ(countOf(r.out, indexPrompt), c.indexQuestions) << what;
    EXPECT_EQ(countOf(r.out, error), c.indexQuestions - 1) << what;
    EXPECT_EQ(countOf(r.out, powerPrompt), c.powerQuestions) << what;
    EXPECT_EQ(countOf(r.out, "Input Data Format Menu"), 1u) << what;
    EXPECT_EQ(countOf(r.out, " Total series read in:"), 1u) << what;
    const std::string report = dir.read("nm046_out_vTolvenards_2019.txt");
    EXPECT_NE(report.find("TOTAL YEARS\n" + c.reportTail + "\n ORIGINAL DATA SET"),
              std::string::npos)
        << what << report;
    EXPECT_EQ(report.find("ADAPTIVE POWER"), std::string::npos) << what;  // no power line at this point
  }

  SingleResult r = runSingle({"nm046.rwl", "1", "/"});
  EXPECT_EQ(r.status, kExitUserStop);
  EXPECT_TRUE(r.out.ends_with(indexPrompt + "\n Program Terminating\n"));

  // End of input stops the run as at every prompt; the file is not loaded again.
  r = runSingle({"nm046.rwl", "1", "s"});
  EXPECT_EQ(r.status, kExitInputEnded);
  EXPECT_TRUE(r.out.ends_with(powerPrompt));
  EXPECT_EQ(countOf(r.out, "Input Data Format Menu"), 1u);
}

}  // namespace
}  // namespace tolv
