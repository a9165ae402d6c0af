#pragma once

// An update host on 127.0.0.1 for the updater's tests: "/latest.json" answers the feed the
// test sets, any other path the bytes the test put there (as a chunked answer when the path
// holds "chunked"). It comes with two throwaway minisign key pairs, "release" (the one the
// settings trust) and "other", a package file to sign, and a program file to replace.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "updater/sodium_base64.h"
#include "updater/testing/loopback_https_server.h"
#include "updater/update_feed.h"
#include "updater/updater_settings.h"

namespace quillory::testing {

inline std::string package_bytes() {
  std::string bytes = "#!/bin/sh\necho quillory 1.1.0\n";
  for (int i = 0; i < 6000; ++i) bytes += "# padding line " + std::to_string(i) + "\n";
  return bytes;
}

inline std::string feed_text(std::string_view version, std::string_view url,
                             std::string_view signature) {
  return R"({"name": "Quillory", "version": ")" + std::string(version) +
         R"(", "notes": "修复", "pub_date": "2025-03-01T08:00:00Z", "platforms": {")" +
         std::string(build_platform_key()) + R"(": {"url": ")" + std::string(url) +
         R"(", "signature": ")" + std::string(signature) + R"("}}})";
}

class LoopbackUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(make_signing_key(folder_.path(), "release", key_))
        << "the updater's tests need the minisign program";
    ASSERT_TRUE(make_signing_key(folder_.path(), "other", other_key_));
    server_.emplace(folder_.path(), [this](const std::string& path) {
      std::lock_guard lock(mutex_);
      if (path == "/latest.json") return http_answer(feed_);
      auto found = files_.find(path);
      if (found == files_.end()) return http_answer("", "404 Not Found");
      return path.find("chunked") != std::string::npos ? chunked_answer(found->second, 4096)
                                                        : http_answer(found->second);
    });
    ASSERT_TRUE(server_->running()) << "the loopback server needs the openssl program";
    std::filesystem::create_directory(folder_ / "bin");
    write_file(program(), "old program");
    package_file_ = folder_ / "package";
    write_file(package_file_, package_bytes());
  }

  std::filesystem::path program() const { return folder_ / "bin" / "quillory"; }

  UpdaterSettings settings() const {
    UpdaterSettings settings;
    settings.endpoint = server_->url("/latest.json");
    settings.public_key = key_.settings_form();
    settings.ca_file = server_->certificate();
    settings.platform = std::string(build_platform_key());
    settings.running_version = "1.0.0";
    settings.executable = program();
    return settings;
  }

  void serve(const std::string& path, std::string bytes) {
    std::lock_guard lock(mutex_);
    files_[path] = std::move(bytes);
  }

  // The feed offers `version` with the package at `path` and this signature file's text.
  void set_feed(std::string_view version, std::string_view path, std::string_view signature_text) {
    std::lock_guard lock(mutex_);
    feed_ = feed_text(version, server_->url(path), encode_base64(signature_text));
  }

  // The signature file's text for the package file.
  std::string sign(const SigningKey& key, bool legacy,
                   std::string_view comment = "quillory 1.1.0") const {
    std::string signature = sign_file(key, package_file_, comment, legacy);
    EXPECT_FALSE(signature.empty());
    return signature;
  }

  size_t files_beside_program() const {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_ / "bin")) {
      ++count;
    }
    return count;
  }

  TempFolder folder_;
  SigningKey key_;
  SigningKey other_key_;
  std::filesystem::path package_file_;
  std::optional<LoopbackHttpsServer> server_;
  std::mutex mutex_;
  std::string feed_;
  std::map<std::string, std::string> files_;
};

}  // namespace quillory::testing
