#include "linux/setup_step.h"

#include <glib.h>

#include <cstdio>
#include <memory>

#include "features/workspace/workspace_return.h"
#include "features/workspace/workspace_startup.h"
#include "linux/desktop/app_identity.h"
#include "linux/bridge/capability_flags.h"
#include "linux/desktop/desktop_notifier.h"
#include "linux/desktop/folder_revealer.h"
#include "linux/desktop/tray.h"
#include "state/app_state.h"

namespace quillory {
namespace {

// The state's road to the page.
class BridgeEvents final : public PageEvents {
 public:
  explicit BridgeEvents(WebBridge& bridge) : bridge_(bridge) {}
  void emit(std::string_view event, const json::Value& payload) override {
    bridge_.emit(std::string(event), payload);
  }

 private:
  WebBridge& bridge_;
};

void print_failure(std::string_view prefix, const std::string& detail) {
  std::fprintf(stderr, "%.*s%s\n", static_cast<int>(prefix.size()), prefix.data(), detail.c_str());
  std::fflush(stderr);
}

}  // namespace

Result<AppFolders, std::string> prepare_app_folders() {
  auto folders = resolve_app_folders(g_get_user_data_dir(), g_get_user_config_dir());
  if (!folders.ok()) return std::move(folders).error();
  for (const auto* folder : {&folders->data, &folders->config}) {
    auto created = create_private_folder(*folder);
    if (!created.ok()) return std::move(created).error();
  }
  return folders;
}

void finish_setup(const SetupContext& context) {
  // The tray's image must be a file; the runtime folder is the user's own and is cleared
  // at log-out, so nothing is left behind.
  const std::filesystem::path icon_folder =
      std::filesystem::path(g_get_user_runtime_dir()) / std::string(kAppIdentifier);
  auto tray = setup_tray(context.window, context.tray, icon_folder);
  if (!tray.ok()) print_failure(kTrayFailurePrefix, tray.error());

  context.state.set_page_events(std::make_shared<BridgeEvents>(context.bridge));
  install_folder_revealer(make_desktop_folder_revealer());
  install_reminder_notifier(make_desktop_notifier(G_APPLICATION(context.app)));
  context.state.set_cache_db_path(context.folders.data / std::string(kCacheDbFileName));

  AppState* state = &context.state;
  WebBridge* bridge = &context.bridge;
  const std::filesystem::path config = context.folders.config;
  const auto announce = [bridge] {
    bridge->emit(std::string(kCapabilityChangedEvent), capability_flags());
  };
  const bool queued = context.runner.run_in_line([state, config, announce] {
    std::optional<std::filesystem::path> out_of_reach = restore_workspace_at_start(*state, config, stderr);
    // The remembered folder may come back by itself (a disk mounted later, a sync that
    // restores it): it is opened as soon as it is there.
    if (out_of_reach) start_awaiting_selected_workspace(*state, std::move(*out_of_reach));
    announce();
  });
  if (!queued) announce();
}

}  // namespace quillory
