#pragma once

// Runs the single-file program on scripted answers, as its main would.

#include <string>
#include <vector>

#include "common/console.h"
#include "common/program_profile.h"
#include "single/single_program.h"
#include "support/scratch_dir.h"

namespace tolv::testing {

inline const std::string kNameFieldPrompt = " Enter data file name to process (/ to exit)     ==> ";

struct SingleResult {
  int status = 0;             // the exit status main would give
  std::string out;            // standard output
  std::string err;            // standard error
  std::size_t answersLeft = 0;
};

inline SingleResult runSingle(std::vector<std::string> answers) {
  ScriptedConsole console(std::move(answers));
  SingleResult result;
  try {
    result.status = runSingleProgram(singleProfile(), console);
  } catch (const ProgramStop& stop) {
    result.status = stop.status();
    if (!stop.message().empty()) console.writeError(stop.message() + "\n");
  }
  result.out = console.output();
  result.err = console.errors();
  result.answersLeft = console.answersLeft();
  return result;
}

inline std::size_t countOf(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
  return n;
}

}  // namespace tolv::testing
