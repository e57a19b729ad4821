#include <iostream>

#include "batch/batch_program.h"
#include "common/console.h"
#include "common/program_profile.h"

int main() {
  std::ios::sync_with_stdio(false);
  tolv::StreamConsole console(std::cin, std::cout, std::cerr);
  try {
    return tolv::runBatchProgram(tolv::batchProfile(), console);
  } catch (const tolv::ProgramStop& stop) {
    // Every file of the run was closed while the stop unwound.
    if (!stop.message().empty()) console.writeError(stop.message() + "\n");
    std::cout.flush();
    return stop.status();
  }
}
