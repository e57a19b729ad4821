#include "common/output_names.h"

#include <string>

#include <gtest/gtest.h>

#include "common/text_helpers.h"

namespace tolv {
namespace {

// Names as the dialogue holds them: 50-character fields, blank padded.
std::string field(const std::string& name) { return fixedField(name, 50); }

TEST(OutputNames, ChronologyFilesKeepTheBaseUpToTheFirstDotBlanksIncluded) {
  const struct {
    const char* dataFile;
    const char* column;
    const char* tucson;
  } cases[] = {
      {"my site.old.rwl", "my site_crns_col.txt", "my site_crns_tuc.txt"},
      {"ab.c.rwl", "ab_crns_col.txt", "ab_crns_tuc.txt"},
      {"site1", "site1_crns_col.txt", "site1_crns_tuc.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(chronologyColumnFileName(field(c.dataFile)), c.column);
    EXPECT_EQ(chronologyTucsonFileName(field(c.dataFile)), c.tucson);
  }
}

TEST(OutputNames, TheSpectraBaseEndsAtTheFirstBlankOrDotWithinFortyCharacters) {
  const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  const struct {
    std::string dataFile;
    std::string spectra;
  } cases[] = {
      {"my site.old.rwl", "my_spectra.txt"},
      {"my data.rwl", "my_spectra.txt"},
      {"ab.c.rwl", "ab_spectra.txt"},
      {"site1", "site1_spectra.txt"},
      {forty + "EFGHI", forty + "_spectra.txt"},      // 45 characters without blank or dot
      {forty + ".rwl", forty + "_spectra.txt"},       // the dot is the 41st character
      {" x.rwl", "_spectra.txt"},                     // a leading blank ends the base at once
  };
  for (const auto& c : cases) EXPECT_EQ(spectraFileName(field(c.dataFile)), c.spectra) << c.dataFile;
}

// Mended: the base was cut at the first "." of the whole name, so names
// with a folder ("../data/site.rwl") all got the same empty base and each
// data set's outputs overwrote the one before. The folder is kept, so the
// outputs go beside the data file; names without a folder are unchanged.
TEST(OutputNames, AFolderInFrontStaysAndTheBaseComesFromTheFileName) {
  const struct {
    const char* dataFile;
    const char* base;
    const char* spectra;
  } cases[] = {
      {"../data/site.rwl", "../data/site", "../data/site_spectra.txt"},
      {"./site.rwl", "./site", "./site_spectra.txt"},
      {"data.v2/site", "data.v2/site", "data.v2/site_spectra.txt"},
      {"my data/my site.rwl", "my data/my site", "my data/my_spectra.txt"},
      {"/abs/path.d/x.y.rwl", "/abs/path.d/x", "/abs/path.d/x_spectra.txt"},
      {"site.rwl", "site", "site_spectra.txt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dataFileBase(field(c.dataFile)), c.base) << c.dataFile;
    EXPECT_EQ(chronologyColumnFileName(field(c.dataFile)), std::string(c.base) + "_crns_col.txt") << c.dataFile;
    EXPECT_EQ(spectraFileName(field(c.dataFile)), c.spectra) << c.dataFile;
  }
}

}  // namespace
}  // namespace tolv
