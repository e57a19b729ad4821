/*
 * Reads series written in the format-header layout. datar passes over title lines until one
 * carries a count, a first year and a parenthesised descriptor text in fixed columns.
 * EditDescriptor::parse strips blanks, upper-cases that text and runs the recursive
 * DescriptorParser over it, unrolling every repeat count into a flat list of operations.
 * readValues then walks that list over the following lines, moving a column cursor and converting
 * each field. When the list runs out before enough values are read, a new line is started and the
 * walk resumes at the reversion index, the first operation of the last top-level group.
 */
#include "series/format_header.h"

#include <algorithm>
#include <cctype>

#include "common/build_limits.h"
#include "common/fixed_format.h"

namespace tolv {
namespace {

// Unrolled descriptors longer than this are refused (an 8-character text
// cannot reasonably ask for more).
constexpr std::size_t kMaxOps = 100000;

// Recursive-descent parser over the squeezed descriptor text; pos_ is its only state and moves
// forward only.
class DescriptorParser {
 public:
  explicit DescriptorParser(std::string text) : s_(std::move(text)) {}

  // Parses "( list )" into ops; reversion is the first op of the last
  // top-level group.
  bool parse(std::vector<EditDescriptor::Op>& ops, std::size_t& reversion) {
    if (!eat('(')) return false;
    reversion = 0;
    if (!list(ops, /*topLevel=*/true, reversion)) return false;
    // Characters after the closing parenthesis are not examined, so trailing text is accepted.
    return eat(')');
  }

 private:
  using Op = EditDescriptor::Op;
  using Kind = EditDescriptor::OpKind;

