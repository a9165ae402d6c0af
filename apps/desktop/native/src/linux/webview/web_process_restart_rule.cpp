/*
 * Decides after each web process end whether the page reloads by itself, keeping only the time of
 * the last such reload. It also builds the standard-error line that reports the end and that
 * choice.
 */
#include "linux/webview/web_process_restart_rule.h"

namespace quillory {

// The first end always reloads, since no reload is recorded yet. An Ask leaves last_reload_ alone,
// so the spacing is counted from the last reload, not from the last end.
AfterWebProcessEnd WebProcessRestarts::on_end(Clock::time_point now) {
  if (last_reload_ && now - *last_reload_ < spacing_) return AfterWebProcessEnd::Ask;
  last_reload_ = now;
  return AfterWebProcessEnd::Reload;
}

std::string web_process_end_line(WebProcessEndReason reason, AfterWebProcessEnd after) {
  std::string_view why;
  switch (reason) {
    case WebProcessEndReason::Crashed:
      why = "崩溃（crashed）";
      break;
    case WebProcessEndReason::ExceededMemory:
      why = "超出内存上限（exceeded memory limit）";
      break;
    case WebProcessEndReason::Ended:
      why = "被结束（terminated）";
      break;
  }
  const std::string_view next =
      after == AfterWebProcessEnd::Reload ? "，页面重新加载" : "，一分钟内第二次，等待用户重新加载";
  // The prefix, reason and outcome are joined with no trailing newline.
  return std::string(kWebProcessEndedPrefix) + std::string(why) + std::string(next);
}

}  // namespace quillory
