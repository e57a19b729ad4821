/*
 * Runs external programs and a private Xvfb server for tests that draw on a real X window.
 * runCommand wraps a shell command in timeout and collects its standard output. XvfbSession forks
 * Xvfb and learns the display number through a pipe. PageDismisser runs a thread that watches a
 * shared page counter, screenshots each PLplot window page and presses a key in it through xdotool
 * until the drawing side clears the counter. ScopedDisplay and ScopedCurrentDir undo the
 * environment and working-directory changes they make.
 */
#include "support/x_display_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <stdexcept>

namespace tolv::testing {

using namespace std::chrono_literals;

CommandResult runCommand(const std::string& command, int timeoutSeconds) {
  CommandResult result;
  // "-k 2" sends SIGKILL two seconds after timeout's own TERM if the command still runs; stderr is
  // discarded, so output holds stdout only.
  const std::string line = "timeout -k 2 " + std::to_string(timeoutSeconds) + " " + command + " 2>/dev/null";
  FILE* pipe = ::popen(line.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 512> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  // Only a normal exit yields a status; death by a signal gives -1, and a run that was cut off
  // shows timeout's own exit status.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool programOnPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    // Empty PATH entries are skipped rather than read as the current directory, and only an
    // executable file counts.
    if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

XvfbSession::XvfbSession(Reset reset) {
  int fds[2];
  if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // no stray server when the test dies
    ::close(fds[0]);
    // Xvfb's own messages go to /dev/null; the pipe's write end is the only other descriptor it
    // needs.
    const int devnull = ::open("/dev/null", O_RDWR);
    ::dup2(devnull, 0);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    // -displayfd takes this descriptor number, which survives exec because pipe() did not set
    // close-on-exec.
    const std::string fd = std::to_string(fds[1]);
    // Without "-noreset" the argument list ends one place earlier.
    const char* const noReset = reset == Reset::kNever ? "-noreset" : nullptr;
    ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", noReset,
             static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  // Xvfb writes its display number to the descriptor once it accepts clients.
  std::string number;
  // Reads one byte at a time up to the newline, polling in 200 ms steps so a silent server is
  // given up after 20 s; EOF, as when exec failed and the child exited 127, ends the wait at once.
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    char c = 0;
    if (::read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number.push_back(c);
  }
  ::close(fds[0]);
  // The destructor will not run after a throw, so the child is stopped here.
  if (number.empty()) {
    stop();
    throw std::runtime_error("Xvfb did not start");
  }
  // For example, "1" becomes ":1".
  display_ = ":" + number;
}

XvfbSession::~XvfbSession() { stop(); }

void XvfbSession::stop() {
  // After the process has been reaped, pid_ is -1 and further calls do nothing.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // Fifty checks 100 ms apart give Xvfb about 5 s to exit on SIGTERM before SIGKILL; the blocking
  // waitpid then reaps it.
  for (int k = 0; k < 50; ++k) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(100ms);
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

ScopedDisplay::ScopedDisplay(const char* display) {
  if (const char* old = std::getenv("DISPLAY")) {
    // had_ tells an unset DISPLAY from an empty one, so the destructor restores exactly what was
    // there.
    had_ = true;
    old_ = old;
  }
  if (display) {
    ::setenv("DISPLAY", display, 1);
  } else {
    ::unsetenv("DISPLAY");
  }
}

ScopedDisplay::~ScopedDisplay() {
  if (had_) {
    ::setenv("DISPLAY", old_.c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
}

PageDismisser::PageDismisser(XvfbSession& server, std::filesystem::path shotDir,
                             const std::atomic<int>& waitingPage, int stuckSeconds, std::string key)
    : server_(server),
      shotDir_(std::move(shotDir)),
      waitingPage_(waitingPage),
      stuckSeconds_(stuckSeconds),
      key_(std::move(key)) {
  std::filesystem::create_directories(shotDir_);
  thread_ = std::thread([this] { loop(); });
}

PageDismisser::~PageDismisser() { finish(); }

void PageDismisser::finish() {
  // stop_ is read only at the top of each loop pass, so the join can wait until the current page
  // is dismissed or times out.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

std::vector<std::string> PageDismisser::geometries() const {
  std::lock_guard lock(mutex_);
  return geometries_;
}

std::vector<std::filesystem::path> PageDismisser::shots() const {
  std::lock_guard lock(mutex_);
  return shots_;
}

std::string PageDismisser::xdotool(const std::string& args, int timeoutSeconds) const {
  return runCommand("env DISPLAY=" + server_.display() + " xdotool " + args, timeoutSeconds).output;
}

void PageDismisser::loop() {
  while (!stop_) {
    const int page = waitingPage_.load();
    // 0 means no wait is in progress; a number equal to pages_ is a page already dismissed whose
    // counter the drawing side has not reset yet.
    if (page == 0 || page == pages_.load()) {
      std::this_thread::sleep_for(50ms);
      continue;
    }
    const auto waitStart = std::chrono::steady_clock::now();
    auto stuck = [&] {
      return std::chrono::steady_clock::now() - waitStart > std::chrono::seconds(stuckSeconds_);
    };
    // Each page has a window of its own (the id may be reused).
    std::string window;
    // Takes the first id printed for a window named plplot; if none appears in time, window stays
    // empty and the page is still shot and recorded, with an empty geometry.
    while (window.empty() && waitingPage_ == page && !stuck()) {
      std::istringstream found(xdotool("search --name plplot"));
      found >> window;
      if (window.empty()) std::this_thread::sleep_for(100ms);
    }
    // plend flushes the page before it waits; a moment more for the server.
    std::this_thread::sleep_for(500ms);
    std::string geometry;
    std::istringstream info(xdotool("getwindowgeometry " + window));
    // xdotool prints "Geometry: 1000x600"; the word after that label is kept.
    for (std::string word; info >> word;) {
      if (word == "Geometry:") info >> geometry;
    }
    const std::filesystem::path shot = shotDir_ / ("page" + std::to_string(page) + ".png");
    runCommand("import -display " + server_.display() + " -window root " + shot.string());
    {
      std::lock_guard lock(mutex_);
      geometries_.push_back(geometry);
      shots_.push_back(shot);
    }
    // Return in the window ends PLplot's end-of-page wait.
    while (waitingPage_ == page && !stuck()) {
      if (!window.empty()) {
        xdotool("keydown --window " + window + " " + key_);
        xdotool("keyup --window " + window + " " + key_);
      }
      std::this_thread::sleep_for(100ms);
    }
    // The counter still showing this page means stuck() ended the wait; stopping the server and
    // ending the thread keeps the test from hanging.
    if (waitingPage_ == page) {
      ADD_FAILURE() << "PLplot page " << page << " did not end in " << stuckSeconds_
                    << " s; stopping the X server";
      server_.stop();
      return;
    }
    // Page numbers count up, so pages() reports the last page dismissed.
    pages_ = page;
  }
}

ScopedCurrentDir::ScopedCurrentDir(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() { std::filesystem::current_path(old_); }

std::filesystem::path testOutputDir() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir = std::filesystem::current_path() / "test-output";
  // Outside a running test there is no TestInfo, and test-output itself is used.
  if (info) dir = dir / info->test_suite_name() / info->name();
  std::filesystem::create_directories(dir);
  return dir;
}

ImageSize pngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 24> head{};
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return {};
  // Byte 0 is not checked; bytes 1 to 3 must read "PNG".
  if (head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {};
  auto be32 = [&head](std::size_t at) {
    return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
  };
  // IHDR follows the 8-byte signature, its 4-byte length and its 4-byte type, so the big-endian
  // width sits at byte 16 and the height at byte 20.
  return {be32(16), be32(20)};
}

}  // namespace tolv::testing
