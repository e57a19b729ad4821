/*
 * Checks the fixed-width text routines: blanking a field, moving text to its left edge, shifting
 * an integer answer left while building its "(iN)" descriptor, reading that field back at the
 * returned width, and squeezing blanks out of the first n characters of a name.
 */
#include "common/text_helpers.h"

#include <gtest/gtest.h>

namespace tolv {
namespace {

TEST(Blank, FillsEveryPositionAndLeavesEmptyFieldAlone) {
  std::string empty;
  blank(empty);
  EXPECT_EQ(empty, "");
  std::string title(100, 'x');
  blank(title);
  EXPECT_EQ(title, std::string(100, ' '));
}

TEST(Lalign, MovesTextLeftAndKeepsInnerBlanks) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"   ab c", "ab c   "},
      {"       ", "       "},
      {"ab  ", "ab  "},
      {" x", "x "},
  };
  // Leading blanks move to the end, so the length is kept and an all-blank field comes back
  // unchanged.
  for (auto& c : cases) {
    std::string s = c.in;
    lalign(s);
    EXPECT_EQ(s, c.out) << "input '" << c.in << "'";
  }
}

TEST(Intfrm, ShiftsAnswerAndBuildsDescriptor) {
  struct Case {
    std::string answer, shifted, descriptor;
  } cases[] = {
      {"12        ", "12        ", "(i2)"},
      {"  -45     ", "-45       ", "(i3)"},
      {"1234567890", "1234567890", "(i10)"},
      {"1 5       ", "1 5       ", "(i2)"},  // inner blank: the 5 lies outside the field
      {"          ", "          ", "(i0)"},
  };
  for (auto& c : cases) {
    std::string answer = c.answer, descriptor;
    intfrm(answer, descriptor);
    EXPECT_EQ(answer, c.shifted) << "answer '" << c.answer << "'";
    // The descriptor comes back padded with blanks to 20 characters, e.g. "(i2)" plus 16 blanks.
    EXPECT_EQ(descriptor, c.descriptor + std::string(20 - c.descriptor.size(), ' '));
  }
}

TEST(Intfrm, FieldReadsAsWrittenWidth) {
  std::string answer = "1 5       ", descriptor;
  // The returned width is 2 for "1 5", so only "1 " is read and the field gives 1, not 15.
  const int w = intfrm(answer, descriptor);
  EXPECT_EQ(readIntfrmField(answer, w), 1);
  answer = "  -45     ";
  EXPECT_EQ(readIntfrmField(answer, intfrm(answer, descriptor)), -45);
  answer = "abc       ";
  // Letters, or a blank answer of width 0, read as no value.
  EXPECT_EQ(readIntfrmField(answer, intfrm(answer, descriptor)), std::nullopt);
  answer = "          ";
  EXPECT_EQ(readIntfrmField(answer, intfrm(answer, descriptor)), std::nullopt);
}

TEST(Stringclean, SqueezesBlanksOutOfFirstNCharacters) {
  std::string name = fixedField("my data_out_v9.txt", 80);
  stringclean(name, 80);
  EXPECT_EQ(name, fixedField("mydata_out_v9.txt", 80));
  std::string plain = "abc";
  stringclean(plain, 3);
  EXPECT_EQ(plain, "abc");
  std::string partial = "a b c d";
  stringclean(partial, 4);  // only "a b " is cleaned
  // The squeezed prefix is padded back to n characters with blanks, and the characters after it
  // stay where they were.
  EXPECT_EQ(partial, "ab  c d");
}

}  // namespace
}  // namespace tolv
