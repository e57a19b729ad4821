/*
 * Helpers for fixed-length, blank-padded answer fields: filling, left-justifying, removing blanks,
 * cutting or padding, and trimming. intfrm shifts a 10-character answer left and builds its "(iW)"
 * descriptor; readIntfrmField then reads the first W characters of that answer as an integer.
 */
#include "common/text_helpers.h"

#include <algorithm>
#include <charconv>

namespace tolv {

void blank(std::span<char> text) { std::fill(text.begin(), text.end(), ' '); }

void lalign(std::span<char> text) {
  if (text.empty() || text[0] != ' ') return;
  auto first = std::find_if(text.begin(), text.end(), [](char c) { return c != ' '; });
  if (first == text.end()) return;
  auto end = std::copy(first, text.end(), text.begin());
  std::fill(end, text.end(), ' ');
}

int intfrm(std::string& answer, std::string& descriptor) {
  // The answer is cut or padded to exactly 10 characters first, so the count and the shift look
  // only at the answer's field.
  answer.resize(kAnswerLength, ' ');
  const int width =
      static_cast<int>(std::count_if(answer.begin(), answer.end(), [](char c) { return c != ' '; }));
  const auto firstNonBlank = answer.find_first_not_of(' ');
  const std::size_t lead = firstNonBlank == std::string::npos ? 0 : firstNonBlank;
  // Example: "   42     " gives width 2 and lead 3, becomes "42        " and gets the descriptor
  // "(i2)" padded to 20; an all-blank answer keeps lead 0 and gets "(i0)".
  if (lead > 0) {
    // Positions 1..w take the characters lead+1..lead+w, whatever they are.
    std::string shifted(kAnswerLength, ' ');
    for (int k = 0; k < width && lead + static_cast<std::size_t>(k) < answer.size(); ++k) {
      shifted[static_cast<std::size_t>(k)] = answer[lead + static_cast<std::size_t>(k)];
    }
    answer = shifted;
  }
  descriptor.assign(kDescriptorLength, ' ');
  const std::string text = "(i" + std::to_string(width) + ")";
  descriptor.replace(0, text.size(), text);
  return width;
}

void stringclean(std::span<char> text, int n) {
  // A negative n is clamped to 0 and changes nothing; an n past the field's end covers the whole
  // field.
  const std::size_t limit = std::min(text.size(), static_cast<std::size_t>(std::max(n, 0)));
  auto part = text.first(limit);
  auto end = std::remove(part.begin(), part.end(), ' ');
  std::fill(end, part.end(), ' ');
}

std::string fixedField(std::string_view text, std::size_t n) {
  std::string field(text.substr(0, n));
  field.resize(n, ' ');
  return field;
}

std::string_view trimRight(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::optional<int> readIntfrmField(std::string_view answer, int width) {
  if (width <= 0) return std::nullopt;
  std::string_view field = answer.substr(0, static_cast<std::size_t>(width));
  const auto b = field.find_first_not_of(' ');
  if (b == std::string_view::npos) return std::nullopt;
  field = trimRight(field.substr(b));
  // from_chars accepts a leading minus but not a plus, so a plus is dropped here.
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  int value = 0;
  auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  // An overflow, or any character left unread as in "12a", gives nullopt.
  if (ec != std::errc{} || ptr != field.data() + field.size()) return std::nullopt;
  return value;
}

}  // namespace tolv
