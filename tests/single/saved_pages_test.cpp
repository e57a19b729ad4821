// Every screen of whole runs of both programs, saved as PostScript from
// its plot menu, as a user saves the figures of a report: the axis
// titles stand clear of the tick labels, as Ghostscript draws the page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "batch/batch_program.h"
#include "plots/eps_file.h"
#include "plots/plplot_plotter.h"
#include "run/dialogue_fixture.h"
#include "single/single_program.h"
#include "support/cued_console.h"
#include "support/scratch_dir.h"
#include "support/x_display_session.h"

namespace tolv {
namespace {

using testing::CuedConsole;
using testing::TextOutline;

enum class Program { kBatch, kSingle };

// The programs with limits that hold nm046 and gp (58 series over 421
// years), set up in a moment.
ProgramProfile profileOf(Program program) {
  ProgramProfile p = program == Program::kBatch ? batchProfile() : singleProfile();
  p.limits = BuildLimits{.maxYears = 600, .maxSeries = 64};
  return p;
}

// The device with its font taken for one that takes no room: every
// title stands at pllab's place, as before titles were moved.
class TitlesAtPllabsPlaces final : public ForwardingPlotter {
 public:
  using ForwardingPlotter::ForwardingPlotter;
  DeviceFont textFont() const override { return {}; }
};

// The run of `program` on `dataFile` (in the current folder), every
// plot saved as "<prefix>NNN.ps"; the pages' names in order.
std::vector<std::string> saveEveryScreen(Program program, const std::string& dataFile, Plotter& plotter,
                                         const std::string& prefix) {
  std::vector<CuedConsole::Answer> answers;
  if (program == Program::kBatch) {
    answers = {{"list file name", "run.lst"}};
  } else {
    // Residuals of power-transformed series, as the batch program's defaults.
    answers = {{"Enter data file name", dataFile},
               {"Enter a value between", "1"},
               {"Compute Indices by", "s"},
               {"Power transform data?", "t"}};
  }
  CuedConsole console(std::move(answers));
  console.savePlotsAs(prefix);
  const ProgramProfile profile = profileOf(program);
  PlotSession session{plotter, console, profile, &testing::noWindow};
  const int status =
      program == Program::kBatch ? runBatchProgram(session, 1) : runSingleProgram(session, 1);
  EXPECT_EQ(status, 0) << prefix << console.errors();
  EXPECT_EQ(console.answersLeft(), 0u) << prefix;
  std::vector<std::string> pages;
  for (std::size_t k = 1; k <= console.plotsSaved(); ++k) pages.push_back(fmt::format("{}{:03}.ps", prefix, k));
  return pages;
}

bool isTickLabel(const std::string& text) {
  std::size_t k = text.starts_with("-") ? 1 : 0;
  const std::size_t digits = k;
  while (k < text.size() && (std::isdigit(static_cast<unsigned char>(text[k])) != 0 || text[k] == '.')) ++k;
  return k == text.size() && k > digits;
}

// The texts of a page that are no tick label: the axis titles, the
// title and legends over the frame and the power-of-ten notes.
struct PageTexts {
  std::vector<TextOutline> labels, others;
};

PageTexts pageTexts(const std::filesystem::path& page) {
  PageTexts texts;
  const std::optional<std::vector<TextOutline>> outlines = testing::epsTextOutlines(page);
  EXPECT_TRUE(outlines.has_value()) << page;
  if (!outlines) return texts;
  for (const TextOutline& t : *outlines) {
    if (isTickLabel(t.text)) {
      texts.labels.push_back(t);
    } else if (t.text.find_first_not_of(' ') != std::string::npos) {
      texts.others.push_back(t);
    }
  }
  return texts;
}

// The blank between a title and the row of tick labels above it (an x
// axis's title, `across` false) or the column of them right of it (a y
// axis's title); nullopt when there is none there.
std::optional<double> gapToLabels(const TextOutline& title, const std::vector<TextOutline>& labels, bool across) {
  std::optional<double> narrowest;
  for (const TextOutline& label : labels) {
    const double gap = across ? label.left - title.right : label.bottom - title.top;
    const bool beyond = across ? label.right > title.right : label.top > title.top;
    if (beyond && (!narrowest || gap < *narrowest)) narrowest = gap;
  }
  return narrowest;
}

struct DataSetRun {
  Program program;
  const char* dataFile;
};

TEST(SavedPages, NoAxisTitleMeetsATickLabelOnAnyScreenOfEitherProgram) {
  if (!testing::programOnPath("gs")) GTEST_SKIP() << "Ghostscript (gs) is not installed";
  testing::ScopedDisplay noDisplay(nullptr);
  int movedTitles = 0;
  for (const DataSetRun& run : {DataSetRun{Program::kBatch, "nm046.rwl"}, DataSetRun{Program::kSingle, "nm046.rwl"},
                                DataSetRun{Program::kBatch, "gp.rwl"}, DataSetRun{Program::kSingle, "gp.rwl"}}) {
    const std::string name = std::string(run.program == Program::kBatch ? "batch " : "single ") + run.dataFile;
    testing::ScratchDir dir("saved-pages");
    testing::copyTestData(dir, run.dataFile);
    dir.write("run.lst", std::string(run.dataFile) + "\n");
    PlplotPlotter device;
    const std::vector<std::string> pages = saveEveryScreen(run.program, run.dataFile, device, "page");
    TitlesAtPllabsPlaces atPllab(device);
    const std::vector<std::string> before = saveEveryScreen(run.program, run.dataFile, atPllab, "pllab");
    ASSERT_GE(pages.size(), 20u) << name;
    ASSERT_EQ(pages.size(), before.size()) << name;

    for (std::size_t k = 0; k < pages.size(); ++k) {
      const std::string page = name + " " + pages[k];
      const PageTexts texts = pageTexts(pages[k]);
      const PageTexts atPllab = pageTexts(before[k]);
      ASSERT_FALSE(texts.labels.empty()) << page;
      ASSERT_EQ(texts.others.size(), atPllab.others.size()) << page;
      const std::optional<testing::BoundingBox> box = testing::epsBoundingBox(pages[k]);
      ASSERT_TRUE(box.has_value()) << page;
      for (std::size_t t = 0; t < texts.others.size(); ++t) {
        const TextOutline& text = texts.others[t];
        for (const TextOutline& label : texts.labels) {
          EXPECT_FALSE(text.meets(label)) << page << ": \"" << text.text << "\" over " << label.text;
        }
        EXPECT_GE(text.left, box->llx - 1.0) << page << ": " << text.text;
        EXPECT_LE(text.right, box->urx + 1.0) << page << ": " << text.text;
        EXPECT_GE(text.bottom, box->lly - 1.0) << page << ": " << text.text;
        // A title that moved from pllab's place had no visible gap (half
        // the labels' height) to its labels there, and has one now.
        const TextOutline& there = atPllab.others[t];
        ASSERT_EQ(text.text, there.text) << page;
        if (text.left == there.left && text.bottom == there.bottom) continue;
        ++movedTitles;
        // A y axis's title moves left, an x axis's down.
        const bool across = text.left != there.left;
        const std::optional<double> gap = gapToLabels(text, texts.labels, across);
        const std::optional<double> gapThere = gapToLabels(there, atPllab.labels, across);
        ASSERT_TRUE(gap.has_value() && gapThere.has_value()) << page << ": " << text.text;
        const TextOutline& label = texts.labels.front();
        EXPECT_LT(*gapThere, 0.5 * (label.top - label.bottom)) << page << ": " << text.text << " moved with room";
        EXPECT_GT(*gap, *gapThere) << page << ": " << text.text;
      }
    }
  }
  // nm046's RBAR screens on the batch program's page; on the single-file
  // program's every x axis's title, which stood a point under the labels.
  EXPECT_GT(movedTitles, 0);
}

}  // namespace
}  // namespace tolv
