#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"

namespace tolv::testing {

// A console for whole-program runs: each scripted answer waits for a
// prompt holding its cue; every other read (plot menus, pauses, questions
// left at their defaults) gets an empty line. A test names only the
// answers that matter, in the order the program asks for them, and the
// number of plot menus on the way does not matter. After `maxReads` reads
// the input ends, so a question asked again and again ends the run.
class CuedConsole final : public Console {
 public:
  struct Answer {
    std::string cue;     // a piece of the prompt's text
    std::string answer;  // the line typed there
  };

  explicit CuedConsole(std::vector<Answer> answers, std::size_t maxReads = 20000);

  // From now on every plot menu saves its plot before it goes on: "s",
  // the file name `<prefix>NNN.ps` (NNN counting the saves from 001),
  // then an empty line.
  void savePlotsAs(std::string prefix) { plotPrefix_ = std::move(prefix); }
  std::size_t plotsSaved() const { return plotsSaved_; }

  std::optional<std::string> readLine() override;

  const std::string& output() const { return output_; }
  const std::string& errors() const { return errors_; }
  // Scripted answers not given yet (their cue never came).
  std::size_t answersLeft() const { return answers_.size() - next_; }
  std::size_t reads() const { return reads_; }

 private:
  void show(std::string_view text) override;
  void showError(std::string_view text) override { errors_.append(text); }

  std::vector<Answer> answers_;
  std::size_t next_ = 0;
  std::size_t maxReads_;
  std::size_t reads_ = 0;
  std::string output_;
  std::size_t promptStart_ = 0;  // output written since the last read: the prompt
  std::string errors_;
  std::string plotPrefix_;
  bool savedAtThisMenu_ = false;
  std::size_t plotsSaved_ = 0;
};

}  // namespace tolv::testing