  bool atEnd() const { return pos_ >= s_.size(); }
  char peek() const { return atEnd() ? '\0' : s_[pos_]; }
  bool eat(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // Reads an unsigned run of digits at pos_; nullopt when no digit is there, or as soon as the
  // value passes 100000, with the rest of the digits left unread.
  std::optional<int> number() {
    if (!std::isdigit(static_cast<unsigned char>(peek()))) return std::nullopt;
    long long n = 0;
    while (std::isdigit(static_cast<unsigned char>(peek()))) {
      n = n * 10 + (s_[pos_++] - '0');
      if (n > 100000) return std::nullopt;
    }
    return static_cast<int>(n);
  }

  // Appends times copies of op, refusing with false when that would take the list past kMaxOps.
  bool add(std::vector<Op>& ops, const Op& op, int times) {
    if (ops.size() + static_cast<std::size_t>(times) > kMaxOps) return false;
    ops.insert(ops.end(), static_cast<std::size_t>(times), op);
    return true;
  }

  // Parses items up to a ")" or the end of the text, appending to ops. A nested group is parsed
  // into its own vector and then copied times over; at top level reversion becomes the index where
  // the group's first copy starts, so the last such group wins. For "(F6.0,2(I4,F8.3))" the ops
  // are F6 I4 F8 I4 F8 and reversion is 1.
  bool list(std::vector<Op>& ops, bool topLevel, std::size_t& reversion) {
    while (!atEnd() && peek() != ')') {
      if (eat(',')) continue;
      const std::optional<int> repeat = number();
      const int times = repeat.value_or(1);
      // A written repeat of 0 is refused; a missing one counts as 1.
      if (repeat && *repeat < 1) return false;
      const char c = peek();
      if (c == '(') {
        ++pos_;
        const std::size_t groupStart = ops.size();
        std::vector<Op> group;
        std::size_t innerReversion = 0;
        // The inner reversion is thrown away: only top-level groups mark where a new line resumes.
        if (!list(group, false, innerReversion) || !eat(')')) return false;
        for (int k = 0; k < times; ++k) {
          if (ops.size() + group.size() > kMaxOps) return false;
          ops.insert(ops.end(), group.begin(), group.end());
        }
        if (topLevel) reversion = groupStart;
        continue;
      }
      if (c == '/') {
        ++pos_;
        // A repeated "/" such as "3/" becomes three separate line breaks.
        if (!add(ops, Op{Kind::kNewLine, 0, 0}, times)) return false;
        continue;
      }
      ++pos_;
      // For X the leading number is the distance, not a repeat: "5X" is one skip of 5 columns and
      // a bare "X" a skip of 1.
      if (c == 'X') {
        if (!add(ops, Op{Kind::kSkip, times, 0}, 1)) return false;
        continue;
      }
      if (c == 'T') {
        Kind kind = Kind::kTab;
        if (eat('L')) kind = Kind::kTabLeft;
        else if (eat('R')) kind = Kind::kTabRight;
        const std::optional<int> n = number();
        // Tabs take no leading repeat and must have a column or distance, as in "T10", "TL3" or
        // "TR2".
        if (repeat || !n) return false;
        if (!add(ops, Op{kind, *n, 0}, 1)) return false;
        continue;
      }
      if (c == 'I' || c == 'F' || c == 'E' || c == 'D' || c == 'G') {
        const std::optional<int> width = number();
        if (!width || *width < 1) return false;
        int decimals = 0;
        if (eat('.')) {
          const std::optional<int> d = number();
          if (!d) return false;
          decimals = *d;
        } else if (c != 'I' && c != 'F') {
          return false;  // Ew.d, Dw.d and Gw.d need their decimals
        }
        // An "Ee" exponent width after E or G must be a number but is then dropped; Iw.m keeps no
        // m, since integer ops store 0 decimals.
        if ((c == 'E' || c == 'G') && eat('E') && !number()) return false;
        const Kind kind = c == 'I' ? Kind::kInteger : Kind::kReal;
        if (!add(ops, Op{kind, *width, c == 'I' ? 0 : decimals}, times)) return false;
        continue;
      }
      // Any other character makes the whole descriptor invalid.
      return false;
    }
    return true;
  }

  std::string s_;
  std::size_t pos_ = 0;
};

// True when ops holds at least one integer or real field.
bool holdsField(std::span<const EditDescriptor::Op> ops) {
  return std::any_of(ops.begin(), ops.end(), [](const EditDescriptor::Op& op) {
    return op.kind == EditDescriptor::OpKind::kInteger || op.kind == EditDescriptor::OpKind::kReal;
  });
}

}  // namespace

std::optional<EditDescriptor> EditDescriptor::parse(std::string_view text) {
  // Everything before the first "(" is ignored, and the rest is stripped of blanks and
  // upper-cased, so "(10f8.3)" and "( 10F 8.3 )" parse alike.
  const std::size_t open = text.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  std::string squeezed;
  for (char c : text.substr(open)) {
    if (c != ' ') squeezed.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  EditDescriptor d;
  DescriptorParser parser(std::move(squeezed));
  if (!parser.parse(d.ops_, d.reversion_)) return std::nullopt;
  // A new line must reach a field again, or values past the list never end.
  if (!holdsField(std::span(d.ops_).subspan(d.reversion_))) return std::nullopt;
  return d;
}

EditDescriptor::Status EditDescriptor::readValues(TextInput& in, std::span<float> values,
                                                  int& read) const {
  read = 0;
  // When no values are asked for, it succeeds without reading any line.
  if (values.empty()) return Status::kRead;
  std::string record;
  int pos = 0;  // 0-based column of the next character
  auto nextRecord = [&]() {
    if (!in.readLine(record)) return false;
    pos = 0;
    return true;
  };
  // The first record is read before any op runs, so a leading "/" moves on to the line after it.
  if (!nextRecord()) return Status::kEndOfFile;
  std::size_t i = 0;
  while (static_cast<std::size_t>(read) < values.size()) {
    // When the ops are used up with values still wanted, the next line is read and the walk
    // resumes at reversion_. With "(10F8.3)" and 25 values, lines one and two give ten each and
    // line three the last five.
    if (i == ops_.size()) {
      if (!nextRecord()) return Status::kEndOfFile;
      i = reversion_;
      continue;
    }
    const Op& op = ops_[i++];
    switch (op.kind) {
      case OpKind::kInteger:
      case OpKind::kReal: {
        // fixedColumns counts columns from 1, hence pos + 1; pos then moves past the field's full
        // width.
        const std::string field = fixedColumns(record, pos + 1, op.width);
        pos += op.width;
        if (op.kind == OpKind::kInteger) {
          const std::optional<long long> v = readFixedInt(field);
          if (!v) return Status::kBadField;
          values[static_cast<std::size_t>(read++)] = static_cast<float>(*v);
        } else {
          const std::optional<double> v = readFixedReal(field, op.decimals);
          if (!v) return Status::kBadField;
          values[static_cast<std::size_t>(read++)] = static_cast<float>(*v);
        }
        break;
      }
      case OpKind::kSkip:
      case OpKind::kTabRight:
        pos += op.width;
        break;
      case OpKind::kTab:
        // Tn names a column counted from 1: T10 sets the 0-based pos to 9, and T0 is held at 0.
        pos = std::max(op.width - 1, 0);
        break;
      case OpKind::kTabLeft:
        // TL moves left but never before the first column.
        pos = std::max(pos - op.width, 0);
        break;
      case OpKind::kNewLine:
        // A "/" that runs past the last line counts as end of file, even when it is the last op.
        if (!nextRecord()) return Status::kEndOfFile;
        break;
    }
  }
  return Status::kRead;
}

namespace {

constexpr int kFormatHeaderWidth = 80;  // significant columns of the layout
constexpr std::string_view kHeaderLead = "n  ";

}  // namespace

DatarResult datar(std::string_view firstLine, std::string& lineBuffer, std::span<float> values,
                  TextInput& in, Console& console) {
  DatarResult result;
  std::string line(firstLine);  // first: `firstLine` may view `lineBuffer`
  // lineBuffer is widened to at least 80 blank-padded columns so that the replace below always has
  // room.
  if (lineBuffer.size() < static_cast<std::size_t>(kFormatHeaderWidth)) {
    lineBuffer.resize(static_cast<std::size_t>(kFormatHeaderWidth), ' ');
  }
  // pending makes the first pass use firstLine instead of reading a new line.
  bool pending = true;
  std::optional<EditDescriptor> descriptor;
  while (true) {
    // Running out of lines before any header is reported as kEndOfData in count.
    if (!pending && !in.readLine(line)) {
      result.count = kEndOfData;
      return result;
    }
    pending = false;
    const std::string line80 = fixedColumns(line, 1, kFormatHeaderWidth);
    // Lines not starting with "n  " overwrite columns 1-80 of lineBuffer, so the buffer ends up
    // holding the last such line met.
    if (!line80.starts_with(kHeaderLead)) lineBuffer.replace(0, line80.size(), line80);
    const std::optional<long long> count = readFixedInt(fixedColumns(line80, 3, 8));
    const std::optional<long long> first = readFixedInt(fixedColumns(line80, 13, 8));
    const std::string text = fixedColumns(line80, 23, 8);
    // A line is taken as the header only when columns 3-10 and 13-20 both read as integers and
    // columns 23-30 hold both parentheses; any other line is passed over.
    if (!count || !first || text.find('(') == std::string::npos ||
        text.find(')') == std::string::npos) {
      continue;
    }
    result.headerLine = in.lineNumber();
    // Count and year are held to the int range, leaving out its lowest value.
    result.count = static_cast<int>(std::clamp<long long>(*count, -2147483647LL, 2147483647LL));
    result.firstYear = static_cast<int>(std::clamp<long long>(*first, -2147483647LL, 2147483647LL));
    // A descriptor that does not parse still ends the search; it shows up below as a bad-field
    // read.
    descriptor = EditDescriptor::parse(text);
    break;
  }
  // A count of zero or less returns with nothing read.
  if (result.count < 1) return result;
  // Mended: the header's count was never checked against the buffer.
  if (result.count > static_cast<int>(values.size())) {
    result.tooLong = true;
    return result;
  }
  const std::span<float> wanted = values.first(static_cast<std::size_t>(result.count));
  int read = 0;
  const EditDescriptor::Status status =
      descriptor ? descriptor->readValues(in, wanted, read) : EditDescriptor::Status::kBadField;
  if (status == EditDescriptor::Status::kEndOfFile) {
    writeLine(console, " >> sbr datar:  unexpected end reading data");
  } else if (status == EditDescriptor::Status::kBadField) {
    writeLine(console, " >> sbr datar:  error reading data");
  }
  result.readFailed = status != EditDescriptor::Status::kRead;
  // Mended: values a failed read left unread were stale buffer contents.
  std::fill(wanted.begin() + read, wanted.end(), kMissingValue);
  return result;
}

}  // namespace tolv
