#pragma once

// Helpers for tests that draw on a real X window: a private Xvfb server
// and a helper thread that dismisses PLplot's window pages (PLplot 5.15's
// xwin device waits at the end of each page for Return in its window),
// keeping a screenshot of each page. Needs Xvfb, xdotool and ImageMagick's
// import on the PATH (scripts/setup.sh installs them).

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tolv::testing {

struct CommandResult {
  int status = -1;  // exit status; -1 when it could not run
  std::string output;
};

// Runs `command` through the shell, cut off after `timeoutSeconds`.
CommandResult runCommand(const std::string& command, int timeoutSeconds = 20);

bool programOnPath(std::string_view name);

// Xvfb on a free display number, stopped (and waited for) on destruction.
class XvfbSession {
 public:
  // Xvfb's own default is to reset whenever its last client has gone, and
  // to refuse connections while it resets; the tests' server never does,
  // unless a test asks for that.
  enum class Reset { kNever, kWhenLastClientLeaves };
  // Throws std::runtime_error when the server does not come up in time.
  explicit XvfbSession(Reset reset = Reset::kNever);
  ~XvfbSession();
  XvfbSession(const XvfbSession&) = delete;
  XvfbSession& operator=(const XvfbSession&) = delete;

  const std::string& display() const { return display_; }  // ":N"
  void stop();

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Sets DISPLAY for the test's lifetime and restores the previous value.
class ScopedDisplay {
 public:
  explicit ScopedDisplay(const char* display);  // nullptr: DISPLAY unset
  ~ScopedDisplay();

 private:
  bool had_ = false;
  std::string old_;
};

// Dismisses PLplot's window pages. The drawing side sets `waitingPage` to
// the page's number (1, 2, ...) just before it enters plend on the window
// device and back to 0 when plend returns. For each such wait the dismisser finds the window,
// records its geometry, keeps a screenshot "page<k>.png" in `shotDir`,
// and sends Return to the window until the wait is over. When a wait
// lasts longer than `stuckSeconds`, it stops the X server so the test
// fails instead of hanging.
class PageDismisser {
 public:
  // `key`: the key sent to the window (an xdotool key name).
  PageDismisser(XvfbSession& server, std::filesystem::path shotDir, const std::atomic<int>& waitingPage,
                int stuckSeconds = 60, std::string key = "Return");
  ~PageDismisser();

  // Stops watching; call it after the drawing returned, before checking.
  void finish();
  int pages() const { return pages_.load(); }
  std::vector<std::string> geometries() const;  // "1000x600", one per page
  std::vector<std::filesystem::path> shots() const;

 private:
  void loop();
  std::string xdotool(const std::string& args, int timeoutSeconds = 10) const;

  XvfbSession& server_;
  std::filesystem::path shotDir_;
  const std::atomic<int>& waitingPage_;
  int stuckSeconds_;
  std::string key_;
  std::atomic<bool> stop_{false};
  std::atomic<int> pages_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> geometries_;
  std::vector<std::filesystem::path> shots_;
  std::thread thread_;
};

// Works in `dir` for the test's lifetime (plot file names typed at the
// console are short, at most 70 characters).
class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::filesystem::path& dir);
  ~ScopedCurrentDir();

 private:
  std::filesystem::path old_;
};

// The output directory of the running test: <cwd>/test-output/<suite>/<test>.
std::filesystem::path testOutputDir();

// Width and height of a PNG file from its header; {0, 0} when unreadable.
struct ImageSize {
  int width = 0;
  int height = 0;
};
ImageSize pngSize(const std::filesystem::path& file);

}  // namespace tolv::testing
