#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tolv {

// Fixed-width text fields as the system's files and console have always
// been written and read: Fortran edit descriptors Iw, Fw.d and Ew.d on
// output, fixed-column and list-directed reads on input. Every writer and
// reader of the system goes through here.

// Iw: right-justified integer; a value that does not fit fills the field
// with asterisks.
std::string formatI(long long value, int width);

// Fw.d: right-justified, d decimals, rounded to nearest; the leading "0"
// of a magnitude below 1 is dropped when the field has no room for it;
// asterisks when it does not fit. A negative value rounding to zero keeps
// its sign ("-0.00").
std::string formatF(double value, int width, int decimals);

// Ew.d: "0.ddddE+xx" right-justified; a three-digit exponent drops the
// "E" ("0.dddd+100"); asterisks when it does not fit.
std::string formatE(double value, int width, int decimals);

// Whether a field written by formatI, formatF or formatE holds asterisks
// because its value did not fit.
inline bool overflowed(std::string_view field) { return !field.empty() && field.front() == '*'; }

// Iw and Fw.d for a value shown to the user: the field of `width` where
// the value fits, else the least wider field that holds it, never
// asterisks (-3000 in F8.3 is "-3000.000").
std::string formatIAtLeast(long long value, int width);
std::string formatFAtLeast(double value, int width, int decimals);

// A line built left to right with column positioning (columns from 1).
class Line {
 public:
  // The next character goes to column `col`, as a Tn edit places it:
  // moving right pads the line with blanks up to there; moving left keeps
  // the text already written, which the next text then overwrites.
  Line& at(int col);
  Line& text(std::string_view s);
  Line& blanks(int n);
  Line& i(long long value, int width);
  // nIw: one field of `width` per value.
  Line& i(std::span<const long long> values, int width);
  Line& f(double value, int width, int decimals) { return text(formatF(value, width, decimals)); }
  Line& e(double value, int width, int decimals) { return text(formatE(value, width, decimals)); }
  const std::string& str() const { return s_; }
  // Starts a new line, keeping the storage (writers of many lines reuse one).
  void clear() {
    s_.clear();
    pos_ = 0;
  }
  operator const std::string&() const { return s_; }

 private:
  std::string s_;
  std::size_t pos_ = 0;  // where the next character goes (0-based)
};

// ---- Reading --------------------------------------------------------

// An input line as the system sees it: CR characters dropped, each TAB
// standing for blanks up to the next multiple of 8 columns.
std::string normalizeLine(std::string_view raw);

// A TAB read at the end of `line`: blanks up to the next multiple of 8
// columns, as normalizeLine takes it.
void appendTab(std::string& line);

// The columns [firstCol, firstCol+width) of a line (columns from 1); the
// part past the end of the line reads as blanks.
std::string fixedColumns(std::string_view line, int firstCol, int width);

// Iw from a fixed-column field: blanks count as nothing, an all-blank
// field is 0. Not an integer: nullopt.
std::optional<long long> readFixedInt(std::string_view field);

// Fw.d from a fixed-column field: blanks count as nothing, an all-blank
// field is 0; without a decimal point the last d digits are decimals; an
// exponent ("E", "D" or a sign after the digits) is allowed. Bad: nullopt.
std::optional<double> readFixedReal(std::string_view field, int decimals);

// One list-directed (free-form) value read from a line: leading blanks
// skipped; the value ends at a blank, comma or slash.
enum class FreeReadStatus {
  kValue,    // a value was read
  kNull,     // a lone "," or "/": the variable keeps its value
  kEmpty,    // nothing on the line: the reader goes on to the next line
  kBadValue  // not a number of the wanted kind
};

FreeReadStatus readFreeInt(std::string_view line, int& value);
FreeReadStatus readFreeReal(std::string_view line, float& value);
FreeReadStatus readFreeReal(std::string_view line, double& value);

}  // namespace tolv
