/*
 * Tests that checkRunSettings accepts every setting the engine can run, including odd dialogue
 * answers such as zero or negative tolerance and stiffness, and refuses the rest. Each case starts
 * from a default RunSettings and changes one field through a lambda. The check returns nullopt to
 * accept or a message to refuse. A refusal must contain the named setting and its value.
 */
#include "common/run_settings.h"

#include <string>

#include <gtest/gtest.h>

namespace tolv {
namespace {

// Whatever the dialogue lets through runs; only what the engine cannot
// run with is refused, named with its value.
TEST(CheckRunSettings, AcceptsEveryAnswerOfTheDialogueAndNamesWhatCannotRun) {
  const struct {
    const char* what;
    // A captureless lambda, so it converts to this plain function pointer.
    void (*change)(RunSettings&);
    const char* refusal;  // a piece of the message, or nullptr: accepted
  } cases[] = {
      {"defaults", [](RunSettings&) {}, nullptr},
      {"tolerance typed as 0", [](RunSettings& s) { s.tolerance = 0.0f; }, nullptr},
      {"negative tolerance", [](RunSettings& s) { s.tolerance = -0.5f; }, nullptr},
      {"stiffness 0", [](RunSettings& s) { s.stiffness = 0; }, nullptr},
      {"negative stiffness", [](RunSettings& s) { s.stiffness = -50; }, nullptr},
      {"no window", [](RunSettings& s) { s.rbarWindow = 0; }, nullptr},
      {"stabilization -10", [](RunSettings& s) { s.extraSpline = -10; }, nullptr},
      {"curve code not in the menu", [](RunSettings& s) { s.curveOption = 5; }, nullptr},
      {"negative window", [](RunSettings& s) { s.rbarWindow = -51; }, "running-RBAR window -51"},
      {"stabilization 5", [](RunSettings& s) { s.extraSpline = 5; }, "additional spline stabilization 5"},
      {"alpha 12", [](RunSettings& s) { s.alpha = 12.0f; }, "super smoother alpha 12"},
      {"mean 3", [](RunSettings& s) { s.meanChoice = static_cast<MeanChoice>(3); }, "mean choice 3"},
  };
  for (const auto& c : cases) {
    RunSettings s;
    c.change(s);
    // An empty optional means the settings are accepted.
    const std::optional<std::string> problem = checkRunSettings(s);
    if (c.refusal == nullptr) {
      // value_or prints the unexpected message, if one came back.
      EXPECT_FALSE(problem) << c.what << ": " << problem.value_or("");
    } else {
      // ASSERT rather than EXPECT: the next line dereferences the message.
      ASSERT_TRUE(problem) << c.what;
      EXPECT_NE(problem->find(c.refusal), std::string::npos) << c.what << ": " << *problem;
    }
  }
}

}  // namespace
}  // namespace tolv
