#pragma once

#include "run/run_context.h"

namespace tolv {

// The curve-fit menus: the General menu chooses the per-series curve
// (RunSettings::curveOption) or regional-curve standardization, the RCS
// menu the fit of the regional curve (regionalCurveOption).
//
// Mended: regional-curve mode used to stay on for the rest of the run once
// chosen, so a per-series curve chosen later reached the engine as a
// regional-curve code. A per-series choice now clears rcsMode (and answers
// a pending request for other regional-curve options). Option 9 no longer
// turns a median segment length below 10 into another curve code: it is
// refused and the menu comes again.

// The curve choice of a data set: the General menu (unless the previous
// data set was to be followed the same way), then the curve-option lines
// of the report; with the profile's curveLinesBeforeRegionalQuestions the
// stiffness and pith-offset questions of RCS come after those lines.
void curveFitStep(RunContext& ctx);

// The General menu with its follow-up questions, until a choice is taken.
// With a pending request for other regional-curve options (state.askrcs),
// choosing RCS shows the RCS menu instead of the stiffness and pith-offset
// questions.
void generalCurveMenu(RunContext& ctx);

// The curve-option lines of the report.
void writeCurveOptionLines(RunContext& ctx);

enum class RegionalMenuOutcome {
  kRegionalFitChosen,  // the RCS menu's choice stands
  kGeneralMenuShown,   // "x": the General menu was shown and answered
};

// The engine asked for other regional-curve options: regional-curve mode
// with the RCS menu; "x" there leads to the General menu.
RegionalMenuOutcome regionalCurveRequest(RunContext& ctx);

}  // namespace tolv
