#include "single/single_program.h"

#include <string>

#include "common/output_names.h"
#include "common/text_file.h"
#include "common/text_helpers.h"
#include "plots/plplot_plotter.h"
#include "run/batch_run_state.h"
#include "run/data_set_dialogue.h"
#include "run/data_set_run.h"
#include "run/run_context.h"
#include "run/run_tools.h"
#include "run/startup.h"
#include "series/loaddat.h"

namespace tolv {
namespace {

constexpr int kArrowColumn = 50;
// Characters of a name that was not found shown in the message.
constexpr std::size_t kNotFoundNameLength = 25;

// Files of the run. They close when this goes out of scope, which a stop
// reaches too, so nothing written is lost.
struct SingleFiles {
  TextOutput report;  // the data file's report
  TextInput data;     // the data file while it loads
};

// The end after the abnormal-termination lines: the report closed with
// what was written, a pause with a blank text, the program ends.
[[noreturn]] void endAbnormally(SingleFiles& files, Console& console) {
  files.report.close();
  pauseBeforeExit(console);
  throw ProgramStop(kExitAbnormal);
}

// The file-name prompt until a data file opens; "/" alone ends the program.
// Opening is the existence test, so a file cannot vanish between the two.
void openDataFile(BatchRunState& state, TextInput& data, Console& console) {
  for (;;) {
    writeLine(console, "");
    writePrompt(console, "Enter data file name to process (/ to exit)", kArrowColumn);
    state.dataFileName = readAnswerField(console, kNameFieldLength);
    const std::string& name = state.dataFileName;
    // Mended: any name beginning with "/" ended the program, so a data
    // file could not be named by its absolute path.
    if (isSlashAlone(name)) throw UserStop();
    if (name[0] == ' ' && name[1] == ' ') {
      writeMessage(console, " There was an error reading your entry.");
      pause(console, " Hit return to enter a new file name or / to exit program.");
      continue;
    }
    if (data.open(std::string(trimRight(name)))) return;
    writeMessage(console, " File > " + name.substr(0, kNotFoundNameLength) + " < not found");
    writeLine(console, "");
    pause(console, " Hit return to enter a new file name or / exit program.");
  }
}

// The report of the data file, created or replaced, with its header; the
// outputs of the run are named from the data file's base.
void openReport(const ProgramProfile& profile, BatchRunState& state, TextOutput& report) {
  state.outputBase = dataFileBase(state.dataFileName);
  report.createWrittenThrough(reportFileName(state.outputBase, profile.versionTag));
  report.writeLine("");
  report.writeLine(" THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE");
  report.writeLine("");
  report.writeLine(" DATA FILE TO PROCESS: " + state.dataFileName);
}

// Loads the open data file and tests it for gaps. Returns false when the
// load failed and the user wants to name another file.
bool loadDataFile(const ProgramProfile& profile, BatchRunState& state, DataSetLoader& loader, SingleFiles& files,
                  Console& console) {
  state.clearSeriesValues();
  const int status = loader.loaddat(console, files.data, state.series);
  state.noteLoad();

  const long long missing = reportMissingValues(state.series, console);
  if (missing > 0) {
    writeMissingValueSummary(missing, console);
    writeAbnormalTermination(profile, console);
    endAbnormally(files, console);
  }
  writeMessage(console, " No missing data flags (negative numbers) encountered. Proceed!");
  files.data.close();

  // A load that reads no series (its format menu quit) fails too: there is
  // nothing to standardize.
  if (status == kLoadOk && state.series.count > 0) return true;
  writeLine(console, "");
  writePrompt(console, "[T]ry again or [Q]uit the program now?", kArrowColumn);
  const char answer = firstChar(readAnswer(console));
  if (answer == 'T' || answer == 't') return false;
  writeMessage(console, " Program Terminating");
  files.report.close();
  throw ProgramStop(kExitAbnormal);
}

}  // namespace

int runSingleProgram(const ProgramProfile& profile, Console& console) {
  PlplotPlotter plotter;
  return runSingleProgram(PlotSession{plotter, console, profile});
}

int runSingleProgram(const PlotSession& plots, int threads) {
  const ProgramProfile& profile = plots.profile;
  Console& console = plots.console;
  startUp(profile, console);
  // Kept for the whole run: their storage grows to the largest data set.
  BatchRunState state(profile);
  RunTools tools(plots, threads);
  // The run's one data set: the run-level questions are its own, and are
  // asked again when a regional-curve request starts the fit over.
  state.dataSetNumber = 1;
  DataSetLoader loader(loadOptionsFor(profile));
  SingleFiles files;

  do {
    openDataFile(state, files.data, console);
    // A retry with the same name starts its report afresh.
    openReport(profile, state, files.report);
  } while (!loadDataFile(profile, state, loader, files, console));

  reportSeriesCounts(state.series, console, files.report);
  RunContext context{profile, state, console, files.report};
  try {
    runDataSetDialogue(context);
    runDataSet(context, tools, {});
  } catch (const AbnormalEnd&) {
    endAbnormally(files, console);
  }

  writeMessage(console, " Normal termination of Tolvenards_Version " + std::string(profile.versionTag));
  writeLine(console, "");
  console.write(" Hit RETURN to Quit");
  files.report.close();
  pauseBeforeExit(console);
  return kExitNormal;
}

}  // namespace tolv
