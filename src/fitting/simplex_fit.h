#pragma once

#include <array>
#include <span>

#include "common/console.h"

namespace tolv {

// Least-squares fit of the general growth model
//   x(t) = A * (t + o)^q * exp(r * (t + o)) + D
// by the Nelder-Mead downhill simplex, in the arrangement of Press et al.,
// Numerical Recipes (amoeba with a separate trial step). The regional
// curve's parametric fits (negative exponential, Hugershoff, general
// exponential) all go through here.

// Which parameters are free; the others are held fixed.
enum class GrowthModelMode {
  kExponential = 1,        // (A, r, D); q = 0, o = 0: A * exp(r t) + D
  kLinearExponential = 2,  // (A, r, o, D); q = 1
  kGeneral = 3,            // (A, q, r, o, D)
};

// Number of free parameters (the simplex's dimension) of a mode: 3, 4 or 5.
int simplexDimension(GrowthModelMode mode);

inline constexpr int kSimplexColumns = 5;               // room for the most free parameters
inline constexpr int kSimplexRows = kSimplexColumns + 1;  // vertices of the largest simplex

// One point of parameter space: the free parameters of a mode, in the
// mode's order; the columns past the mode's dimension are not read.
using SimplexVertex = std::array<float, kSimplexColumns>;

// The simplex: row j holds vertex j, y[j] the objective there. Only
// dimension + 1 rows are used.
struct Simplex {
  std::array<SimplexVertex, kSimplexRows> p{};
  std::array<float, kSimplexRows> y{};
};

// The model with every parameter named.
struct GrowthModel {
  float a = 0.0f;  // scale A
  float q = 0.0f;  // power of the shifted age
  float r = 0.0f;  // exponential rate (negative: decay)
  float o = 0.0f;  // age shift, in years
  float d = 0.0f;  // additive level D

  // The model at the shifted age u = t + o, in single precision.
  float atShiftedAge(float u) const;
};

// Reads the named parameters from a vertex by mode (fixed ones filled in).
GrowthModel growthModelFromVertex(GrowthModelMode mode, const SimplexVertex& vertex);

// The points to fit and the objective's limit.
struct GrowthModelProblem {
  GrowthModelMode mode = GrowthModelMode::kExponential;
  int nemax = 6000;            // largest number of points accepted (the build's maxYears)
  std::span<const float> t;    // ages of the points
  std::span<const float> x;    // values at those ages (as many as t)
};

// The simplex's constants.
inline constexpr float kSimplexTolerance = 1e-5f;  // on the relative spread of the objective
inline constexpr int kSimplexEvaluationLimit = 2000;

// Sum of squared residuals of the model with parameters `pt` over the
// problem's points, summed in double, returned in single precision. More
// points than `nemax` end the program (message, pause "bye.", ProgramStop).
float gamoff(const SimplexVertex& pt, const GrowthModelProblem& problem, Console& console);

// The trial step: the point on the line through the worst vertex `ihi` and
// the centroid of the others at factor `fac` (-1 reflection, 2 expansion,
// 0.5 contraction). In modes 2 and 3 a shift o that is not positive is
// held at 0. A trial better than vertex ihi replaces it and updates psum.
// Returns the objective at the trial point.
float ametry(Simplex& simplex, SimplexVertex& psum, int ihi, float fac,
             const GrowthModelProblem& problem, Console& console);

// Minimises gamoff from the simplex (vertices and their values filled in)
// until the relative spread of the values is below ftol. At the evaluation
// limit it pauses with "itmax exceeded in amoeba" and stops the search. On
// return row 0 holds the best vertex and y[0] its value. Returns the count
// of evaluations.
int amoeba(Simplex& simplex, float ftol, const GrowthModelProblem& problem, Console& console);

struct GamoebaResult {
  SimplexVertex solution{};  // free parameters in the mode's order
  GrowthModel model;         // the same, every parameter named
  float best = 0.0f;         // objective at the solution
  int nfunk = 0;             // evaluations counted by amoeba
};

// Fits the model of the problem's mode from `start` (the free parameters
// in the mode's order); the other vertices of the start simplex are fixed
// points of each mode. Writes the fitted model at the integer ages
// 1..fitted.size() into `fitted`, whatever ages the problem holds.
GamoebaResult gamoeba(const SimplexVertex& start, const GrowthModelProblem& problem,
                      std::span<float> fitted, Console& console);

}  // namespace tolv
