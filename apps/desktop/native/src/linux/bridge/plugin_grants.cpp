/*
 * Holds the fixed list of shell operations the page may call, as "<plugin>:<command>" names, and
 * answers whether a name is on it. check_command_access asks this for every colon name from the
 * app origin, so a name left off the list is refused.
 */
#include "linux/bridge/plugin_grants.h"

#include <algorithm>
#include <array>

namespace quillory {
namespace {

// More than 103 entries fail to compile, while fewer leave empty names at the end, which the
// per-plugin count in the unit test rejects. Adding or removing an operation therefore means
// changing this size, that test's total and its count for the plugin.
constexpr std::array<std::string_view, 103> kGranted = {
    // application: identity queries and listeners of application events
    "app:bundle_type", "app:identifier", "app:name", "app:version", "app:shell_version",
    "app:supports_multiple_windows", "app:register_listener", "app:remove_listener",
    // dialog: message box, open picker (files or folders), save picker
    "dialog:message", "dialog:open", "dialog:save",
    // event
    "event:emit", "event:emit_to", "event:listen", "event:unlisten",
    // image
    "image:from_bytes", "image:from_path", "image:new", "image:rgba", "image:size",
    // menu
    "menu:new", "menu:create_default", "menu:get", "menu:append", "menu:prepend", "menu:insert",
    "menu:remove", "menu:remove_at", "menu:items", "menu:text", "menu:set_text",
    "menu:is_enabled", "menu:set_enabled", "menu:is_checked", "menu:set_checked",
    "menu:set_accelerator", "menu:set_icon", "menu:popup", "menu:set_as_app_menu",
    "menu:set_as_window_menu", "menu:set_as_help_menu", "menu:set_as_windows_menu",
    // opener
    "opener:open_url", "opener:reveal_item",
    // path
    "path:basename", "path:dirname", "path:extname", "path:is_absolute", "path:join",
    "path:normalize", "path:resolve", "path:resolve_directory",
    // process: restart only, never exit
    "process:restart",
    // resources
    "resources:close",
    // tray
    "tray:new", "tray:get_by_id", "tray:remove_by_id", "tray:set_icon",
    "tray:set_icon_as_template", "tray:set_icon_with_template", "tray:set_menu",
    "tray:set_show_menu_on_left_click", "tray:set_temp_dir", "tray:set_title",
    "tray:set_tooltip", "tray:set_visible",
    // updater
    "updater:check", "updater:download", "updater:install", "updater:download_and_install",
    // web view: queries and the developer tools toggle
    "webview:list", "webview:position", "webview:size", "webview:toggle_devtools",
    // window: queries, the title, and the maximize toggle; no other change
    "window:activity_name", "window:available_monitors", "window:current_monitor",
    "window:cursor_position", "window:list", "window:inner_position", "window:inner_size",
    "window:is_always_on_top", "window:is_closable", "window:is_decorated",
    "window:is_enabled", "window:is_focused", "window:is_fullscreen",
    "window:is_maximizable", "window:is_maximized", "window:is_minimizable",
    "window:is_minimized", "window:is_resizable", "window:is_visible",
    "window:monitor_from_point", "window:outer_position", "window:outer_size",
    "window:primary_monitor", "window:scale_factor", "window:scene_identifier",
    "window:theme", "window:title", "window:set_title", "window:toggle_maximize",
};

}  // namespace

// The span views the static array, so it stays valid for the whole run and copies nothing.
std::span<const std::string_view> granted_plugin_commands() { return kGranted; }

// A linear search by exact comparison: case, spaces and the full plugin prefix must all match, so
// "window:set_title " with a trailing space is not granted.
bool is_granted_plugin_command(std::string_view name) {
  return std::find(kGranted.begin(), kGranted.end(), name) != kGranted.end();
}

}  // namespace quillory
