#include <iostream>

#include "common/console.h"
#include "common/program_profile.h"
#include "single/single_program.h"

int main() {
  std::ios::sync_with_stdio(false);
  tolv::StreamConsole console(std::cin, std::cout, std::cerr);
  try {
    return tolv::runSingleProgram(tolv::singleProfile(), console);
  } catch (const tolv::ProgramStop& stop) {
    // Every file of the run was closed while the stop unwound.
    if (!stop.message().empty()) console.writeError(stop.message() + "\n");
    std::cout.flush();
    return stop.status();
  }
}
