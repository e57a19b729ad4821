/*
 * Asks one data set's questions in order: index mode, series processing, curve fit, run-level
 * settings.
 */
#include "run/data_set_dialogue.h"

#include "run/curve_menus.h"
#include "run/option_dialogue.h"
#include "run/series_menu.h"

namespace tolv {

void runDataSetDialogue(RunContext& ctx) {
  indexModeStep(ctx);
  seriesProcessingStep(ctx);
  curveFitStep(ctx);
  runLevelStep(ctx);
}

}  // namespace tolv
