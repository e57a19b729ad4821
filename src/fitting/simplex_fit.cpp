/*
 * Fits the growth curve a·exp(r·u + q·ln u) + d, with u = age + o, to a series by the downhill
 * simplex method. gamoeba scores a start simplex, amoeba repeatedly moves the worst vertex through
 * ametry (reflection, expansion, contraction) or shrinks the whole simplex, and gamoff scores each
 * trial as a sum of squared residuals. The mode decides how many slots a vertex uses and which
 * model parameter each slot feeds. The best vertex ends in row 0 and is then evaluated at ages 1
 * .. n.
 */
#include "fitting/simplex_fit.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "common/fixed_format.h"

namespace tolv {
namespace {

// Vertices 2 .. dimension + 1 of the start simplex: absolute points, one
// unit step per parameter (a hundredth for the rate, a tenth for the level).
constexpr std::array<SimplexVertex, kSimplexColumns> kExponentialStart = {{
    {1.0f, 0.0f, 0.0f},
    {0.0f, -0.01f, 0.0f},
    {0.0f, 0.0f, 0.1f},
}};
// Slot order a, r, o, d: the shift o gets a whole-year step.
constexpr std::array<SimplexVertex, kSimplexColumns> kLinearExponentialStart = {{
    {1.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, -0.01f, 0.0f, 0.0f},
    {0.0f, 0.0f, 1.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.1f},
}};
// Slot order a, q, r, o, d.
constexpr std::array<SimplexVertex, kSimplexColumns> kGeneralStart = {{
    {1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, -0.01f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f, 0.1f},
}};

// A mode value outside the listed cases also gets the general table.
const std::array<SimplexVertex, kSimplexColumns>& startVertices(GrowthModelMode mode) {
  switch (mode) {
    case GrowthModelMode::kExponential: return kExponentialStart;
    case GrowthModelMode::kLinearExponential: return kLinearExponentialStart;
    case GrowthModelMode::kGeneral: break;
  }
  return kGeneralStart;
}

// amoeba's callers read the answer from row 0, so the best vertex is swapped there before
// returning.
void swapIntoFirstRow(Simplex& simplex, int ilo, int ndim) {
  std::swap(simplex.y[0], simplex.y[ilo]);
  for (int j = 0; j < ndim; ++j) std::swap(simplex.p[0][j], simplex.p[ilo][j]);
}

// psum[j] is coordinate j summed over all ndim + 1 vertices; ametry keeps it current after each
// replacement, so a full recount is needed only after a shrink.
void columnSums(const Simplex& simplex, int ndim, SimplexVertex& psum) {
  for (int j = 0; j < ndim; ++j) {
    float sum = 0.0f;
    for (int m = 0; m <= ndim; ++m) sum += simplex.p[m][j];
    psum[j] = sum;
  }
}

}  // namespace

int simplexDimension(GrowthModelMode mode) {
  switch (mode) {
    case GrowthModelMode::kExponential: return 3;
    case GrowthModelMode::kLinearExponential: return 4;
    case GrowthModelMode::kGeneral: break;
  }
  return 5;
}

// u is the age already shifted by o; the log needs u > 0.
float GrowthModel::atShiftedAge(float u) const {
  return a * std::exp(r * u + q * std::log(u)) + d;
}

// In exponential mode q and o are not set here and keep GrowthModel's own values.
GrowthModel growthModelFromVertex(GrowthModelMode mode, const SimplexVertex& v) {
  GrowthModel m;
  switch (mode) {
    case GrowthModelMode::kExponential:
      m.a = v[0]; m.r = v[1]; m.d = v[2];
      break;
    case GrowthModelMode::kLinearExponential:
      m.a = v[0]; m.q = 1.0f; m.r = v[1]; m.o = v[2]; m.d = v[3];
      break;
    case GrowthModelMode::kGeneral:
      m.a = v[0]; m.q = v[1]; m.r = v[2]; m.o = v[3]; m.d = v[4];
      break;
  }
  return m;
}

// The residuals are squared in float but summed in double; more points than nemax stops the
// program.
float gamoff(const SimplexVertex& pt, const GrowthModelProblem& problem, Console& console) {
  const int n = static_cast<int>(problem.x.size());
  assert(problem.t.size() == problem.x.size());
  if (n > problem.nemax) {
    writeLine(console, "");
    writeLine(console, Line().at(2).text("in gamoff ne > nemax: ").i(n, 10).i(problem.nemax, 10).str());
    pause(console, "bye.");
    throw ProgramStop(kExitAbnormal);
  }
  const GrowthModel model = growthModelFromVertex(problem.mode, pt);
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const float residual = model.atShiftedAge(problem.t[i] + model.o) - problem.x[i];
    sum += static_cast<double>(residual * residual);
  }
  return static_cast<float>(sum);
}

