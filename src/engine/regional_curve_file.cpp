/*
 * Writes the regional-curve table: a header with one column pair per stored curve, then one row
 * per age holding the age and each curve's value and fit.
 */
#include "engine/regional_curve_file.h"

#include "common/fixed_format.h"
#include "common/text_file.h"

namespace tolv {

void writeRegionalCurveFile(const std::string& path, const RegionalCurveHistory& history, int nage) {
  TextOutput out;
  out.create(path);
  const int ncurve = history.count();
  std::string line = " Bio Year ";
  for (int c = 0; c < ncurve; ++c) line += "   RC     fRC   ";
  out.writeLine(line);

  // Rows stop at the smaller of `nage` and the history's stored ages.
  for (int a = 1; a <= nage && a <= history.ages(); ++a) {
    const std::size_t at = static_cast<std::size_t>(a - 1);
    line.clear();
    int numbers = 0;
    const auto number = [&](float v) {
      // A full line is written before the next number starts a new one, so one age's row may span
      // several lines.
      if (numbers == kRegionalCurveFileNumbersPerLine) {
        out.writeLine(line);
        line.clear();
        numbers = 0;
      }
      line += formatF(v, 8, 2);
      ++numbers;
    };
    number(static_cast<float>(a));
    for (int c = 0; c < ncurve; ++c) {
      number(history.curve(c)[at]);
      number(history.fit(c)[at]);
    }
    out.writeLine(line);
  }
  out.close();
}

}  // namespace tolv
