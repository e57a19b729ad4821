// The batch program end to end on real data sets (tests/data): the re-run
// loop, the spectra, the different-fit and same-way questions and every
// output file, the chronologies checked against the engine's own results
// for the same data and settings.

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch_run_fixture.h"
#include "common/fixed_format.h"
#include "common/text_file.h"
#include "engine/signal_free_engine.h"
#include "fitting/power_transform.h"
#include "run/censoring.h"
#include "run/chronology_spectra.h"
#include "series/loaddat.h"
#include "series/tucson.h"
#include "support/cued_console.h"
#include "support/scratch_dir.h"
#include "support/tucson_file.h"

namespace tolv {
namespace {

using testing::CuedConsole;
using testing::ScratchDir;
using testing::copyTestData;
using testing::countOf;
using testing::dataProfile;
using testing::defaultAnswers;
using testing::linesOf;

class NoViews final : public EngineViews {
 public:
  void showCurves(const CurvePairView&) override {}
  void showYearColumns(const YearColumnsView&) override {}
  void showSeriesPairs(const SeriesPairsView&) override {}
  void showRegionalCurve(const RegionalCurveView&) override {}
  void showFirstIndices(const FirstIndicesView&) override {}
  bool showSeriesByAge(const SeriesByAgeView&) override { return true; }
  void showCurveHistory(const CurveHistoryView&) override {}
};

// What the engine itself makes of a data set run as the batch program
// runs it: loaded by the system's loader, series shorter than `minLength`
// dropped, every call from the values plus 0.1 x the re-runs made
// (power-transformed when chosen) with the curve codes as chosen, until
// the results stand.
struct Reference {
  explicit Reference(const BuildLimits& limits) : censored(limits) {}
  SeriesSet censored;
  EngineOutputs outputs;
  int calls = 0;
  float firstMeanPower = 0.0f;