// Trial = psum·fac1 − p[ihi]·fac2, a point on the line through the worst vertex and the centroid
// of the others; for ndim 3 and fac −1, fac1 = 2/3 and fac2 = 5/3, which gives the reflection
// 2·centroid − worst. The worst vertex is replaced only if the trial scores lower.
float ametry(Simplex& simplex, SimplexVertex& psum, int ihi, float fac,
             const GrowthModelProblem& problem, Console& console) {
  const int ndim = simplexDimension(problem.mode);
  const float fac1 = (1.0f - fac) / static_cast<float>(ndim);
  const float fac2 = fac1 - fac;
  SimplexVertex trial{};
  for (int j = 0; j < ndim; ++j) trial[j] = psum[j] * fac1 - simplex.p[ihi][j] * fac2;
  // The age shift o never becomes negative: ln(t + o) must stay defined.
  if (problem.mode != GrowthModelMode::kExponential) {
    // In both non-exponential layouts slot ndim − 2 is o; a NaN shift is also reset to 0 because
    // the test is written as !(shift > 0).
    float& shift = trial[ndim - 2];
    if (!(shift > 0.0f)) shift = 0.0f;
  }
  const float ytry = gamoff(trial, problem, console);
  if (ytry < simplex.y[ihi]) {
    simplex.y[ihi] = ytry;
    for (int j = 0; j < ndim; ++j) {
      psum[j] = psum[j] - simplex.p[ihi][j] + trial[j];
      simplex.p[ihi][j] = trial[j];
    }
  }
  return ytry;
}

// Returns the number of objective evaluations counted.
int amoeba(Simplex& simplex, float ftol, const GrowthModelProblem& problem, Console& console) {
  const int ndim = simplexDimension(problem.mode);
  const int mpts = ndim + 1;
  auto& p = simplex.p;
  auto& y = simplex.y;
  SimplexVertex psum{};
  int nfunk = 0;
  columnSums(simplex, ndim, psum);
  for (;;) {
    int ilo = 0;
    int ihi = 0;
    // ihi and inhi start as the worse and better of the first two vertices so the scan can find
    // worst and second worst in one pass.
    int inhi = 1;
    if (y[0] <= y[1]) {
      ihi = 1;
      inhi = 0;
    }
    for (int i = 0; i < mpts; ++i) {
      if (y[i] <= y[ilo]) ilo = i;
      if (y[i] > y[ihi]) {
        inhi = ihi;
        ihi = i;
      } else if (y[i] > y[inhi] && i != ihi) {
        inhi = i;
      }
    }
    // No guard term: when every value is 0 the ratio is not a number, the
    // test fails and the search goes on (to the evaluation limit).
    const float rtol = 2.0f * std::fabs(y[ihi] - y[ilo]) / (std::fabs(y[ilo]) + std::fabs(y[ihi]));
    if (rtol < ftol) {
      swapIntoFirstRow(simplex, ilo, ndim);
      return nfunk;
    }
    if (nfunk >= kSimplexEvaluationLimit) {
      pause(console, "itmax exceeded in amoeba");
      swapIntoFirstRow(simplex, ilo, ndim);
      return nfunk;
    }
    // Counts the reflection and one follow-up trial; the plain-reflection branch gives one back.
    nfunk += 2;
    float ytry = ametry(simplex, psum, ihi, -1.0f, problem, console);
    // The reflection beat the best vertex, so the step is pushed further in the same direction.
    if (ytry <= y[ilo]) {
      ametry(simplex, psum, ihi, 2.0f, problem, console);
    } else if (ytry >= y[inhi]) {
      const float ysave = y[ihi];
      ytry = ametry(simplex, psum, ihi, 0.5f, problem, console);
      if (ytry >= ysave) {
        for (int i = 0; i < mpts; ++i) {
          if (i == ilo) continue;
          for (int j = 0; j < ndim; ++j) {
            psum[j] = 0.5f * (p[i][j] + p[ilo][j]);
            p[i][j] = psum[j];
          }
          y[i] = gamoff(psum, problem, console);
        }
        nfunk += ndim;
        columnSums(simplex, ndim, psum);
      }
    } else {
      nfunk -= 1;
    }
  }
}

GamoebaResult gamoeba(const SimplexVertex& start, const GrowthModelProblem& problem,
                      std::span<float> fitted, Console& console) {
  const int ndim = simplexDimension(problem.mode);
  Simplex simplex;
  SimplexVertex pt = start;
  simplex.p[0] = start;
  simplex.y[0] = gamoff(pt, problem, console);
  const auto& table = startVertices(problem.mode);
  // Vertices 1 .. ndim are the table's absolute points, not offsets from the start point.
  for (int j = 1; j <= ndim; ++j) {
    for (int k = 0; k < ndim; ++k) {
      pt[k] = table[j - 1][k];
      simplex.p[j][k] = pt[k];
    }
    simplex.y[j] = gamoff(pt, problem, console);
  }

  GamoebaResult result;
  result.nfunk = amoeba(simplex, kSimplexTolerance, problem, console);
  result.best = simplex.y[0];
  result.solution = simplex.p[0];
  result.model = growthModelFromVertex(problem.mode, result.solution);
  // Element i holds the fitted value at age i + 1.
  for (std::size_t i = 0; i < fitted.size(); ++i) {
    const float u = static_cast<float>(i + 1) + result.model.o;
    fitted[i] = result.model.atShiftedAge(u);
  }
  return result;
}

}  // namespace tolv
