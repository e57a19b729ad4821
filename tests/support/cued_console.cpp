/*
 * A scripted test console: each read answers the text shown since the previous read, giving plot
 * menus and plot-file names their own answers, and giving the next answer only when its cue
 * appears in that text.
 */
#include "support/cued_console.h"

#include <fmt/format.h>

namespace tolv::testing {

CuedConsole::CuedConsole(std::vector<Answer> answers, std::size_t maxReads)
    : answers_(std::move(answers)), maxReads_(maxReads) {}

void CuedConsole::show(std::string_view text) { output_.append(text); }

std::optional<std::string> CuedConsole::readLine() {
  if (reads_ == maxReads_) return std::nullopt;
  ++reads_;
  const std::string_view prompt = std::string_view(output_).substr(promptStart_);
  promptStart_ = output_.size();
  if (!plotPrefix_.empty()) {
    if (prompt.ends_with(" enter option number > ")) {
      // Successive menu prompts get "s" then "", alternately.
      savedAtThisMenu_ = !savedAtThisMenu_;
      return savedAtThisMenu_ ? "s" : "";
    }
    if (prompt.ends_with("Enter plot file name > ")) return fmt::format("{}{:03}.ps", plotPrefix_, ++plotsSaved_);
  }
  // Without its cue, an empty line is returned and the answer waits.
  if (next_ < answers_.size() && prompt.find(answers_[next_].cue) != std::string_view::npos) {
    return answers_[next_++].answer;
  }
  return std::string();
}

}  // namespace tolv::testing
