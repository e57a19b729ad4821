#pragma once

#include <string_view>

#include "common/console.h"
#include "common/program_profile.h"
#include "common/text_file.h"
#include "run/batch_run_state.h"

namespace tolv {

// What every leg of a data set's dialogue works with: the program's
// profile, the run state, the console and the data set's report file.
struct RunContext {
  const ProgramProfile& profile;
  BatchRunState& state;
  Console& console;
  TextOutput& report;

  // A line of the report, after a blank line unless told otherwise.
  void reportLine(std::string_view text, bool blankFirst = true) const {
    if (blankFirst) report.writeLine("");
    report.writeLine(text);
  }
};

// The run ends abnormally: the dialogue has written its message and the
// abnormal-termination lines. The program's frame closes its files, pauses
// with a blank text and ends (kExitAbnormal).
class AbnormalEnd : public ProgramStop {
 public:
  AbnormalEnd() : ProgramStop(kExitAbnormal) {}
};

}  // namespace tolv
