#pragma once

// What the updater works with: where the feed is, the key that signs packages, which
// package fits this machine, the running version and program file, and the size caps.
// The endpoint and the key are compiled in. Only a build for testing (NDEBUG not defined)
// lets the environment point the updater at a local test server with a throwaway key:
//   QUILLORY_TEST_UPDATE_ENDPOINT  an https address on 127.0.0.1, [::1] or localhost
//   QUILLORY_TEST_UPDATE_PUBKEY    the test key, in the same Base64 form as the built-in one
//   QUILLORY_TEST_UPDATE_CA_FILE   the test server's certificate
// A release build never reads them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quillory {

// The update host is not set up yet: ".invalid" names no host anywhere (RFC 2606), so
// until the real address replaces it every check fails as "service unavailable".
inline constexpr std::string_view kUpdateEndpoint =
    "https://updates.quillory.invalid/updates/quillory/latest.json";

// The public half of the project's update signing key (minisign, key id C2C79DA00609FC21),
// as the Base64 form of its key file. The secret half is kept off the repository.
inline constexpr std::string_view kUpdatePublicKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgQzJDNzlEQTAwNjA5RkMyMQpSV1FoL0FrR29K"
    "M0h3aXZpU3hZNDVSeElncWNzeFZhYnZSekFFK1ordGp5dXExYU9lSXU0OXdhbwo=";

inline constexpr uint64_t kMaxFeedBytes = uint64_t{1} << 20;        // 1 MiB
inline constexpr uint64_t kMaxPackageBytes = uint64_t{256} << 20;   // 256 MiB

// True in a build made for a distribution package (the package script sets
// QUILLORY_PACKAGE_BUILD): the package manager owns the program file, so the updater never
// replaces it. Whether the file happens to be writable says nothing here, as root could
// write over /usr. Only package_build.cpp sees the flag, so switching it rebuilds that one
// file and not the whole program.
bool package_managed_build();

inline constexpr std::string_view kPackageManagedInstallText =
    "无法安装更新：此版本由系统的软件包管理器安装，请通过软件包管理器更新。";

#ifdef NDEBUG
inline constexpr bool kHonoursTestOverrides = false;
#else
inline constexpr bool kHonoursTestOverrides = true;
#endif

struct UpdaterSettings {
  std::string endpoint;
  std::string public_key;         // Base64 of the minisign public key file's text
  std::filesystem::path ca_file;  // empty: the system's certificate store
  std::string platform;           // the feed's platform key
  std::string running_version;
  std::filesystem::path executable;  // the program file an install replaces
  uint64_t max_feed_bytes = kMaxFeedBytes;
  uint64_t max_package_bytes = kMaxPackageBytes;
  bool package_managed = package_managed_build();
};

// Reads one environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The compiled-in settings, with the test overrides applied when this build honours them.
// `ignored` receives the reason when overrides were given but refused (nothing of them is
// applied then).
UpdaterSettings embedded_updater_settings(std::string_view running_version,
                                          std::filesystem::path executable,
                                          const EnvironmentLookup& environment,
                                          std::string* ignored = nullptr);

// Applies the overrides present in the environment, all or none.
Result<void, std::string> apply_test_overrides(UpdaterSettings& settings,
                                               const EnvironmentLookup& environment);

// True for "https://127.0.0.1…", "https://[::1]…" and "https://localhost…" addresses.
bool is_loopback_https_address(std::string_view address);

}  // namespace quillory