  int firstYear() const { return censored.summary().first; }
  int span() const { return censored.summary().last - censored.summary().first + 1; }
  int depth(int k) const { return outputs.signalFree.sampleDepth[static_cast<std::size_t>(k)]; }
};

std::unique_ptr<Reference> referenceRun(const std::string& file, const RunSettings& chosen, int minLength = 0) {
  const ProgramProfile& profile = dataProfile();
  auto ref = std::make_unique<Reference>(profile.limits);
  CuedConsole console({});  // ring widths at the format menu, every default
  TextInput in;
  EXPECT_TRUE(in.open(file));
  EXPECT_EQ(loaddat(console, in, ref->censored, loadOptionsFor(profile)), kLoadOk);
  if (minLength > 0) {
    EXPECT_TRUE(cenbyseg(minLength, ref->censored, console));
  }

  NoViews views;
  SignalFreeEngine engine(profile, console, views, 1);
  PowerTransform power(profile);
  SeriesSet set(profile.limits);
  const std::vector<int> pith(static_cast<std::size_t>(profile.limits.maxSeries), 0);
  TextOutput report;
  report.open("reference_report.txt");
  RunSettings settings = chosen;
  EngineRerun rerun;
  do {
    set = ref->censored;
    rerun.constant = 0.1f * static_cast<float>(rerun.retry);
    for (int i = 0; i < set.count; ++i) {
      for (int j = 0; j < set.years[i].count; ++j) set.values(j, i) += rerun.constant;
    }
    if (settings.powered) {
      const float mean = power.slpt1(set, rerun.retry);
      if (ref->calls == 0) ref->firstMeanPower = mean;
    }
    settings.curveOption = chosen.curveOption;
    settings.regionalCurveOption = chosen.regionalCurveOption;
    engine.sigfree(EngineRun{set, settings, pith, "reference", report}, rerun, ref->outputs);
    ++ref->calls;
  } while (rerun.retry >= 1 && rerun.retry <= kMaxReruns);
  report.close();
  return ref;
}

// The column table: header, then per year of the span the year, the depth
// and the values of the kept run's chronologies as the engine left them.
void expectColumnTable(const std::string& text, const Reference& ref, const std::string& header, bool window) {
  const std::vector<std::string> lines = linesOf(text);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(ref.span()) + 1);
  EXPECT_EQ(lines[0], header);
  const EngineOutputs& out = ref.outputs;
  for (int k = 0; k < ref.span(); ++k) {
    const int depth = ref.depth(k);
    const auto see = [depth](float spread) { return spread / std::sqrt(static_cast<float>(depth)); };
    Line row;
    row.i(ref.firstYear() + k, 6).i(depth, 6).blanks(1);
    const float stdSpread = out.standardCopy.values(k, 1);
    const float ssfSpread = out.signalFree.values(k, 1);
    for (const float v : {out.standardCopy.values(k, 0), out.signalFree.values(k, 0), stdSpread, ssfSpread,
                          see(stdSpread), see(ssfSpread)}) {
      row.f(v, 8, 3);
    }
    if (window) row.f(out.stabilized.values(k, 0), 8, 3).f(out.stabilized.values(k, 1), 8, 3);
    ASSERT_EQ(lines[static_cast<std::size_t>(k) + 1], row.str()) << "year " << ref.firstYear() + k;
  }
}

// The Tucson chronology file read back: the chronologies in order, each
// with the data set's span, values to the 0.001 the layout holds, and
// the sample depth.
void expectTucsonChronologies(const std::string& path, const Reference& ref, const std::string& id, bool window) {
  const std::vector<testing::TucsonFileChronology> back = testing::readTucsonChronologies(path);
  const EngineOutputs& out = ref.outputs;
  const std::vector<std::pair<const Chronology*, int>> sources =
      window ? std::vector<std::pair<const Chronology*, int>>{{&out.standardCopy, 0},
                                                              {&out.signalFree, 0},
                                                              {&out.stabilized, 0},
                                                              {&out.stabilized, 1}}
             : std::vector<std::pair<const Chronology*, int>>{{&out.standardCopy, 0}, {&out.signalFree, 0}};
  ASSERT_EQ(back.size(), sources.size());
  for (std::size_t e = 0; e < back.size(); ++e) {
    EXPECT_EQ(back[e].id, id + "  ");
    EXPECT_EQ(back[e].firstYear, ref.firstYear());
    ASSERT_EQ(back[e].values.size(), static_cast<std::size_t>(ref.span())) << "chronology " << e;
    for (int k = 0; k < ref.span(); ++k) {
      const auto at = static_cast<std::size_t>(k);
      // The layout holds the index x 1000 as an integer.
      ASSERT_NEAR(back[e].values[at], sources[e].first->values(k, sources[e].second), 0.0005f + 1e-6f)
          << "chronology " << e << ", year " << ref.firstYear() + k;
      ASSERT_EQ(back[e].depths[at], ref.depth(k)) << "chronology " << e << ", year " << ref.firstYear() + k;
    }
  }
}

// The lines of chronology `e` of a Tucson chronology file of a span: its
// three title lines and decade lines.
std::string tucsonEntry(const std::string& text, std::size_t e, std::size_t entryLines) {
  const std::vector<std::string> lines = linesOf(text);
  std::string out;
  for (std::size_t k = e * entryLines; k < (e + 1) * entryLines && k < lines.size(); ++k) out += lines[k] + "\n";
  return out;
}

// Lines of one chronology in the Tucson layout: three titles, then a line
// per decade touched, and one of fillers when the last value ends a decade.
std::size_t tucsonEntryLines(const Reference& ref) {
  const int first = ref.firstYear();
  const int last = first + ref.span() - 1;
  const int decades = (last - decadeSlot(last)) / 10 - (first - decadeSlot(first)) / 10 + 1;
  return 3 + static_cast<std::size_t>(decades) + (decadeSlot(last) == 9 ? 1 : 0);
}

// The spectra file: header and the M + 1 rows of the years of depth 5 or more.
void expectSpectraFile(const std::string& text, const Reference& ref, const std::string& header) {
  int n = 0;
  for (int k = 0; k < ref.span(); ++k) n += ref.depth(k) >= kSpectraMinDepth ? 1 : 0;
  const std::vector<std::string> lines = linesOf(text);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(spectrumLags(n)) + 2);
  EXPECT_EQ(lines[0], header);
  EXPECT_EQ(lines[1].substr(0, 9), "  0.00000");
  EXPECT_EQ(lines.back().substr(0, 9), "  0.50000");
}

