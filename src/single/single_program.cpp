#include "single/single_program.h"

#include "run/plplot_env.h"

namespace tolv {

int runSingleProgram(const ProgramProfile& /*profile*/, Console& /*console*/) {
  set_plplot_libvar(kPlplotLibPath);
  return 0;
}

}  // namespace tolv
