/*
 * Chooses a call's route from its name and origin, and builds the refusal and not-found texts.
 */
#include "linux/bridge/command_access.h"

#include "linux/bridge/plugin_grants.h"

namespace quillory {

bool is_shell_command_name(std::string_view name) {
  return name.find(':') != std::string_view::npos;
}

std::string not_allowed_text(std::string_view name) {
  return "Command " + std::string(name) + " not allowed by ACL";
}

std::string not_found_text(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

// The origin check comes first, so a plain name from elsewhere is refused too. A colon-free name
// reaches the dispatcher whether or not it exists. An ungranted shell name gets the ACL text, not
// the not-found text.
CommandAccess check_command_access(std::string_view name, bool from_app_origin) {
  if (!from_app_origin) return {CommandRoute::Refused, not_allowed_text(name)};
  if (!is_shell_command_name(name)) return {CommandRoute::Dispatcher, {}};
  if (is_granted_plugin_command(name)) return {CommandRoute::Shell, {}};
  return {CommandRoute::Refused, not_allowed_text(name)};
}

}  // namespace quillory
