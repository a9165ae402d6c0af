/*
 * Checks the compiled-in update constants, the starting state of embedded_updater_settings, and
 * that test overrides are applied all or none and only for loopback HTTPS addresses. Most tests
 * pass a null lookup to embedded_updater_settings, so no build type reads the environment there,
 * and then call apply_test_overrides directly. That call works the same in every build. Only the
 * last test depends on kHonoursTestOverrides, and it is written to pass either way. Fake
 * environments come from a map through environment().
 */
#include "updater/updater_settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "updater/minisign_public_key.h"

namespace quillory {
namespace {

// A second, throwaway key in the settings' form.
constexpr const char* kOtherKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgNDAwNjgwQ0JBOUJEMjYwQQpSV1FLSnIycHk0QUdR"
    "RGJSMDhPODZuNEdBekMvUHZGL0NKVUdrMHdyZkhWU3o5UHlBb1FMbUUvRgo=";

// The lambda owns the map it moved in, so the returned c_str pointers stay valid as long as the
// function lives. A missing name yields null, like an unset variable.
EnvironmentLookup environment(std::map<std::string, std::string> values) {
  return [values = std::move(values)](const char* name) -> const char* {
    auto found = values.find(name);
    return found == values.end() ? nullptr : found->second.c_str();
  };
}

TEST(UpdaterSettings, TheBuiltInKeyIsAMinisignKey) {
  // Pins the exact length of the embedded Base64 text, so a truncated or edited constant shows up
  // even before parsing.
  EXPECT_EQ(kUpdatePublicKey.size(), 152u);
  auto key = parse_minisign_public_key(kUpdatePublicKey);
  ASSERT_TRUE(key.ok()) << key.error();
  EXPECT_EQ(key_id_text(key->key_id), "C2C79DA00609FC21");
}

TEST(UpdaterSettings, TheBuiltInEndpointIsAnHttpsPlaceholder) {
  // rfind starting at position 0 only matches at the start, so this is a prefix test.
  EXPECT_EQ(kUpdateEndpoint.rfind("https://", 0), 0u);
  EXPECT_NE(kUpdateEndpoint.find(".invalid/"), std::string_view::npos);
  EXPECT_TRUE(kUpdateEndpoint.ends_with("/updates/quillory/latest.json"));
}

TEST(UpdaterSettings, StartsFromTheCompiledInValues) {
  const UpdaterSettings settings = embedded_updater_settings("1.0.0", "/opt/quillory/quillory", nullptr);
  EXPECT_EQ(settings.endpoint, kUpdateEndpoint);
  EXPECT_EQ(settings.public_key, kUpdatePublicKey);
  EXPECT_TRUE(settings.ca_file.empty());
  EXPECT_EQ(settings.running_version, "1.0.0");
  EXPECT_EQ(settings.executable, "/opt/quillory/quillory");
  EXPECT_EQ(settings.max_package_bytes, kMaxPackageBytes);
}

TEST(UpdaterSettings, TestOverridesPointAtALoopbackServerOnly) {
  UpdaterSettings settings = embedded_updater_settings("1.0.0", "/q", nullptr);
  ASSERT_TRUE(apply_test_overrides(settings, environment({
      {"QUILLORY_TEST_UPDATE_ENDPOINT", "https://127.0.0.1:8443/latest.json"},
      {"QUILLORY_TEST_UPDATE_PUBKEY", kOtherKey},
      {"QUILLORY_TEST_UPDATE_CA_FILE", "/tmp/cert.pem"},
  })).ok());
  EXPECT_EQ(settings.endpoint, "https://127.0.0.1:8443/latest.json");
  EXPECT_EQ(settings.public_key, kOtherKey);
  EXPECT_EQ(settings.ca_file, "/tmp/cert.pem");

  // Four refusals: the wrong scheme, a foreign host, a loopback address used as the start of a
  // longer host name, and a loopback name followed by '@'.
  for (const char* refused : {"http://127.0.0.1:8443/latest.json", "https://updates.example.com/x",
                              "https://127.0.0.1.example.com/x", "https://localhost@example.com/x"}) {
    // Each case starts from fresh settings, so a partial apply in one case cannot hide behind an
    // earlier one.
    UpdaterSettings untouched = embedded_updater_settings("1.0.0", "/q", nullptr);
    auto applied = apply_test_overrides(untouched, environment({
        {"QUILLORY_TEST_UPDATE_ENDPOINT", refused},
        {"QUILLORY_TEST_UPDATE_CA_FILE", "/tmp/cert.pem"},
    }));
    ASSERT_FALSE(applied.ok()) << refused;
    EXPECT_EQ(untouched.endpoint, kUpdateEndpoint) << refused;
    // The CA file here is acceptable on its own, but it must still not be applied once the
    // endpoint is refused.
    EXPECT_TRUE(untouched.ca_file.empty()) << "all or nothing: " << refused;
  }
}

TEST(UpdaterSettings, ABrokenTestKeyIsRefused) {
  UpdaterSettings settings = embedded_updater_settings("1.0.0", "/q", nullptr);
  // The value is valid Base64 but does not parse as a key.
  auto applied = apply_test_overrides(settings, environment({{"QUILLORY_TEST_UPDATE_PUBKEY", "bm9wZQ=="}}));
  ASSERT_FALSE(applied.ok());
  EXPECT_EQ(settings.public_key, kUpdatePublicKey);
}

TEST(UpdaterSettings, OnlyABuildForTestingReadsTheEnvironment) {
  std::string ignored;
  const UpdaterSettings settings = embedded_updater_settings(
      "1.0.0", "/q", environment({{"QUILLORY_TEST_UPDATE_ENDPOINT", "https://127.0.0.1:1/x"}}), &ignored);
  // The expected endpoint depends on the build. ignored stays empty in both builds, either because
  // the loopback address is accepted or because the environment is never read.
  EXPECT_EQ(settings.endpoint, kHonoursTestOverrides ? "https://127.0.0.1:1/x" : kUpdateEndpoint);
  EXPECT_TRUE(ignored.empty());
}

}  // namespace
}  // namespace quillory
