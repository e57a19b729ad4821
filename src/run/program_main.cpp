#include "run/program_main.h"

#include <iostream>

namespace tolv {

int programMain(const ProgramProfile& profile, ProgramRun run) {
  std::ios::sync_with_stdio(false);
  StreamConsole console(std::cin, std::cout, std::cerr);
  try {
    return run(profile, console);
  } catch (const ProgramStop& stop) {
    // Every file of the run was closed while the stop unwound.
    if (!stop.message().empty()) console.writeError(stop.message() + "\n");
    std::cout.flush();
    return stop.status();
  }
}

}  // namespace tolv
