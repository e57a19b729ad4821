/*
 * Checks that set_plplot_libvar strips trailing blanks from the path before storing it in the
 * plplot_lib environment variable.
 */
#include "run/plplot_env.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace tolv {
namespace {

TEST(PlplotLibVar, TrailingBlanksAreTrimmed) {
  set_plplot_libvar("/Applications/PLPLOT_DATA     ");
  ASSERT_NE(std::getenv("plplot_lib"), nullptr);
  EXPECT_STREQ(std::getenv("plplot_lib"), "/Applications/PLPLOT_DATA");
}

}  // namespace
}  // namespace tolv
