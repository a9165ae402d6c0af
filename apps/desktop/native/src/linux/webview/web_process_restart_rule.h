#pragma once

// What the window does when its web process ends (a crash, the memory limit, a kill): the
// page is loaded again by itself, but not twice within a minute. A page that keeps ending
// would otherwise be reloaded, and end again, without end; after a second end within the
// minute the person is asked instead. Nothing of the program's own state is touched: the
// reloaded page finds the workspace as it was. No GTK here; the caller gives the time.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace quillory {

enum class WebProcessEndReason { Crashed, ExceededMemory, Ended };
enum class AfterWebProcessEnd { Reload, Ask };

// The line on standard error for each end.
inline constexpr std::string_view kWebProcessEndedPrefix = "网页进程已结束：";

class WebProcessRestarts {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kSpacing{60};

  // `spacing` other than the minute is for tests of the whole program only.
  explicit WebProcessRestarts(std::chrono::seconds spacing = kSpacing) : spacing_(spacing) {}

  // The web process ended at `now`: reload, unless the last reload by itself was less than
  // the spacing (a minute) before.
  AfterWebProcessEnd on_end(Clock::time_point now);

 private:
  std::chrono::seconds spacing_;
  std::optional<Clock::time_point> last_reload_;
};

// One line naming the reason and what follows, without the line's end.
std::string web_process_end_line(WebProcessEndReason reason, AfterWebProcessEnd after);

}  // namespace quillory
