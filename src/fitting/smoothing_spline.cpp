/*
 * Smooths a series with a cubic spline by solving a symmetric five-diagonal system in the n-2
 * second differences of y, with the stiffness of each row set from a wavelength. Each public
 * routine first calls admit, which sets the too-few marker, enforces the length limit and grows
 * storage. It then fills rowParam_ for rows 0..n-3 and calls solve. solve factors the band by
 * Cholesky while solving forward, solves backward, and subtracts the transposed second difference
 * of the result from y. band_, rhs_ and coef_ are scratch shared by all calls, and messages come
 * from the profile's batch or single-run text set.
 */
#include "fitting/smoothing_spline.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

namespace tolv {

namespace {

// The message lines of one kind of build; they differ between the two sets only in letter case.
struct SplineTexts {
  std::string_view tooLong;
  std::string_view enlargeSpline;   // second line from spline
  std::string_view enlargeOthers;   // second line from spline1 and spline2
  std::string_view notPositiveDefinite;
};

constexpr SplineTexts kBatchTexts{
    "*** Series too long for spline subroutine ***",
    " *** enlarge mxy parameter in subroutine ***",
    " *** Enlarge mxy parameter in subroutine ***",
    ">> SBR Spline: matrix not positive definite",
};

constexpr SplineTexts kSingleTexts{
    "*** series too long for spline subroutine ***",
    " *** enlarge mxy parameter in subroutine ***",
    " *** enlarge mxy parameter in subroutine ***",
    ">> sbr spline: matrix not positive definite",
};

// Batch profiles get the first text set, all others the second.
const SplineTexts& textsOf(const ProgramProfile& profile) {
  return profile.isBatch() ? kBatchTexts : kSingleTexts;
}

}  // namespace

// A wavelength below 1 becomes 2 years: c = cos(pi) = -1 gives p = 6*4/1 = 24. For 20 years c =
// 0.951057 and p = 6*0.0023954/2.951057, about 0.00487, so longer wavelengths give smaller p.
double splineSmoothingParameter(int wavelength) {
  const int years = wavelength < 1 ? kSplineShortestWavelength : wavelength;
  const double c = std::cos(2.0 * std::numbers::pi / static_cast<double>(years));
  return 6.0 * ((c - 1.0) * (c - 1.0)) / (c + 2.0);
}

// Each entry is one more than the one before: n = 3, ls0 = 10 gives 10, 11, 12. ls[0] is set
// before the loop, so n <= 1 writes only it.
void lsmake(int n, int ls0, std::span<int> ls) {
  assert(!ls.empty() && static_cast<std::size_t>(std::max(n, 1)) <= ls.size());
  ls[0] = ls0;
  for (int i = 1; i < n; ++i) ls[static_cast<std::size_t>(i)] = ls[static_cast<std::size_t>(i - 1)] + 1;
}

SmoothingSpline::SmoothingSpline(const ProgramProfile& profile, Console& console)
    : profile_(profile),
      console_(console),
      maxPoints_(profile.limits.maxYears) {}

// Storage only grows, and band_'s size serves as the current capacity. coef_ gets two extra
// entries for the padding zeros that solve writes at m+2 and m+3 (m = n-2).
void SmoothingSpline::reserve(int n) {
  const std::size_t un = static_cast<std::size_t>(std::clamp(n, 0, maxPoints_));
  if (un <= band_.size()) return;
  rowParam_.resize(un);
  band_.resize(un);
  rhs_.resize(un);
  coef_.resize(un + 2);
}

// A short series is refused without a message. An over-long one writes a blank line, the too-long
// text, the caller's enlarge text and another blank line before stopping the program.
bool SmoothingSpline::admit(std::span<const float> y, std::span<float> ys, Caller caller) {
  const int n = static_cast<int>(y.size());
  assert(ys.size() >= y.size());
  if (n < kSplineMinPoints) {
    if (!ys.empty()) ys[0] = kSplineTooFewMark;
    return false;
  }
  if (n > maxPoints_) {
    const SplineTexts& texts = textsOf(profile_);
    writeLine(console_, "");
    writeLine(console_, std::string(" ").append(texts.tooLong));
    writeLine(console_, std::string(" ").append(caller == Caller::kSpline ? texts.enlargeSpline
                                                                          : texts.enlargeOthers));
    writeLine(console_, "");
    throw ProgramStop(kExitAbnormal);
  }
  reserve(n);
  return true;
}

SplineResult SmoothingSpline::spline(std::span<const float> y, std::span<float> ys,
                                     int wavelength) {
  // p is returned even when solve reports kNotPositiveDefinite.
  if (!admit(y, ys, Caller::kSpline)) return {SplineStatus::kTooFewPoints, std::nullopt};
  const double p = splineSmoothingParameter(wavelength);
  // admit has ensured n >= 4, so there are at least two rows.
  const std::size_t m = y.size() - 2;
  std::fill_n(rowParam_.begin(), m, p);
  return {solve(y, ys), static_cast<float>(p)};
}

SplineStatus SmoothingSpline::spline1(std::span<const float> y, std::span<float> ys,
                                      int wavelength) {
  if (!admit(y, ys, Caller::kSpline1)) return SplineStatus::kTooFewPoints;
  const int n = static_cast<int>(y.size());
  const int m = n - 2;
  // Row r uses min(r+9, n) years. With n = 12, rows 0..3 take 9..12 and every later row takes 12.
  if (wavelength == kSplineCodeGrowing) {
    for (int r = 0; r < m; ++r) {
      rowParam_[static_cast<std::size_t>(r)] = splineSmoothingParameter(std::min(r + 9, n));
    }
  } else {
    const int years = wavelength == kSplineCodeTwentyYears ? kSplineTwentyYears : wavelength;
    std::fill_n(rowParam_.begin(), m, splineSmoothingParameter(years));
  }
  return solve(y, ys);
}

SplineStatus SmoothingSpline::spline2(std::span<const float> y, std::span<float> ys,
                                      std::span<const int> wavelengths) {
  if (!admit(y, ys, Caller::kSpline2)) return SplineStatus::kTooFewPoints;
  const std::size_t m = y.size() - 2;
  assert(wavelengths.size() >= m);
  for (std::size_t r = 0; r < m; ++r) rowParam_[r] = splineSmoothingParameter(wavelengths[r]);
  return solve(y, ys);
}

SplineStatus SmoothingSpline::smoothWithParameters(std::span<const float> y, std::span<float> ys,
                                                   std::span<const double> rowParameters) {
  // Over-long input here is reported with spline2's enlarge line.
  if (!admit(y, ys, Caller::kSpline2)) return SplineStatus::kTooFewPoints;
  const std::size_t m = y.size() - 2;
  assert(rowParameters.size() >= m);
  std::copy_n(rowParameters.begin(), m, rowParam_.begin());
  return solve(y, ys);
}

SplineStatus SmoothingSpline::solve(std::span<const float> y, std::span<float> ys) {
  const std::size_t n = y.size();
  const std::size_t m = n - 2;
  // Band Cholesky row by row. Row r couples to rows r-1 and r-2 with its own
  // parameter, so a varying wavelength enters through the lower row only.
  const double scaledOrder = 16.0 * static_cast<double>(m);
  for (std::size_t r = 0; r < m; ++r) {
    const double p = rowParam_[r];
    // Row r holds 6 + 4p/3 on the diagonal, -4 + p/3 towards row r-1 and 1 towards row r-2, all
    // with its own p.
    const double diag = 6.0 + (4.0 / 3.0) * p;
    const double off1 = -4.0 + (1.0 / 3.0) * p;
    BandRow& row = band_[r];
    // Cholesky on a band of half-width 2: L(r,r-2) = 1/L(r-2,r-2) and L(r,r-1) = (-4 + p/3 -
    // L(r,r-2) L(r-1,r-2)) / L(r-1,r-1), each computed as a product with a stored reciprocal.
    row.sub2 = r >= 2 ? 1.0 * band_[r - 2].rdiag : 0.0;
    row.sub1 = r >= 1 ? (off1 - row.sub2 * band_[r - 1].sub1) * band_[r - 1].rdiag : 0.0;
    const double q = diag - (row.sub2 * row.sub2 + row.sub1 * row.sub1);
    // A pivot that does not change the diagonal at 1/(16 m) of its size is
    // treated as zero: the system is then too ill-conditioned to trust.
    if (diag + q / scaledOrder <= diag) {
      // Only ys[0] changes here, because ys is not written before the backward pass.
      ys[0] = kSplineNotPositiveDefiniteMark;
      writeLine(console_, textsOf(profile_).notPositiveDefinite);
      return SplineStatus::kNotPositiveDefinite;
    }
    row.rdiag = 1.0 / std::sqrt(q);

    // L z = b row by row as the rows come (b the second differences centred
    // on points 1..n-2): its additions overlap the next row's square root.
    const double b = (static_cast<double>(y[r]) - 2.0 * static_cast<double>(y[r + 1])) +
                     static_cast<double>(y[r + 2]);
    double known = 0.0;
    if (r >= 2) known += row.sub2 * rhs_[r - 2];
    if (r >= 1) known += row.sub1 * rhs_[r - 1];
    // z[r] = (b[r] - L(r,r-2) z[r-2] - L(r,r-1) z[r-1]) / L(r,r).
    rhs_[r] = (b - known) * row.rdiag;
  }

  // L^T c = z into coef_[2..m+1]; coef_[k + 2] holds c[k], zero outside 0..m-1.
  coef_[0] = 0.0;
  // With coef_[0], these zeros stand for c[-2], c[-1], c[m] and c[m+1], so smoothed reads three
  // entries at every point without bounds tests.
  coef_[1] = 0.0;
  coef_[m + 2] = 0.0;
  coef_[m + 3] = 0.0;
  // ys = y - D^T c, the input minus the transposed second difference of c:
  // each point as soon as its three coefficients are known.
  const auto smoothed = [&](std::size_t j) {
    // ys[j] reads coef_[j..j+2], that is c[j-2], c[j-1] and c[j].
    const double correction = (coef_[j] - 2.0 * coef_[j + 1]) + coef_[j + 2];
    ys[j] = static_cast<float>(static_cast<double>(y[j]) - correction);
  };
  // Runs k downwards over an unsigned index. Each step fixes c[k] from c[k+1] and c[k+2], then
  // point k+2, covering points n-1 down to 2.
  for (std::size_t k = m; k-- > 0;) {
    double known = 0.0;
    if (k + 1 < m) known += band_[k + 1].sub1 * coef_[k + 3];
    if (k + 2 < m) known += band_[k + 2].sub2 * coef_[k + 4];
    coef_[k + 2] = (rhs_[k] - known) * band_[k].rdiag;
    smoothed(k + 2);
  }
  // Points 1 and 0 need only c[0], c[1] and the front padding.
  smoothed(1);
  smoothed(0);
  return SplineStatus::kSmoothed;
}

}  // namespace tolv
