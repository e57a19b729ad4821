/*
 * Shows chronology spectra on the spectra screen by way of the plot session.
 */
#include "run/spectra_view.h"

namespace tolv {

SpectraScreenView spectraScreenFor(SpectraScreen& screen, PlotSession& session) {
  // The table is captured by pointer for the call only; `screen` and `session` are held by
  // reference.
  return [&screen, &session](const SpectrumTable& table, int rows, std::string_view leg1, std::string_view leg2) {
    screen.plt6({&table, rows, leg1, leg2}, session);
  };
}

}  // namespace tolv
