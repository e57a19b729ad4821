#include "fitting/simplex_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fitting/log_regression_fit.h"

namespace tolv {
namespace {

// Exact curves sampled in float at the ages 1..n.
std::vector<float> ages(int n) {
  std::vector<float> t(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) t[i] = static_cast<float>(i + 1);
  return t;
}

std::vector<float> sampled(const GrowthModel& m, int n) {
  std::vector<float> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double u = i + 1 + static_cast<double>(m.o);
    x[i] = static_cast<float>(m.a * std::pow(u, static_cast<double>(m.q)) * std::exp(m.r * u) + m.d);
  }
  return x;
}

// The simplex stops on a relative spread of 1e-5 in the objective, not on
// the parameters; the parameters end a few parts in 10^4 from the truth
// (observed below 1e-4 on these curves), so 5e-3 relative is safe.
constexpr float kSimplexParamTol = 5e-3f;

struct RecoveryCase {
  const char* name;
  GrowthModelMode mode;
  GrowthModel truth;
  float noise;  // alternating +-noise added to the curve
};

class GamoebaRecovers : public ::testing::TestWithParam<RecoveryCase> {};

// Start points: zeros for the negative exponential, the log-regression
// fits for the other two. The general exponential starts at gexp's rate
// (-decay); the regional-curve fit starts at decay as returned, from where
// this noiseless search ends short of the truth (d -0.05, o 0.02).
TEST_P(GamoebaRecovers, ParametersOfACurve) {
  const RecoveryCase& c = GetParam();
  const int n = 100;
  const std::vector<float> t = ages(n);
  std::vector<float> x = sampled(c.truth, n);
  for (int i = 0; i < n; ++i) x[i] += (i % 2 == 0) ? -c.noise : c.noise;
  ScriptedConsole console({""});
  std::vector<float> start(n);
  SimplexVertex p0{};
  if (c.mode == GrowthModelMode::kGeneral) {
    const HugershoffFit h = hughdi(t, x, n, 0.0f, start);
    p0 = {h.a, h.b, h.g, 0.0f, 0.0f};
  } else if (c.mode == GrowthModelMode::kLinearExponential) {
    const GeneralExponentialFit e = gexp(x, n, 0.0f, start, console);
    p0 = {e.a, -e.decay, 0.0f, 0.0f};
  }
  const GrowthModelProblem problem{c.mode, 6000, t, x};
  std::vector<float> fitted(n + 20);
  const GamoebaResult r = gamoeba(p0, problem, fitted, console);

  if (c.noise > 0.0f) {
    EXPECT_EQ(console.output(), "");
    EXPECT_LT(r.nfunk, kSimplexEvaluationLimit);
  } else {
    // On a noiseless curve the objective sinks into rounding noise, where
    // its relative spread (the test has no guard term) need not fall below
    // the tolerance: the search may end at the evaluation limit.
    EXPECT_TRUE(console.output().empty() || console.output() == "itmax exceeded in amoeba\n");
  }
  const float scaleTol = kSimplexParamTol * std::max(1.0f, c.noise * 100.0f);
  EXPECT_NEAR(r.model.a, c.truth.a, scaleTol * std::fabs(c.truth.a));
  EXPECT_NEAR(r.model.q, c.truth.q, scaleTol);
  EXPECT_NEAR(r.model.r, c.truth.r, scaleTol * std::fabs(c.truth.r));
  EXPECT_NEAR(r.model.d, c.truth.d, scaleTol);
  EXPECT_NEAR(r.model.o, c.truth.o, scaleTol);
  EXPECT_FLOAT_EQ(r.best, gamoff(r.solution, problem, console));
  // The curve is the model at the integer ages, also past the fitted points.
  for (int i = 0; i < n + 20; ++i) {
    EXPECT_EQ(fitted[i], r.model.atShiftedAge(static_cast<float>(i + 1) + r.model.o)) << "age " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, GamoebaRecovers,
    ::testing::Values(
        RecoveryCase{"NegativeExponential", GrowthModelMode::kExponential, {2.0f, 0.0f, -0.03f, 0.0f, 0.5f}, 0.0f},
        RecoveryCase{"NoisyNegativeExponential", GrowthModelMode::kExponential,
                     {2.0f, 0.0f, -0.03f, 0.0f, 0.5f}, 0.01f},
        RecoveryCase{"GeneralExponential", GrowthModelMode::kLinearExponential,
                     {3.0f, 1.0f, -0.02f, 0.0f, 0.0f}, 0.0f},
        RecoveryCase{"Hugershoff", GrowthModelMode::kGeneral, {2.0f, 0.5f, -0.01f, 0.0f, 0.0f}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gamoff, SumsSquaredResidualsOfTheModeParameters) {
  const std::vector<float> t = {1.0f, 2.0f};
  const std::vector<float> x = {1.0f, 1.0f};
  ScriptedConsole console;
  // Mode 2: (A, r, o, D) with q = 1: A (t + o) + D at r = 0.
  const GrowthModelProblem problem{GrowthModelMode::kLinearExponential, 10, t, x};
  // residuals (2*1.5+0.5-1, 2*2.5+0.5-1) = (2.5, 4.5)
  EXPECT_FLOAT_EQ(gamoff({2.0f, 0.0f, 0.5f, 0.5f}, problem, console), 2.5f * 2.5f + 4.5f * 4.5f);
}

TEST(Gamoff, MorePointsThanTheLimitEndTheProgram) {
  const std::vector<float> t = ages(3);
  ScriptedConsole console({""});
  const GrowthModelProblem problem{GrowthModelMode::kExponential, 2, t, t};
  EXPECT_THROW(gamoff({}, problem, console), ProgramStop);
  EXPECT_EQ(console.output(), "\n in gamoff ne > nemax:          3         2\nbye.\n");
  EXPECT_EQ(console.answersLeft(), 0u);
}

TEST(Amoeba, EqualNonZeroValuesReturnAtOnceWithTheLastVertex) {
  // A = 0 and D = 0 on every vertex: the curve is 0 whatever r, so every
  // vertex leaves the same residual 5^2.
  const std::vector<float> t = {1.0f};
  const std::vector<float> x = {5.0f};
  const GrowthModelProblem problem{GrowthModelMode::kExponential, 10, t, x};
  ScriptedConsole console;
  Simplex s;
  for (int j = 0; j < 4; ++j) {
    s.p[j] = {0.0f, -0.1f * static_cast<float>(j + 1), 0.0f};
    s.y[j] = gamoff(s.p[j], problem, console);
  }
  EXPECT_EQ(amoeba(s, kSimplexTolerance, problem, console), 0);
  EXPECT_FLOAT_EQ(s.p[0][1], -0.4f);
  EXPECT_FLOAT_EQ(s.y[0], 25.0f);
  EXPECT_EQ(console.output(), "");
}

TEST(Amoeba, AllZeroValuesSearchOnToTheLimitAndPauseOnce) {
  // No points: every objective is 0, the relative spread is 0/0 and never
  // passes the test.
  const GrowthModelProblem problem{GrowthModelMode::kExponential, 10, {}, {}};
  ScriptedConsole console({""});
  Simplex s;
  for (int j = 0; j < 4; ++j) s.p[j] = {static_cast<float>(j), 0.0f, 0.0f};
  const int nfunk = amoeba(s, kSimplexTolerance, problem, console);
  EXPECT_GE(nfunk, kSimplexEvaluationLimit);
  EXPECT_EQ(console.output(), "itmax exceeded in amoeba\n");
  EXPECT_EQ(console.answersLeft(), 0u);
  EXPECT_EQ(s.y[0], 0.0f);
}

TEST(Amoeba, EvaluationLimitKeepsTheLowestVertexInRowOne) {
  // A tolerance of 0 is never met: the search runs to the limit.
  const std::vector<float> t = ages(50);
  const std::vector<float> x = sampled({2.0f, 0.0f, -0.03f, 0.0f, 0.5f}, 50);
  const GrowthModelProblem problem{GrowthModelMode::kExponential, 6000, t, x};
  ScriptedConsole console({""});
  Simplex s;
  s.p[0] = {0.0f, 0.0f, 0.0f};
  s.p[1] = {1.0f, 0.0f, 0.0f};
  s.p[2] = {0.0f, -0.01f, 0.0f};
  s.p[3] = {0.0f, 0.0f, 0.1f};
  for (int j = 0; j <= 3; ++j) s.y[j] = gamoff(s.p[j], problem, console);
  const int nfunk = amoeba(s, 0.0f, problem, console);
  EXPECT_GE(nfunk, kSimplexEvaluationLimit);
  // The last step counted before the check is at most a shrink, 2 + ndim.
  EXPECT_LT(nfunk, kSimplexEvaluationLimit + 2 + 3);
  EXPECT_EQ(console.output(), "itmax exceeded in amoeba\n");
  for (int j = 1; j <= 3; ++j) EXPECT_LE(s.y[0], s.y[j]);
  EXPECT_EQ(s.y[0], gamoff(s.p[0], problem, console));
}

TEST(Ametry, ShiftPushedBelowZeroIsHeldAtZero) {
  // Mode 2: (A, r, o, D). The worst vertex has o = 5, the others o = 1, so
  // the reflection lands at o = 2*1 - 5 = -3.
  const std::vector<float> t = ages(5);
  const std::vector<float> x = sampled({1.0f, 1.0f, 0.0f, 0.0f, 0.0f}, 5);
  const GrowthModelProblem problem{GrowthModelMode::kLinearExponential, 10, t, x};
  ScriptedConsole console;
  Simplex s;
  s.p[0] = {1.0f, 0.0f, 1.0f, 0.0f};
  s.p[1] = {1.1f, 0.0f, 1.0f, 0.0f};
  s.p[2] = {1.0f, 0.01f, 1.0f, 0.0f};
  s.p[3] = {1.0f, 0.0f, 1.0f, 0.1f};
  s.p[4] = {1.0f, 0.0f, 5.0f, 0.0f};
  for (int j = 0; j < 5; ++j) s.y[j] = gamoff(s.p[j], problem, console);
  SimplexVertex psum{};
  for (int j = 0; j < 5; ++j)
    for (int k = 0; k < 4; ++k) psum[k] += s.p[j][k];
  // Reflection (fac -1, 4 dimensions): trial = psum * 0.5 - worst * 1.5,
  // with o held at 0.
  const SimplexVertex expectedTrial = {psum[0] * 0.5f - 1.0f * 1.5f, psum[1] * 0.5f, 0.0f, psum[3] * 0.5f};
  const float ytry = ametry(s, psum, 4, -1.0f, problem, console);
  EXPECT_EQ(ytry, gamoff(expectedTrial, problem, console));
  ASSERT_LT(ytry, gamoff({1.0f, 0.0f, 5.0f, 0.0f}, problem, console));
  EXPECT_EQ(s.p[4][2], 0.0f);
  EXPECT_EQ(s.y[4], ytry);
}

}  // namespace
}  // namespace tolv
