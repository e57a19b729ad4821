#pragma once

#include <span>
#include <vector>

#include "common/build_limits.h"
#include "common/console.h"
#include "common/program_profile.h"
#include "common/series_set.h"
#include "common/text_file.h"
#include "series/column_readers.h"
#include "series/dathlp.h"
#include "series/load_support.h"
#include "series/tucson.h"

namespace tolv {

// Loading one data set into a SeriesSet: the Input Data Format Menu, the
// header-line question and the readers of the four input layouts (Tucson
// ring widths, Tucson chronologies -- both through trrw, which also reads
// the format-header series -- Single Column and Multiple Columns).

// The two dialogues of the Input Data Format Menu.
enum class LoadMenu {
  kBatch,   // first character of the answer; blank = ring widths; a letter ends the program
  kSingle,  // free-form integer; a word (Q) returns without loading anything
};

// loaddat's status.
inline constexpr int kLoadOk = 0;
inline constexpr int kLoadFailed = 1;  // the data could not be read (or exceed the storage)

// Choice 0 of the menu: the format help, which may page through the data
// file and leaves it rewound.
using FormatHelp = void (*)(Console& console, TextInput& data);

struct LoadOptions {
  LoadMenu menu = LoadMenu::kBatch;
  BuildLimits limits;               // storage of the SeriesSet and the one-series buffer
  FormatHelp formatHelp = dathlp;   // nullptr: choice 0 shows the menu again
};

// The menu variant and limits of a program.
LoadOptions loadOptionsFor(const ProgramProfile& profile, FormatHelp formatHelp = dathlp);

// Owns the readers' working storage (sized once from the limits), so that
// loading one data set after another allocates nothing per data set.
class DataSetLoader {
 public:
  explicit DataSetLoader(const LoadOptions& options);
  DataSetLoader(const DataSetLoader&) = delete;
  DataSetLoader& operator=(const DataSetLoader&) = delete;

  // Shows the menu, reads the data file from where it stands into `set`
  // (values from row 0 of each column, ids, count, year table with its
  // summary row, titles for the Tucson layouts) and returns kLoadOk or
  // kLoadFailed. The values matrix grows to hold each series, with
  // kMissingValue in what it adds; rows past each series within its
  // earlier shape are left as the caller put them (the programs empty the
  // matrix before a load).
  // An answer the dialogue cannot take ends the program: ProgramStop. A
  // line of the file longer than any layout can use fails the load.
  int loaddat(Console& console, TextInput& data, SeriesSet& set);

  const LoadOptions& options() const { return options_; }

 private:
  // The menu and the reading of the layout chosen.
  int chooseAndRead(Console& console, TextInput& data, SeriesSet& set);
  int loadTucson(Console& console, TextInput& data, SeriesSet& set, TucsonLayout layout);
  int failed(Console& console);
  // A data set read whole: its span checked against the storage, then the
  // user told whether it was read.
  // Series of ring widths that share an identifier are named
  // (`namesRepeatedIds`): the chronologies of one site (standard,
  // residual, ...) share theirs as a rule. `firstLines`: the line each
  // series begins at, where the layout tells (empty otherwise).
  int finished(Console& console, const TextInput& data, const SeriesSet& set, bool namesRepeatedIds,
               std::span<const int> firstLines);

  LoadOptions options_;
  TucsonReader tucson_;
  MultiColumnReader columns_;
  std::vector<int> seriesLines_;  // the line each Tucson series begins at
  RepeatedIdCheck repeatedIds_;
};

// One-off load with a loader of its own (tests, single runs).
int loaddat(Console& console, TextInput& data, SeriesSet& set, const LoadOptions& options);

}  // namespace tolv
