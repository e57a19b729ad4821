#include "run/chronology_files.h"

#include <cassert>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "common/fixed_format.h"
#include "common/output_names.h"
#include "common/text_helpers.h"
#include "series/tucson.h"

namespace tolv {
namespace {

constexpr int kYearWidth = 6;
constexpr int kDepthWidth = 6;
constexpr int kValueWidth = 8;
constexpr int kValueDecimals = 3;
constexpr int kTagColumn = 83;          // tag in the title lines, columns 83-88
constexpr std::size_t kTagLength = 6;
constexpr std::size_t kIdLength = 6;    // the id: the data-file name's first 6 characters

// Column headers by [raw data average][stabilized columns].
constexpr std::string_view kColumnHeaders[2][2] = {
    {"  Year  SSize  StdCrn  SsfCrn  StdSig  SsfSig  StdSee  SsfSee",
     "  Year  SSize  StdCrn  SsfCrn  StdSig  SsfSig  StdSee  SsfSee  StdStb  SsfStb"},
    {"  Year  SSize  RawCrn  AdjCrn  RawSig  AdjSig  RawSee  AdjSee",
     "  Year  SSize  RawCrn  AdjCrn  RawSig  AdjSig  RawSee  AdjSee  RawStb  AdjStb"},
};

// A line of fixed fields that counts the fields written as asterisks.
class FieldLine {
 public:
  explicit FieldLine(int& overflows) : overflows_(overflows) {}
  FieldLine& i(long long value, int width) { return put(formatI(value, width)); }
  FieldLine& f(float value) {
    return put(formatF(static_cast<double>(value), kValueWidth, kValueDecimals));
  }
  FieldLine& blanks(int n) {
    line_.blanks(n);
    return *this;
  }
  const std::string& str() const { return line_.str(); }

 private:
  FieldLine& put(const std::string& field) {
    if (overflowed(field)) ++overflows_;
    line_.text(field);
    return *this;
  }
  Line line_;
  int& overflows_;
};

// The spread over the square root of the sample depth. A year without
// series has none: it shows the missing-value marker.
float standardError(float spread, int depth) {
  return depth > 0 ? spread / std::sqrt(static_cast<float>(depth)) : kMissingValue;
}

int writeColumnTable(TextOutput& out, const ChronologyResults& r) {
  int overflows = 0;
  out.writeLine(kColumnHeaders[r.rawAverage() ? 1 : 0][r.stabilized() ? 1 : 0]);
  const YearMatrix& standard = r.stdcopy.values;
  const YearMatrix& signalFree = r.ssfcrn.values;
  const YearMatrix& stable = r.stbcrn.values;
  for (int k = 0; k < r.span(); ++k) {
    const int depth = r.depth[static_cast<std::size_t>(k)];
    FieldLine line(overflows);
    line.i(r.firstYear() + k, kYearWidth).i(depth, kDepthWidth).blanks(1);
    line.f(standard(k, 0)).f(signalFree(k, 0)).f(standard(k, 1)).f(signalFree(k, 1));
    line.f(standardError(standard(k, 1), depth)).f(standardError(signalFree(k, 1), depth));
    if (r.stabilized()) line.f(stable(k, 0)).f(stable(k, 1));
    out.writeLine(line.str());
  }
  return overflows;
}

struct TucsonEntry {
  const Chronology* chronology;
  int column;
  std::string_view tags[2];  // by raw data average
};

// The chronologies of the Tucson file, in order; the last two only with a
// running-RBAR window. Entry k goes to collection file k.
std::array<TucsonEntry, 4> tucsonEntries(const ChronologyResults& r) {
  return {{{&r.stdcopy, 0, {"stdcrn", "rawcrn"}},
           {&r.ssfcrn, 0, {"ssfcrn", "adjcrn"}},
           {&r.stbcrn, 0, {"stdstb", "rawstb"}},
           {&r.stbcrn, 1, {"ssfstb", "adjstb"}}}};
}

void writeTitles(TextOutput& out, const std::array<std::string, 3>& titles) {
  for (const std::string& t : titles) out.writeLine(t);
}

// Into `file` and the collection files; returns the fields written as
// asterisks (both copies hold the same fields: counted once).
int writeTucsonChronologies(TextOutput& file, std::span<TextOutput> collections, const ChronologyResults& r) {
  int overflows = 0;
  const std::string id = fixedField(r.dataFileName.substr(0, kIdLength), kSeriesIdLength);
  const auto span = static_cast<std::size_t>(std::max(r.span(), 0));
  const std::array<TucsonEntry, 4> entries = tucsonEntries(r);
  const std::size_t count = r.stabilized() ? 4 : 2;
  for (std::size_t e = 0; e < count; ++e) {
    const TucsonEntry& entry = entries[e];
    const std::string_view tag = entry.tags[r.rawAverage() ? 1 : 0];
    std::array<std::string, 3> titles;
    for (std::size_t t = 0; t < titles.size(); ++t) {
      titles[t] = fixedField(r.series.titles[t], kTitleLength);
      if (t > 0) titles[t].replace(kTagColumn - 1, kTagLength, tag);
    }
    const TucsonSeriesOut series{.id = id,
                                 .firstYear = r.firstYear(),
                                 .values = entry.chronology->values.column(entry.column).first(span),
                                 .tag = tag,
                                 .depths = r.depth.first(span)};
    writeTitles(file, titles);
    overflows += trrw(file, TucsonLayout::kChronology, series);
    if (!collections.empty()) {
      writeTitles(collections[e], titles);
      trrw(collections[e], TucsonLayout::kChronology, series);
    }
  }
  return overflows;
}

// Mended: fields filled with asterisks went unremarked; a reader of the
// console now learns how many there are and in which file.
void noteOverflows(int overflows, const std::string& name, Console& console) {
  if (overflows == 0) return;
  writeLine(console, "");
  const bool one = overflows == 1;
  writeLine(console, fmt::format(" Note: in {}, {} {} too wide for {}", name, overflows,
                                 one ? "value is" : "values are", one ? "its field" : "their fields"));
  writeLine(console, fmt::format(" and {} written as asterisks.", one ? "is" : "are"));
}

}  // namespace

void writeChronologyFiles(const ChronologyResults& results, std::span<TextOutput> collections,
                          Console& console) {
  assert(collections.empty() || collections.size() == kBatchChronologyFileNames.size());
  assert(results.span() <= results.stdcopy.values.rows() &&
         static_cast<std::size_t>(std::max(results.span(), 0)) <= results.depth.size());

  const std::string columnName = chronologyColumnFileName(results.outputBase);
  TextOutput columns;
  columns.create(columnName);
  noteOverflows(writeColumnTable(columns, results), columnName, console);
  columns.close();

  const std::string tucsonName = chronologyTucsonFileName(results.outputBase);
  TextOutput tucson;
  tucson.create(tucsonName);
  noteOverflows(writeTucsonChronologies(tucson, collections, results), tucsonName, console);
  tucson.close();
}

}  // namespace tolv
