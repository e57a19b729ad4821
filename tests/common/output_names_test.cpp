#include "common/output_names.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text_helpers.h"

namespace tolv {
namespace {

// Names as the dialogue holds them: 50-character fields, blank padded.
std::string field(const std::string& name) { return fixedField(name, 50); }

const std::string kForty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";

// Every name a data set's outputs get from the rule in this module.
std::vector<std::string> outputNames(const std::string& dataFile) {
  const std::string name = field(dataFile);
  return {reportFileName(name, "TolvenardsBatch"), reportFileName(name, "Tolvenards_2019"),
          chronologyColumnFileName(name), chronologyTucsonFileName(name), spectraFileName(name)};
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
    EXPECT_EQ(reportFileName(name, "Tolvenards_2019"), c.base + "_out_vTolvenards_2019.txt") << c.dataFile;
    EXPECT_EQ(reportFileName(name, "TolvenardsBatch"), c.base + "_out_vTolvenardsBatch.txt") << c.dataFile;
    EXPECT_EQ(chronologyColumnFileName(name), c.base + "_crns_col.txt") << c.dataFile;
    EXPECT_EQ(chronologyTucsonFileName(name), c.base + "_crns_tuc.txt") << c.dataFile;
    EXPECT_EQ(spectraFileName(name), c.base + "_spectra.txt") << c.dataFile;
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

// What still collides: names that differ only in their extension, or in
// having one, share a base and so every output.
TEST(OutputNames, NamesDifferingOnlyInTheirExtensionShareTheBase) {
  for (const char* other : {"site.crn", "site", "site.rwl   "}) {
    EXPECT_EQ(outputNames("site.rwl"), outputNames(other)) << other;
  }
}

}  // namespace
}  // namespace tolv
