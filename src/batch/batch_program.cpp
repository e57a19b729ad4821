#include "batch/batch_program.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "run/batch_run_state.h"
#include "run/chronology_files.h"
#include "run/data_set_dialogue.h"
#include "run/data_set_run.h"
#include "run/run_tools.h"
#include "run/startup.h"
#include "common/fixed_format.h"
#include "common/output_names.h"
#include "common/text_file.h"
#include "common/text_helpers.h"
#include "plots/plplot_plotter.h"
#include "series/loaddat.h"

namespace tolv {
namespace {

// Files of the whole batch run. They close when this goes out of scope,
// which a stop reaches too, so nothing written is lost.
struct BatchFiles {
  explicit BatchFiles(std::string_view versionTag) : outputBases(versionTag) {}

  RunOutputBases outputBases;              // of the data sets so far, none replacing another's outputs
  TextInput list;                          // the list file
  TextOutput report;                       // the current data set's report
  TextInput data;                          // the current data file
  std::array<TextOutput, kBatchChronologyFileNames.size()> collections;  // the chronologies of every data set

  void closeCollections() {
    for (auto& f : collections) f.close();
  }
};

// Ends the run after a failure: collection files closed, a pause with a
// blank text, the program ends.
[[noreturn]] void endRun(BatchFiles& files, Console& console) {
  files.closeCollections();
  files.report.close();
  pauseBeforeExit(console);
  throw ProgramStop(kExitAbnormal);
}

// The same after a file that would not open, named in `message`.
[[noreturn]] void endRunWith(BatchFiles& files, Console& console, const std::string& message) {
  writeMessage(console, message);
  endRun(files, console);
}

void askListFile(BatchRunState& state, BatchFiles& files, Console& console) {
  for (;;) {
    writeLine(console, "");
    writePrompt(console, "Signal Free list file name", 45);
    state.listFileName = readAnswerField(console, kNameFieldLength);
    if (files.list.open(std::string(trimRight(state.listFileName)))) break;
    writeMessage(console, " Signal Free list file not found: " + state.listFileName);
  }
  writeMessage(console, " Signal Free list file opened: " + state.listFileName);
}

// The announcement frame on the console and in the report; a data set
// whose outputs get a distinct base says so under it.
void announce(const BatchRunState& state, const RunOutputBases::Choice& base, BatchFiles& files, Console& console) {
  const std::string line = " Data set number " + formatI(state.dataSetNumber, 3) + " being processed: " +
                           state.dataFileName;
  const std::string stars = " " + std::string(50, '*');
  const auto both = [&](std::string_view text) {
    writeLine(console, text);
    files.report.writeLine(text);
  };
  for (const std::string* text : {&stars, &line, &stars}) {
    both("");
    both(*text);
  }
  if (base.clashingDataSet != 0) {
    both("");
    both(fmt::format(" Outputs named {}_... would replace those of data set {} ({});", base.ownBase,
                     base.clashingDataSet, base.clashingDataFile));
    both(fmt::format(" this data set's outputs are named {}_... instead.", base.base));
  }
  writeLine(console, "");
  pause(console, " Hit <RET> to continue and signal free your heart away");
}

// Mended: a name holding a control character (a NUL byte) opened a file
// of the name cut there. No file has such a name: the run ends as for a
// data file that would not open (the console shows the character as "?").
void refuseControlCharacters(const std::string& name, BatchFiles& files, Console& console) {
  const auto control = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  };
  const auto bad = std::find_if(name.begin(), name.end(), control);
  if (bad == name.end()) return;
  writeMessage(console, fmt::format(" Line {} of the list file names a data file with a control character "
                                    "(code {}) at position {}.",
                                    files.list.lineNumber(), static_cast<int>(static_cast<unsigned char>(*bad)),
                                    bad - name.begin() + 1));
  endRunWith(files, console, " WTF! Error opening data file: " + name);
}

// One pass over a data set: loading, dialogue, runs and outputs.
void processDataSet(const ProgramProfile& profile, BatchRunState& state, DataSetLoader& loader,
                    RunTools& tools, BatchFiles& files, Console& console) {
  ++state.dataSetNumber;
  const RunOutputBases::Choice base = files.outputBases.claim(state.dataFileName, state.dataSetNumber);
  state.outputBase = base.base;
  // Mended: a report file that cannot be created stops the run naming it,
  // as every output file does, instead of losing every line written to it.
  files.report.createWrittenThrough(reportFileName(state.outputBase, profile.versionTag));
  files.report.writeLine("");
  files.report.writeLine(" THE OFFICIAL SIGNAL FREE PROGRAM OUTPUT FILE");
  state.retry = 0;

  announce(state, base, files, console);

  if (!files.data.open(std::string(trimRight(state.dataFileName)))) {
    endRunWith(files, console, " WTF! Error opening data file: " + state.dataFileName);
  }

  state.clearSeriesValues();
  const int status = loader.loaddat(console, files.data, state.series);
  state.noteLoad();
  files.report.writeLine("");
  files.report.writeLine(" DATA TITLE: " + state.series.titles[0]);

  const long long missing = reportMissingValues(state.series, console);
  if (missing > 0) {
    writeMissingValueSummary(missing, console);
    writeAbnormalTermination(profile, console);
    endRun(files, console);
  }
  if (status != 0) {
    // The loader has said why; going on with a half-read data set would
    // publish a chronology of the wrong data.
    writeAbnormalTermination(profile, console);
    endRun(files, console);
  }
  writeMessage(console, " No missing data flags (negative numbers) encountered. Proceed!");
  files.data.close();

  reportSeriesCounts(state.series, console, files.report);
  RunContext context{profile, state, console, files.report};
  try {
    runDataSetDialogue(context);
    runDataSet(context, tools, files.collections);
  } catch (const AbnormalEnd&) {
    endRun(files, console);
  }
  files.report.close();
}

}  // namespace

int runBatchProgram(const ProgramProfile& profile, Console& console) {
  PlplotPlotter plotter;
  return runBatchProgram(PlotSession{plotter, console, profile});
}

int runBatchProgram(const PlotSession& plots, int threads) {
  const ProgramProfile& profile = plots.profile;
  Console& console = plots.console;
  startUp(profile, console);
  // Kept for the whole run: their storage grows to the largest data set.
  BatchRunState state(profile);
  RunTools tools(plots, threads);
  DataSetLoader loader(loadOptionsFor(profile));
  BatchFiles files(profile.versionTag);

  askListFile(state, files, console);
  // Mended: the collection files were emptied before the list file was
  // asked for, so a mistyped list name (or the end of the input there)
  // destroyed the previous run's collections.
  for (std::size_t k = 0; k < kBatchChronologyFileNames.size(); ++k) {
    files.collections[k].create(std::string(kBatchChronologyFileNames[k]));
  }

  for (;;) {
    std::optional<std::string> line;
    try {
      line = files.list.readLine();
    } catch (const LineTooLong& stop) {
      endRunWith(files, console, " " + stop.message());
    }
    if (!line) break;
    state.dataFileName = fixedField(*line, kNameFieldLength);
    // Mended: an empty or blank line (a trailing one is common) ended the
    // whole run as a data file that would not open.
    if (trimRight(state.dataFileName).empty()) continue;
    refuseControlCharacters(state.dataFileName, files, console);
    processDataSet(profile, state, loader, tools, files, console);
  }

  writeMessage(console, " Normal termination of program Tolvenard_" + std::string(profile.versionTag));
  writeLine(console, "");
  console.write(" Hit RETURN to Quit");
  files.closeCollections();
  pauseBeforeExit(console);
  return kExitNormal;
}

}  // namespace tolv
