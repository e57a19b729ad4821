#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolv {

// Every output file of a data set is named from the base of its data-file
// name: the report, the censored data, the engine's series, RBAR and
// regional-curve files, the chronology files and the spectra. One rule for
// all of them, so that two data-file names share an output name only when
// they share a base:
//
//   base = the name without trailing blanks and without the extension of
//          its own file name (from the last "." on, unless that "." begins
//          the file name); blanks inside stay.
//
// "site.rwl" gives "site", "ab.c.rwl" "ab.c", "my data.rwl" "my data",
// ".rwl" ".rwl", "../data/site.rwl" "../data/site". Names that differ
// only in their extension ("site.rwl", "site.crn", "site") share a base;
// a run gives the later of two such data sets a distinct one
// (RunOutputBases, below).
//
// Mended: the base ended at the first "." ("ab.c.rwl" and "ab.d.rwl" both
// gave "ab"), the spectra base also at the first blank and after 40
// characters ("my data.rwl" and "my other.rwl" both gave "my_spectra.txt"),
// and the report name lost its blanks ("my data.rwl" and "mydata.rwl"
// shared a report), so one data set's outputs replaced another's.

// Where the file's own name starts in a path: after its last "/" (0
// when it has none). A folder in front of a data-file name stays in front
// of every output name, so the outputs go beside the data file.
std::size_t fileNameStart(std::string_view path);

// Length of the base of a data-file name (see above).
int dataFileBaseLength(std::string_view dataFileName);

// The base itself (the first dataFileBaseLength characters).
std::string dataFileBase(std::string_view dataFileName);

// The names below take a data set's output base: its data-file name's own
// base, or the distinct one a run gives it (RunOutputBases).

// The report: the base, "_out_v", the program's version tag and ".txt".
std::string reportFileName(std::string_view base, std::string_view versionTag);

// The chronology files: the base followed by "_crns_col.txt" (the column
// table) or "_crns_tuc.txt" (the Tucson chronologies).
std::string chronologyColumnFileName(std::string_view base);
std::string chronologyTucsonFileName(std::string_view base);

// The spectra of the chronologies: the base followed by "_spectra.txt".
std::string spectraFileName(std::string_view base);

// The output bases of the data sets of one run, so that no data set's
// outputs replace those of an earlier one.
//
// Mended: a list naming "a.rwl" and then "a.crn" (or two names that differ
// only after their 50th character, or only in letter case on a file system
// that ignores it) wrote the second data set's outputs over the first's
// without a word. A data set whose own base names the outputs of an
// earlier data set of the run gets the first of base_2, base_3, ... that
// names none; the outputs of earlier runs are replaced as ever.
class RunOutputBases {
 public:
  explicit RunOutputBases(std::string_view versionTag) : versionTag_(versionTag) {}

  struct Choice {
    std::string base;              // of the data set's outputs
    std::string ownBase;           // of its data-file name
    int clashingDataSet = 0;       // 0, or the earlier data set whose outputs ownBase names
    std::string clashingDataFile;  // that data set's file name
  };

  // The output base of data set `dataSetNumber`, read from `dataFileName`;
  // remembered for the data sets after it.
  Choice claim(std::string_view dataFileName, int dataSetNumber);

 private:
  struct Claimed {
    std::string base;
    std::string report;  // the first file a data set writes: there when a later one is named
    int dataSet = 0;
    std::string dataFileName;
  };

  // The earlier data set whose outputs `base` names, if any.
  const Claimed* clashOf(const std::string& base) const;

  std::string versionTag_;
  std::vector<Claimed> claimed_;
};

}  // namespace tolv