const std::string kStandardColumns = "  Year  SSize  StdCrn  SsfCrn  StdSig  SsfSig  StdSee  SsfSee";
const std::string kStandardSpectra = " FREQUENCY   POWER_STD_CRN   POWER_SSF_CRN";

// Ratios without a running-RBAR window: ca533's convergence statistics
// rise again, so the engine asks for re-runs with a constant until they
// fall; the files hold the results of the last run.
TEST(BatchRun, ReRunsUntilTheStatisticsFallAndWritesTheLastRunsChronologies) {
  ScratchDir dir("batch-run-reruns");
  copyTestData(dir, "ca533.rwl");
  dir.write("run.lst", "ca533.rwl\n");
  RunSettings settings;
  settings.indexMode = IndexMode::kRatios;
  settings.rbarWindow = 0;
  settings.extraSpline = 0;
  const auto ref = referenceRun("ca533.rwl", settings);
  ASSERT_GT(ref->calls, 1) << "the data set no longer needs re-runs";

  CuedConsole console({{"list file name", "run.lst"},
                       {"Compute Indices by", "r"},
                       {"Enter running RBAR window width", "0"}});
  ASSERT_EQ(testing::runBatch(console, dataProfile()).status, 0) << console.errors();
  EXPECT_EQ(console.answersLeft(), 0u);

  // One "first run" with its blank lines and "Okay", then one line per re-run.
  const std::string& out = console.output();
  const std::string report = dir.read("ca533_out_vTolvenardsBatch.txt");
  const std::string constant = " Constant added to all measurements to aid convergence:       ";
  const std::string reportConstant = " CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE:       ";
  EXPECT_NE(out.find("\n" + constant + "   0.000\n\n Okay, let us begin:\n"), std::string::npos);
  EXPECT_NE(report.find("\n\n" + reportConstant + "   0.000\n"), std::string::npos);
  EXPECT_EQ(countOf(out, "Okay, let us begin:"), 1u);
  for (int k = 1; k < ref->calls; ++k) {
    const std::string value = formatF(0.1 * k, 8, 3);
    EXPECT_NE(out.find("\n" + constant + value + "\n"), std::string::npos) << k;
    EXPECT_EQ(report.find("\n\n" + reportConstant + value + "\n"), std::string::npos) << k;
    EXPECT_NE(report.find("\n" + reportConstant + value + "\n"), std::string::npos) << k;
  }
  EXPECT_EQ(countOf(out, constant), static_cast<std::size_t>(ref->calls));

  expectColumnTable(dir.read("ca533_crns_col.txt"), *ref, kStandardColumns, false);
  expectTucsonChronologies("ca533_crns_tuc.txt", *ref, "ca533.", false);
  expectSpectraFile(dir.read("ca533_spectra.txt"), *ref, kStandardSpectra);
  // Without a window only the standard and signal-free collection files
  // receive the data set, each its chronology's entry of the Tucson file.
  const std::string tucson = dir.read("ca533_crns_tuc.txt");
  const std::size_t entry = tucsonEntryLines(*ref);
  EXPECT_EQ(linesOf(tucson).size(), 2 * entry);
  EXPECT_EQ(dir.read("STD_Crns.txt"), tucsonEntry(tucson, 0, entry));
  EXPECT_EQ(dir.read("SSF_Crns.txt"), tucsonEntry(tucson, 1, entry));
  EXPECT_EQ(dir.read("STDSTB_Crns.txt"), "");
  EXPECT_EQ(dir.read("SSFSTB_Crns.txt"), "");
}

// A tolerance nm046 never reaches: its statistics rise again in every run,
// and the engine gives up after its tenth re-run.
constexpr const char* kUnreachableTolerance = "0.000000001";

