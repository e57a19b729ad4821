#pragma once

// A console for the benchmarks: every pause (the simplex's evaluation
// limit, for one) is answered with an empty line, and nothing is shown.

#include <optional>
#include <string>
#include <string_view>

#include "common/console.h"

namespace tolv::bench {

class AnsweringConsole final : public Console {
 public:
  std::optional<std::string> readLine() override { return std::string(); }

 private:
  void show(std::string_view) override {}
  void showError(std::string_view) override {}
};

}  // namespace tolv::bench
