/*
 * Builds the updater settings from compiled-in constants and, only in builds that honour test
 * overrides, from three environment variables. apply_test_overrides checks every given override
 * before assigning any of them, so a refusal leaves the settings exactly as they were.
 * is_loopback_https_address is the gate that keeps an overridden endpoint on the local machine.
 */
#include "updater/updater_settings.h"

#include "updater/minisign_public_key.h"
#include "updater/update_feed.h"

namespace quillory {
namespace {

constexpr const char* kEndpointVariable = "QUILLORY_TEST_UPDATE_ENDPOINT";
constexpr const char* kPublicKeyVariable = "QUILLORY_TEST_UPDATE_PUBKEY";
constexpr const char* kCaFileVariable = "QUILLORY_TEST_UPDATE_CA_FILE";

// An unset variable and an empty one are treated alike. An empty lookup function counts as
// "nothing set", and tests rely on this by passing nullptr.
const char* lookup(const EnvironmentLookup& environment, const char* name) {
  const char* value = environment ? environment(name) : nullptr;
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

}  // namespace

bool is_loopback_https_address(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  if (address.substr(0, kScheme.size()) != kScheme) return false;
  std::string_view rest = address.substr(kScheme.size());
  for (std::string_view host : {"127.0.0.1", "[::1]", "localhost"}) {
    if (rest.substr(0, host.size()) != host) continue;
    const std::string_view after = rest.substr(host.size());
    if (after.empty() || after[0] == ':' || after[0] == '/') return true;
  }
  return false;
}

Result<void, std::string> apply_test_overrides(UpdaterSettings& settings,
                                               const EnvironmentLookup& environment) {
  const char* endpoint = lookup(environment, kEndpointVariable);
  const char* public_key = lookup(environment, kPublicKeyVariable);
  const char* ca_file = lookup(environment, kCaFileVariable);
  // All validation comes before the assignments below. A bad endpoint or key therefore also keeps
  // a valid ca_file from being applied.
  if (endpoint != nullptr && !is_loopback_https_address(endpoint)) {
    return std::string(kEndpointVariable) + " 只能是本机回环地址上的 https 地址";
  }
  // The key is parsed only to validate it. The settings keep the Base64 text.
  if (public_key != nullptr) {
    auto parsed = parse_minisign_public_key(public_key);
    if (!parsed.ok()) return std::string(kPublicKeyVariable) + "：" + parsed.error();
  }
  if (endpoint != nullptr) settings.endpoint = endpoint;
  if (public_key != nullptr) settings.public_key = public_key;
  if (ca_file != nullptr) settings.ca_file = ca_file;
  return {};
}

UpdaterSettings embedded_updater_settings(std::string_view running_version,
                                          std::filesystem::path executable,
                                          const EnvironmentLookup& environment,
                                          std::string* ignored) {
  UpdaterSettings settings;
  settings.endpoint = std::string(kUpdateEndpoint);
  settings.public_key = std::string(kUpdatePublicKey);
  settings.platform = std::string(build_platform_key());
  settings.running_version = std::string(running_version);
  settings.executable = std::move(executable);
  // In a release build the call is compiled out, so the environment is never consulted.
  if constexpr (kHonoursTestOverrides) {
    auto applied = apply_test_overrides(settings, environment);
    // A refusal surfaces only through ignored. The settings keep the compiled-in values, and with
    // a null ignored the reason is dropped.
    if (!applied.ok() && ignored != nullptr) *ignored = applied.error();
  }
  return settings;
}

}  // namespace quillory