// The engine gives up (its results stand): kept, they are written as they
// are; discarded for a different fit, that fit starts again from the
// constant 0.000 as a first run.
TEST(BatchRun, AfterTheEngineGivesUpItsResultsAreWrittenOrADifferentFitStartsAgainWithoutAConstant) {
  std::unique_ptr<Reference> gaveUp, line;
  {
    ScratchDir dir("batch-run-gave-up-reference");
    copyTestData(dir, "nm046.rwl");
    RunSettings settings;
    settings.indexMode = IndexMode::kRatios;
    settings.rbarWindow = 0;
    settings.extraSpline = 0;
    settings.tolerance = 0.000000001f;
    gaveUp = referenceRun("nm046.rwl", settings);
    settings.curveOption = 6;
    settings.tolerance = 0.0001f;
    line = referenceRun("nm046.rwl", settings);
  }
  ASSERT_EQ(gaveUp->calls, 1 + kMaxReruns) << "nm046 no longer makes the engine give up";

  const std::vector<CuedConsole::Answer> firstFit = {{"list file name", "run.lst"},
                                                     {"Compute Indices by", "r"},
                                                     {"Enter running RBAR window width", "0"},
                                                     {"Roll Your Own", "3"},
                                                     {"enter YOUR convergence test", kUnreachableTolerance}};
  const std::string constant = " Constant added to all measurements to aid convergence:       ";
  const struct {
    std::string name;
    std::vector<CuedConsole::Answer> afterFirstFit;
    const Reference* kept;
    std::size_t runs;
  } cases[] = {
      {"kept", {}, gaveUp.get(), 11},
      {"discarded",
       {{"Want to try a different curve fit option?", "y"},
        {"General Curve fit options", "6"},
        {"Enter running RBAR window width", "0"}},
       line.get(),
       11 + static_cast<std::size_t>(line->calls)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir("batch-run-gave-up-" + c.name);
    copyTestData(dir, "nm046.rwl");
    dir.write("run.lst", "nm046.rwl\n");
    std::vector<CuedConsole::Answer> answers = firstFit;
    answers.insert(answers.end(), c.afterFirstFit.begin(), c.afterFirstFit.end());
    CuedConsole console(answers);
    ASSERT_EQ(testing::runBatch(console, dataProfile()).status, 0) << console.errors();
    EXPECT_EQ(console.answersLeft(), 0u);

    const std::string& out = console.output();
    EXPECT_EQ(countOf(out, "but not this time"), 1u);
    EXPECT_EQ(countOf(out, constant), c.runs);
    EXPECT_NE(out.find("\n" + constant + "   1.000\n"), std::string::npos);
    // Every fit's first run has the constant 0.000 after a blank line
    // and "Okay, let us begin:".
    const std::size_t fits = c.afterFirstFit.empty() ? 1 : 2;
    EXPECT_EQ(countOf(out, "\n" + constant + "   0.000\n\n Okay, let us begin:\n"), fits);
    EXPECT_EQ(countOf(out, constant + "   0.000"), fits);
    if (fits == 2) {
      EXPECT_NE(out.find(constant + "   0.000", out.find("curve fit option changed for data set:")),
                std::string::npos);
    }
    expectColumnTable(dir.read("nm046_crns_col.txt"), *c.kept, kStandardColumns, false);
    expectTucsonChronologies("nm046_crns_tuc.txt", *c.kept, "nm046.", false);
  }
}

const std::string kStabilizedColumns = kStandardColumns + "  StdStb  SsfStb";

// The defaults of the first data set (power-transformed residuals, a
// running-RBAR window of 51 years, age-dependent stabilization) carry to
// the second, which keeps its long series only; every output of both.
TEST(BatchRun, PowerTransformedResidualsWithAWindowOverTwoDataSets) {
  ScratchDir dir("batch-run-two");
  copyTestData(dir, "nm046.rwl");
  copyTestData(dir, "co021.rwl");
  dir.write("run.lst", "nm046.rwl\nco021.rwl\n");
  RunSettings settings;
  settings.powered = true;
  const auto nm046 = referenceRun("nm046.rwl", settings);
  const auto co021 = referenceRun("co021.rwl", settings, 300);
  ASSERT_LT(co021->censored.count, 35);

  CuedConsole console({{"list file name", "run.lst"},
                       {"Series processing options", ""},
                       // Only "y" alone asks for another fit.
                       {"Want to try a different curve fit option?", "yes"},
                       {"Series processing options", "2"},
                       {"Enter the MINIMUM segment length", "300"}});
  ASSERT_EQ(testing::runBatch(console, dataProfile()).status, 0) << console.errors();
  EXPECT_EQ(console.answersLeft(), 0u);
  // The second data set kept the first one's curve without its menu.
  const std::string& out = console.output();
  EXPECT_EQ(countOf(out, "General Curve fit options:"), 1u);
  EXPECT_EQ(out.find("curve fit option changed"), std::string::npos);
  EXPECT_NE(out.find("\n Same signal free curve fit option used next:     8\n"), std::string::npos);

  struct DataSet {
    std::string base;
    const Reference* ref;
  } sets[] = {{"nm046", nm046.get()}, {"co021", co021.get()}};
  for (const DataSet& d : sets) {
    SCOPED_TRACE(d.base);
    const std::string report = dir.read(d.base + "_out_vTolvenardsBatch.txt");
    const std::string power = Line()
                                  .at(2)
                                  .text("THE MEAN ADAPTIVE POWER TRANSFORM POWER APPLIED IS: ")
                                  .at(63)
                                  .f(d.ref->firstMeanPower, 8, 3)
                                  .str();
    EXPECT_NE(report.find("\n\n THE SERIES HAVE HAD ADAPTIVE POWER TRANSFORMATIONS APPLIED\n\n"
                          " CONSTANT ADDED TO ALL MEASUREMENTS TO AID CONVERGENCE:          0.000\n" +
                          power + "\n"),
              std::string::npos);
    expectColumnTable(dir.read(d.base + "_crns_col.txt"), *d.ref, kStabilizedColumns, true);
    expectTucsonChronologies(d.base + "_crns_tuc.txt", *d.ref, d.base + ".", true);
    expectSpectraFile(dir.read(d.base + "_spectra.txt"), *d.ref, kStandardSpectra);
  }

  // Each collection file: the data sets' entries of that chronology, in list order.
  const char* collections[] = {"STD_Crns.txt", "SSF_Crns.txt", "STDSTB_Crns.txt", "SSFSTB_Crns.txt"};
  for (std::size_t e = 0; e < 4; ++e) {
    std::string expected;
    for (const DataSet& d : sets) {
      expected += tucsonEntry(dir.read(d.base + "_crns_tuc.txt"), e, tucsonEntryLines(*d.ref));
    }
    EXPECT_EQ(dir.read(collections[e]), expected) << collections[e];
  }

  // The censored data set, read back: the series the engine ran on.
  const std::vector<testing::TucsonFileSeries> censored =
      testing::readTucsonFile((dir.path() / "co021_mnsl=300.txt").string());
  const SeriesSet& kept = co021->censored;
  ASSERT_EQ(censored.size(), static_cast<std::size_t>(kept.count));
  for (int i = 0; i < kept.count; ++i) {
    const testing::TucsonFileSeries& s = censored[static_cast<std::size_t>(i)];
    EXPECT_EQ(s.id, kept.ids[static_cast<std::size_t>(i)]);
    EXPECT_EQ(s.firstYear, kept.years[i].first);
    ASSERT_EQ(s.values.size(), static_cast<std::size_t>(kept.years[i].count));
    for (int j = 0; j < kept.years[i].count; ++j) {
      // Written in 0.001 mm.
      ASSERT_NEAR(s.values[static_cast<std::size_t>(j)], kept.values(j, i), 0.0005f + 1e-6f) << s.id << " " << j;
    }
  }
}

// Texts of every plmtex the screens drew, in order.
std::vector<std::string> mtexTexts(const RecordingPlotter& plotter) {
  std::vector<std::string> texts;
  for (const PlotCall& call : plotter.named("plmtex")) texts.push_back(call.texts.back());
  return texts;
}

// A first fit (horizontal line) is run and its spectra shown, then
// discarded for the raw data average, which the data set runs again and
// again with a constant: the files are the kept fit's, named raw and
// adjusted, computed with the raw data average in every run.
TEST(BatchRun, ADifferentFitRunsAgainAndOnlyTheKeptFitIsWritten) {
  ScratchDir dir("batch-run-refit");
  copyTestData(dir, "co021.rwl");
  dir.write("run.lst", "co021.rwl\n");
  RunSettings settings;
  settings.rbarWindow = 0;
  settings.extraSpline = 0;
  settings.curveOption = 6;
  const int firstFitCalls = referenceRun("co021.rwl", settings)->calls;
  settings.curveOption = 0;
  const auto ref = referenceRun("co021.rwl", settings);
  ASSERT_GT(ref->calls, 1) << "the raw data average no longer needs re-runs";

  CuedConsole console({{"list file name", "run.lst"},
                       {"Power transform data?", "F"},
                       {"General Curve fit options", "6"},
                       {"Enter running RBAR window width", "0"},
                       {"Want to try a different curve fit option?", "y"},
                       {"General Curve fit options", "0"},
                       {"Enter running RBAR window width", "0"}});
  RecordingPlotter plotter;
  ASSERT_EQ(testing::runBatch(console, dataProfile(), &plotter).status, 0) << console.errors();
  EXPECT_EQ(console.answersLeft(), 0u);

  const std::string& out = console.output();
  EXPECT_EQ(countOf(out, "Okay, let us begin:"), 2u);
  EXPECT_EQ(countOf(out, " Constant added to all measurements"), static_cast<std::size_t>(firstFitCalls + ref->calls));
  EXPECT_NE(out.find("\n Same signal free curve fit option used next:     0\n"), std::string::npos);
  // Both fits' spectra were shown, each on the whole table and on its
  // low frequencies.
  std::vector<std::string> legends;
  for (const std::string& text : mtexTexts(plotter)) {
    if (text.find("Spectrum") != std::string::npos) legends.push_back(text);
  }
  EXPECT_EQ(legends, (std::vector<std::string>{"STD Power Spectrum", "SSF Power Spectrum", "RAW >10Yr Spectrum",
                                               "SSF >10Yr Spectrum", "RAW Power Spectrum", "ADJ Power Spectrum",
                                               "RAW >10Yr Spectrum", "ADJ >10Yr Spectrum"}));

  const std::string report = dir.read("co021_out_vTolvenardsBatch.txt");
  const std::string stars = " " + std::string(50, '*');
  EXPECT_NE(report.find("\n" + stars + "\n\n SIGNAL FREE CURVE FIT OPTION CHANGED FOR DATA SET:   1\n\n" + stars +
                        "\n\n CURVE FIT OPTION AT THE BEGINNING:\n NO DETRENDING (MEAN OF RAW DATA):  OPT    0\n"),
            std::string::npos);

  expectColumnTable(dir.read("co021_crns_col.txt"),
                    *ref, "  Year  SSize  RawCrn  AdjCrn  RawSig  AdjSig  RawSee  AdjSee", false);
  expectTucsonChronologies("co021_crns_tuc.txt", *ref, "co021.", false);
  const std::vector<std::string> tucson = linesOf(dir.read("co021_crns_tuc.txt"));
  const std::size_t entry = tucsonEntryLines(*ref);
  ASSERT_EQ(tucson.size(), 2 * entry);
  EXPECT_EQ(tucson[3].substr(82, 6), "rawcrn");
  EXPECT_EQ(tucson[entry + 3].substr(82, 6), "adjcrn");
  expectSpectraFile(dir.read("co021_spectra.txt"), *ref, " FREQUENCY   POWER_RAW_CRN   POWER_ADJ_CRN");
}

// Regional-curve standardization chosen in the General menu; at its first
// curve the user asks for another regional-curve fit, chooses it in the
// RCS menu, and the data set runs again from the start with it.
TEST(BatchRun, RegionalCurveChosenFromTheMenusWithARequestForAnotherFit) {
  ScratchDir dir("batch-run-rcs");
  copyTestData(dir, "gp.rwl");
  dir.write("run.lst", "gp.rwl\n");
  RunSettings settings;
  settings.indexMode = IndexMode::kRatios;
  settings.curveOption = -2;
  settings.rcsMode = true;
  settings.regionalCurveOption = 4;  // linear regression, any slope
  settings.stiffness = 10;
  const auto ref = referenceRun("gp.rwl", settings);

  CuedConsole console({{"list file name", "run.lst"},
                       {"Compute Indices by", "r"},
                       {"General Curve fit options", "-2"},
                       {"Different RCS detrending?", "T"},
                       {"enter  option  (x to start over)", "4"}});
  ASSERT_EQ(testing::runBatch(console, dataProfile()).status, 0) << console.errors();
  EXPECT_EQ(console.answersLeft(), 0u);

  const std::string& out = console.output();
  EXPECT_EQ(countOf(out, "Select RCS curve fit options:"), 1u);
  EXPECT_EQ(countOf(out, "Different RCS detrending?"), 2u);
  // The run after the request is a first run again.
  EXPECT_EQ(countOf(out, "Okay, let us begin:"), 2u);
  EXPECT_NE(out.find("\n Same signal free curve fit option used next:    -2\n"), std::string::npos);
  EXPECT_NE(dir.read("gp_out_vTolvenardsBatch.txt")
                .find("\n CURVE FIT OPTION AT THE BEGINNING:\n REGIONAL CURVE STANDARDIZATION (RCS):  OPT   -2\n"),
            std::string::npos);
  EXPECT_TRUE(dir.exists("gp_RCScurves.txt"));
  expectColumnTable(dir.read("gp_crns_col.txt"), *ref, kStabilizedColumns, true);
  expectTucsonChronologies("gp_crns_tuc.txt", *ref, "gp.rwl", true);
  expectSpectraFile(dir.read("gp_spectra.txt"), *ref, kStandardSpectra);
}

// "x" in the RCS menu goes back to the General menu: a per-series curve
// chosen there is reported, the run-level questions of the data set come
// again, and the engine runs the per-series curve.
TEST(BatchRun, StartingOverFromTheRegionalCurveMenuRunsAPerSeriesCurve) {
  ScratchDir dir("batch-run-rcs-x");
  copyTestData(dir, "nm046.rwl");
  dir.write("run.lst", "nm046.rwl\n");
  RunSettings settings;
  settings.powered = true;
  settings.curveOption = 6;
  const auto ref = referenceRun("nm046.rwl", settings);

  CuedConsole console({{"list file name", "run.lst"},
                       {"General Curve fit options", "-2"},
                       {"Different RCS detrending?", "T"},
                       {"enter  option  (x to start over)", "x"},
                       {"General Curve fit options", "6"}});
  ASSERT_EQ(testing::runBatch(console, dataProfile()).status, 0) << console.errors();
  EXPECT_EQ(console.answersLeft(), 0u);
  EXPECT_EQ(countOf(console.output(), "How to calculate the mean chronology"), 2u);
  const std::string report = dir.read("nm046_out_vTolvenardsBatch.txt");
  const std::size_t rcs = report.find(" REGIONAL CURVE STANDARDIZATION (RCS):  OPT   -2\n");
  ASSERT_NE(rcs, std::string::npos);
  EXPECT_NE(report.find("\n CURVE FIT OPTION AT THE BEGINNING:\n HORIZONTAL LINE THROUGH MEAN:  OPT    6\n", rcs),
            std::string::npos);
  EXPECT_FALSE(dir.exists("nm046_RCScurves.txt"));
  expectColumnTable(dir.read("nm046_crns_col.txt"), *ref, kStabilizedColumns, true);
}

// "x" in the RCS menu, then regional-curve standardization again: the
// request is still pending, so the RCS menu comes at once and its choice
// runs the engine at once, with no curve-option lines and no run-level
// questions in between.
TEST(BatchRun, StartingOverBackToTheRegionalCurveRunsTheRcsChoiceAtOnce) {
  ScratchDir dir("batch-run-rcs-x-rcs");
  copyTestData(dir, "gp.rwl");
  dir.write("run.lst", "gp.rwl\n");
  CuedConsole console({{"list file name", "run.lst"},
                       {"Compute Indices by", "r"},
                       {"General Curve fit options", "-2"},
                       {"Different RCS detrending?", "T"},
                       {"enter  option  (x to start over)", "x"},
                       {"General Curve fit options", "-2"},
                       {"enter  option  (x to start over)", "4"}});
  ASSERT_EQ(testing::runBatch(console, dataProfile()).status, 0) << console.errors();
  EXPECT_EQ(console.answersLeft(), 0u);
  const std::string& out = console.output();
  EXPECT_EQ(countOf(out, "Select RCS curve fit options:"), 2u);
  EXPECT_EQ(countOf(out, "How to calculate the mean chronology"), 1u);
  const std::string report = dir.read("gp_out_vTolvenardsBatch.txt");
  EXPECT_EQ(countOf(report, "CURVE FIT OPTION AT THE BEGINNING:"), 1u);
  EXPECT_EQ(countOf(report, "TUKEY ROBUST BIWEIGHT MEAN CHRONOLOGY CALCULATED:"), 1u);
  EXPECT_TRUE(dir.exists("gp_RCScurves.txt"));
}

// Every file a run wrote in the working directory, by name, its inputs left out.
std::map<std::string, std::string> writtenFiles(const ScratchDir& dir) {
  std::map<std::string, std::string> files = dir.files();
  files.erase("run.lst");
  files.erase("nm046.rwl");
  return files;
}

// Mended: a fatal error of the plotting library ended the process with
// status 1 and an empty report. A screen the library gives up is skipped
// with a notice and the run writes every file as it would; when the
// library cannot be started again, the run ends with status 2 and the
// report keeps every line written to it.
TEST(BatchRun, PlotsThatThePlottingLibraryGivesUpDoNotTakeTheRunDown) {
  const auto runWith = [](ScratchDir& dir, RecordingPlotter& plotter, CuedConsole& console) {
    copyTestData(dir, "nm046.rwl");
    dir.write("run.lst", "nm046.rwl\n");
    return testing::runBatch(console, dataProfile(), &plotter);
  };
  std::map<std::string, std::string> drawn;
  std::size_t screens = 0;
  {
    ScratchDir dir("batch-run-plots-drawn");
    RecordingPlotter plotter;
    CuedConsole console(defaultAnswers());
    ASSERT_EQ(runWith(dir, plotter, console).status, 0) << console.errors();
    drawn = writtenFiles(dir);
    screens = plotter.count("plinit");
  }
  ASSERT_GT(screens, 10u);
  const std::string reportName = "nm046_out_vTolvenardsBatch.txt";
  {
    ScratchDir dir("batch-run-plots-failed");
    RecordingPlotter plotter;
    plotter.failingCall = "plaxes";
    CuedConsole console(defaultAnswers());
    ASSERT_EQ(runWith(dir, plotter, console).status, 0) << console.errors();
    EXPECT_EQ(writtenFiles(dir), drawn);
    EXPECT_EQ(countOf(console.errors(), "The plotting library failed (plaxes: failure made by the test): plot not drawn."),
              screens);
  }
  {
    ScratchDir dir("batch-run-plots-stopped");
    RecordingPlotter plotter;
    plotter.failingCall = "plaxes";
    plotter.failRecovery = true;
    CuedConsole console(defaultAnswers());
    const testing::ProgramResult r = runWith(dir, plotter, console);
    EXPECT_EQ(r.status, kExitAbnormal);
    EXPECT_NE(r.stopMessage.find("could not be started again"), std::string::npos) << r.stopMessage;
    const std::string report = dir.read(reportName);
    EXPECT_NE(report.find(" TOTAL SERIES READ IN:"), std::string::npos) << report;
    EXPECT_TRUE(drawn.at(reportName).starts_with(report));
  }
}

}  // namespace
}  // namespace tolv
