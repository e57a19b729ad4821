#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tolv {

// Routines on fixed-length text fields: blank padded on the right, never
// changing their length. "Blank" is exactly the character code 32.

// Every position of the field becomes a blank.
void blank(std::span<char> text);
inline void blank(std::string& text) { blank(std::span<char>(text.data(), text.size())); }

// Left-justifies the field; an all-blank field, or one whose first
// character is not a blank, stays as it is. Inner blanks are kept.
void lalign(std::span<char> text);
inline void lalign(std::string& text) { lalign(std::span<char>(text.data(), text.size())); }

inline constexpr int kAnswerLength = 10;
inline constexpr int kDescriptorLength = 20;

// Prepares a typed 10-character answer for an integer read: shifts it
// left past its leading blanks and puts into `descriptor` (20 characters)
// the edit descriptor "(iW)", W being the number of non-blank characters.
// Returns W.
int intfrm(std::string& answer, std::string& descriptor);

// Removes every blank among the first n positions; the rest closes up
// and blanks fill the end.
void stringclean(std::span<char> text, int n);
inline void stringclean(std::string& text, int n) {
  stringclean(std::span<char>(text.data(), text.size()), n);
}

// A text of exactly n characters: `text` cut or padded with blanks.
std::string fixedField(std::string_view text, std::size_t n);

// `text` without its trailing blanks.
std::string_view trimRight(std::string_view text);

// Reads the integer described by an "(iW)" descriptor from the first W
// characters of the answer: an optionally signed decimal integer, blanks
// around it allowed. Empty or unreadable: nullopt.
std::optional<int> readIntfrmField(std::string_view answer, int width);

}  // namespace tolv
