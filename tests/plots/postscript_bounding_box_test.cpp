#include "plots/postscript_bounding_box.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/scratch_dir.h"

namespace tolv {
namespace {

using testing::ScratchDir;

// The start of a file as PLplot's psc device leaves it: the box written
// over its blank line and part of the "%" line after it.
std::string psFile(const std::string& box, const std::string& body) {
  const std::string boxLine = "%%BoundingBox: " + box;
  const std::size_t region = std::string("%%BoundingBox:         \n").size() + 28;
  return "%!PS-Adobe-2.0 EPSF-2.0\n" + boxLine + "\n" + std::string(region - boxLine.size() - 2, '%') + "\n" +
         "%%Title: PLplot Graph\n" + body + "%%EOF\n";
}

const std::string kBody =
    "0 @hoffset\n"
    "0 @voffset\n"
    "@SetPlot\n"
    "375 1212 M 2760 1212 D Z\n"
    "330 2786 M 420 2786 D gsave 60 920 2939 920 2939 3079 60 3079 CL\n"
    " 1567 2974 M\n"
    "(Original Vs. Running RBAR Stabilized Standard Indices) show\n"
    " gsave 60 900 2939 900 2939 3079 60 3079 CL\n";

TEST(PostScriptBoundingBox, IsCutToTheRectanglesTheTextsAreClippedTo) {
  ScratchDir dir("ps-bounding-box");
  struct Case {
    std::string body;
    std::string box;
    std::string fitted;
  };
  const Case cases[] = {
      // A long title's guess past both sides of the page: the union of the
      // clips, 12..588 by 180..616 points (fifths of a point, the upper
      // corner a point further).
      {kBody, "-40 166 667 626", "12 180 588 616"},
      // Inside already, or only partly outside: only the outside sides move.
      {kBody, "20 190 570 600", "20 190 570 600"},
      {kBody, "20 190 601 600", "20 190 588 600"},
      // The device's offsets count.
      {"32 @hoffset\n32 @voffset\n" + kBody.substr(22), "-40 166 667 700", "44 212 620 648"},
      // Nothing clipped: the device's box stays.
      {"0 @hoffset\n375 1212 M 2760 1212 D Z\n", "-40 166 667 626", "-40 166 667 626"},
  };
  for (const Case& c : cases) {
    const std::string before = psFile(c.box, c.body);
    dir.write("plot.ps", before);
    ASSERT_TRUE(fitPostScriptBoundingBox((dir.path() / "plot.ps").string())) << c.box;
    const std::string after = dir.read("plot.ps");
    std::istringstream lines(after);
    std::string first, box, fill;
    std::getline(lines, first);
    std::getline(lines, box);
    std::getline(lines, fill);
    EXPECT_EQ(box, "%%BoundingBox: " + c.fitted) << c.box;
    // Only the box's line and the "%" line after it change, together as long.
    EXPECT_EQ(fill.find_first_not_of('%'), std::string::npos) << c.box;
    ASSERT_EQ(after.size(), before.size()) << c.box;
    const std::size_t rest = first.size() + box.size() + fill.size() + 3;
    EXPECT_EQ(after.substr(rest), before.substr(rest)) << c.box;
  }
}

TEST(PostScriptBoundingBox, LeavesAFileItDoesNotKnowAndSaysSo) {
  ScratchDir dir("ps-bounding-box-foreign");
  EXPECT_FALSE(fitPostScriptBoundingBox((dir.path() / "missing.ps").string()));
  for (const std::string& text :
       {std::string("%!PS-Adobe-3.0\n%%BoundingBox: 0 0 10 10\n%%%\n"), std::string("%!PS-Adobe-2.0 EPSF-2.0\n%%Title: x\n"),
        std::string("%!PS-Adobe-2.0 EPSF-2.0\n%%BoundingBox: a b c d\n%%%\n"), std::string()}) {
    dir.write("other.ps", text);
    EXPECT_FALSE(fitPostScriptBoundingBox((dir.path() / "other.ps").string())) << text;
    EXPECT_EQ(dir.read("other.ps"), text);
  }
}

}  // namespace
}  // namespace tolv
