#include "batch/batch_program.h"

#include "batch/plplot_env.h"

namespace tolv {

int runBatchProgram(const ProgramProfile& /*profile*/, Console& /*console*/) {
  set_plplot_libvar(kPlplotLibPath);
  return 0;
}

}  // namespace tolv
