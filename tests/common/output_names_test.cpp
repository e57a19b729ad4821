#include "common/output_names.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text_helpers.h"
#include "support/scratch_dir.h"

namespace tolv {
namespace {

// Names as the dialogue holds them: 50-character fields, blank padded.
std::string field(const std::string& name) { return fixedField(name, 50); }

const std::string kForty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";

// Every name a data set's outputs get from the rule in this module.
std::vector<std::string> outputNames(const std::string& dataFile) {
  const std::string base = dataFileBase(field(dataFile));
  return {reportFileName(base, "TolvenardsBatch"), reportFileName(base, "Tolvenards_2019"),
          chronologyColumnFileName(base), chronologyTucsonFileName(base), spectraFileName(base)};
}

// The base is the name without the extension of its own file name; every
// output is the base and its suffix, blanks kept.
TEST(OutputNames, EveryOutputIsTheBaseWithoutTheLastExtensionAndItsSuffix) {
  const struct {
    std::string dataFile;
    std::string base;
  } cases[] = {
      {"site.rwl", "site"},
      {"site1", "site1"},
      {"ab.c.rwl", "ab.c"},
      {"my data.rwl", "my data"},
      {"my site.old.rwl", "my site.old"},
      {" x.rwl", " x"},                       // a leading blank stays
      {".rwl", ".rwl"},                       // a "." that begins the file name starts no extension
      {".hidden.rwl", ".hidden"},
      {kForty + "EFGHI", kForty + "EFGHI"},   // long names are not cut
      {kForty + "EFGHIJ.rwl", kForty + "EFGHIJ"},
      // A folder in front stays, so the outputs go beside the data file;
      // its dots start no extension.
      {"../data/site.rwl", "../data/site"},
      {"./site.rwl", "./site"},
      {"data.v2/site", "data.v2/site"},
      {"data.v2/.rwl", "data.v2/.rwl"},
      {"my data/my site.rwl", "my data/my site"},
      {"/abs/path.d/x.y.rwl", "/abs/path.d/x.y"},
  };
  for (const auto& c : cases) {
    const std::string name = field(c.dataFile);
    EXPECT_EQ(dataFileBase(name), c.base) << c.dataFile;
    EXPECT_EQ(dataFileBaseLength(name), static_cast<int>(c.base.size())) << c.dataFile;
    const std::vector<std::string> names = outputNames(c.dataFile);
    EXPECT_EQ(names[0], c.base + "_out_vTolvenardsBatch.txt") << c.dataFile;
    EXPECT_EQ(names[1], c.base + "_out_vTolvenards_2019.txt") << c.dataFile;
    EXPECT_EQ(names[2], c.base + "_crns_col.txt") << c.dataFile;
    EXPECT_EQ(names[3], c.base + "_crns_tuc.txt") << c.dataFile;
    EXPECT_EQ(names[4], c.base + "_spectra.txt") << c.dataFile;
  }
}

// Mended: these names shared outputs, each data set replacing the other's
// files: the base ended at the first "." (ab.c / ab.d), the spectra base at
// the first blank and after 40 characters, the report lost its blanks.
TEST(OutputNames, DifferentNamesThatSharedOutputsNoLongerDo) {
  const std::vector<std::string> names = {
      "my data.rwl", "my other.rwl", "mydata.rwl", "my.rwl", "ab.c.rwl", "ab.d.rwl", "ab.rwl",
      kForty + "EFGHI", kForty + "EFGHJ", "x/my data.rwl", "x/mydata.rwl", "site.v1.rwl", "site.v2.rwl",
  };
  std::set<std::string> seen;
  for (const std::string& dataFile : names) {
    for (const std::string& output : outputNames(dataFile)) {
      EXPECT_TRUE(seen.insert(output).second) << output << " of " << dataFile << " is another name's too";
    }
  }
}

// Names that differ only in their extension, or in having one, share a
// base and so every output; a run gives the later data set another base
// (RunOutputBases, below).
TEST(OutputNames, NamesDifferingOnlyInTheirExtensionShareTheBase) {
  for (const char* other : {"site.crn", "site", "site.rwl   "}) {
    EXPECT_EQ(outputNames("site.rwl"), outputNames(other)) << other;
  }
}

// The bases a run gives its data sets in list order: a base that names an
// earlier data set's outputs by name (the same base once "." and ".." are
// resolved; names cut to the same 50 characters) becomes the first of
// base_2, base_3, ... that names none.
TEST(RunOutputBases, ALaterDataSetWhoseBaseIsTakenGetsTheFirstFreeNumberedBase) {
  testing::ScratchDir dir("output-bases");
  const std::string stem(46, 's');
  const struct {
    std::vector<std::string> list;
    std::vector<std::string> bases;
  } cases[] = {
      {{"a.rwl", "b.rwl", "a/b.rwl"}, {"a", "b", "a/b"}},
      {{"a.rwl", "a.crn", "a", "a.rwl"}, {"a", "a_2", "a_3", "a_4"}},
      {{"a.rwl", "a.crn", "a_2.rwl"}, {"a", "a_2", "a_2_2"}},
      {{"a_2.rwl", "a.rwl", "a.crn"}, {"a_2", "a", "a_3"}},
      {{"a.rwl", "./a.crn", "sub/../a.rwl", "./sub/.././a"}, {"a", "./a_2", "sub/../a_3", "./sub/.././a_4"}},
      {{stem + ".rwlA", stem + ".rwlB"}, {stem, stem + "_2"}},
  };
  for (const auto& c : cases) {
    RunOutputBases bases("TolvenardsBatch");
    for (std::size_t k = 0; k < c.list.size(); ++k) {
      const RunOutputBases::Choice choice = bases.claim(field(c.list[k]), static_cast<int>(k) + 1);
      EXPECT_EQ(choice.base, c.bases[k]) << c.list[k];
      EXPECT_EQ(choice.ownBase, dataFileBase(field(c.list[k]))) << c.list[k];
    }
  }
  RunOutputBases bases("TolvenardsBatch");
  bases.claim(field("a.rwl"), 1);
  bases.claim(field("b.rwl"), 2);
  const RunOutputBases::Choice clash = bases.claim(field("a.crn"), 3);
  EXPECT_EQ(clash.clashingDataSet, 1);
  EXPECT_EQ(clash.clashingDataFile, "a.rwl");
  EXPECT_EQ(bases.claim(field("c.rwl"), 4).clashingDataSet, 0);
}

// The file system says when two names are one place: another spelling of
// a folder (here a link to it), and a file system that ignores letter
// case (here a link "A_..." to the report "a_..." stands in for one).
// The earlier data set's report has been written by then.
TEST(RunOutputBases, BasesThatNameTheSameFilesClashAsTheFileSystemSays) {
  namespace fs = std::filesystem;
  testing::ScratchDir dir("output-bases-identity");
  fs::create_directory("data");
  fs::create_directory_symlink("data", "link");
  RunOutputBases bases("TolvenardsBatch");
  EXPECT_EQ(bases.claim(field("data/a.rwl"), 1).base, "data/a");
  dir.write("data/a_out_vTolvenardsBatch.txt", "report of data set 1\n");
  const RunOutputBases::Choice linked = bases.claim(field("link/a.rwl"), 2);
  EXPECT_EQ(linked.base, "link/a_2");
  EXPECT_EQ(linked.clashingDataSet, 1);

  EXPECT_EQ(bases.claim(field("a.rwl"), 3).base, "a");
  dir.write("a_out_vTolvenardsBatch.txt", "report of data set 3\n");
  EXPECT_EQ(bases.claim(field("B.rwl"), 4).base, "B");  // letter case counts where the file system says so
  fs::create_symlink("a_out_vTolvenardsBatch.txt", "A_out_vTolvenardsBatch.txt");
  const RunOutputBases::Choice folded = bases.claim(field("A.rwl"), 5);
  EXPECT_EQ(folded.base, "A_2");
  EXPECT_EQ(folded.clashingDataSet, 3);
}

}  // namespace
}  // namespace tolv
