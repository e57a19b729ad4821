#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "series/tucson.h"

namespace tolv {

// Decoding of the fixed-width integer fields of Tucson data lines, read
// as Fortran's Iw reads them: blanks count as nothing, an all-blank field
// is 0, one sign may lead; anything else is not an integer.

// One Iw field; nullopt when it is not an integer (or exceeds an int).
std::optional<int> readIwField(std::string_view field);

// How the fields of a ring-width line are scanned. Both give the results
// of readIwField field by field; kBytes exists on every platform (and lets
// the tests hold the vector scan against it).
enum class FieldScan {
  kVector,  // 16 bytes per instruction where the processor has SSE2, else kBytes
  kBytes,   // portable: one byte at a time into the same masks
};

inline constexpr int kRingWidthFields = kValuesPerLine;
inline constexpr float kHundredths = 0.01f;  // 0.01 mm -> mm

// The ten values of a data line as read, and which of them end a series.
struct LineValues {
  std::array<int, kValuesPerLine> values{};
  unsigned ends = 0;  // bit k: values[k] is an end marker
};

// The plain ring-width data line from column 9: the line year (I4,
// columns 9-12) and the ten values (I6, columns 13-72), the end markers
// being 999 and -9999; `scaled` gets the ten values times 0.01f (written
// straight into the caller's series buffer: a copy through a second
// buffer cost as much as the decoding). The scan reads exactly these 64
// bytes, so the line must hold at least 72 characters (the reader pads
// every line to 100). False when one of the eleven fields is not an
// integer: the line is then a title line, and nothing is promised about
// the outputs. When a year widened to columns 8-12 or 7-12 reads as an
// integer, columns 9-12 hold digits and blanks only and read too; the
// caller reads that year itself.
inline constexpr std::size_t kRingWidthScanEnd = 72;
bool readRingWidthFields(std::string_view line, int& year, LineValues& values, std::span<float, kValuesPerLine> scaled,
                         FieldScan scan = FieldScan::kVector);

}  // namespace tolv
