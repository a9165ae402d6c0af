/*
 * Runs Updater end to end against the loopback HTTPS host from the LoopbackUpdateTest fixture. In
 * the tests, set_feed publishes a feed entry naming a version, a package path and a signature.
 * serve publishes bytes at a path, sign signs the package with a given key in one of two
 * algorithms, and program() is the file an install replaces. The running version is "1.0.0". Each
 * test checks the returned error text and also that the program file and its folder are untouched
 * after any failure.
 */
#include "updater/updater.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "updater/testing/loopback_update_host.h"

namespace quillory {
namespace {

using testing::package_bytes;
using testing::read_file;

class UpdaterTest : public testing::LoopbackUpdateTest {
 protected:
  // A fresh Updater is built from the fixture settings on every call. Tests that need altered
  // settings construct their own instead.
  Updater updater() const { return Updater(settings()); }

  // On a failed check this records a non-fatal failure and returns a default OfferedUpdate. The
  // test goes on and fails at download instead of crashing here.
  OfferedUpdate offer() {
    auto update = updater().check(10000);
    EXPECT_TRUE(update.ok()) << (update.ok() ? "" : update.error());
    return update.ok() && update->has_value() ? update->value() : OfferedUpdate{};
  }
};

TEST_F(UpdaterTest, OffersOnlyAVersionNewerThanTheRunningOne) {
  // One signature serves every case, because check reads only the feed and never verifies the
  // package.
  const std::string signature = sign(key_, false);
  const struct {
    const char* version;
    bool offered;
  } cases[] = {{"1.1.0", true}, {"1.0.0", false}, {"0.9.5", false}};
  for (const auto& c : cases) {
    set_feed(c.version, "/package", signature);
    auto update = updater().check(10000);
    ASSERT_TRUE(update.ok()) << c.version << ": " << update.error();
    ASSERT_EQ(update->has_value(), c.offered) << c.version;
    if (c.offered) {
      EXPECT_EQ(update->value().current_version, "1.0.0");
      EXPECT_EQ(update->value().version, "1.1.0");
      EXPECT_EQ(update->value().notes, "修复");
      EXPECT_EQ(update->value().date, "2025-03-01T08:00:00Z");
    }
  }
}

TEST(Updater, ACheckOfAHostThatNeverAnswersEndsInTheTimeOut) {
  testing::SilentListener silent;
  // A zero port would mean the listener never bound, and the check would then test nothing.
  ASSERT_NE(silent.port(), 0);
  // These plain settings have no key or CA file, because check needs neither before its request
  // times out.
  UpdaterSettings settings;
  settings.endpoint = "https://127.0.0.1:" + std::to_string(silent.port()) + "/latest.json";
  settings.running_version = "1.0.0";
  // The 300 ms time-out appears verbatim in the expected error text.
  auto update = Updater(settings).check(300);
  ASSERT_FALSE(update.ok());
  EXPECT_EQ(update.error(), "无法获取更新信息：请求超时（300 毫秒）");
}

TEST(Updater, AnUnconfiguredServiceRefusesTheCheck) {
  auto update = Updater(UpdaterSettings{}).check(300);
  ASSERT_FALSE(update.ok());
  EXPECT_EQ(update.error(), "更新服务未配置。");
}

// Covers both signature algorithms plus a response with no announced size. Each case restores "old
// program" first, so every install starts from the same file.
TEST_F(UpdaterTest, AcceptsSignaturesOfBothAlgorithmsAndInstalls) {
  serve("/package", package_bytes());
  serve("/package-chunked", package_bytes());
  const struct {
    const char* label;
    bool legacy;
    const char* path;
    std::optional<uint64_t> announced;
  } cases[] = {{"prehashed ED", false, "/package", package_bytes().size()},
               {"legacy Ed", true, "/package", package_bytes().size()},
               {"chunked, no size announced", false, "/package-chunked", std::nullopt}};
  for (const auto& c : cases) {
    testing::write_file(program(), "old program");
    set_feed("1.1.0", c.path, sign(key_, c.legacy));
    std::vector<DownloadEvent::Kind> kinds;
    // announced starts at 0 rather than nullopt. That way the chunked case proves that Started
    // actually reported nullopt.
    std::optional<uint64_t> announced = 0;
    uint64_t received = 0;
    auto package = updater().download(offer(), 10000, [&](const DownloadEvent& event) {
      // Repeated kinds are collapsed, so any number of Progress chunks compares equal to Started,
      // Progress, Finished.
      if (kinds.empty() || kinds.back() != event.kind) kinds.push_back(event.kind);
      if (event.kind == DownloadEvent::Kind::Started) announced = event.content_length;
      // Started and Finished carry chunk_length 0, so the sum counts only Progress bytes and must
      // equal the package size.
      received += event.chunk_length;
    });
    ASSERT_TRUE(package.ok()) << c.label << ": " << package.error();
    EXPECT_EQ(kinds, (std::vector<DownloadEvent::Kind>{DownloadEvent::Kind::Started,
                                                       DownloadEvent::Kind::Progress,
                                                       DownloadEvent::Kind::Finished}))
        << c.label;
    EXPECT_EQ(announced, c.announced) << c.label;
    EXPECT_EQ(received, package_bytes().size()) << c.label;
    // download alone must leave the program file unchanged.
    EXPECT_EQ(read_file(program()), "old program") << c.label << ": nothing installed yet";

    ASSERT_TRUE(updater().install(*package).ok()) << c.label;
    EXPECT_EQ(read_file(program()), package_bytes()) << c.label;
  }
}

TEST_F(UpdaterTest, RefusesAPackageWhoseSignatureDoesNotHoldAndInstallsNothing) {
  std::string flipped = package_bytes();
  // Flips the lowest bit of the middle byte. A one-bit change must already fail verification.
  flipped[flipped.size() / 2] ^= 0x01;
  serve("/package", package_bytes());
  serve("/flipped", flipped);

  std::string edited_comment = sign(key_, false);
  const size_t comment = edited_comment.find("trusted comment: quillory 1.1.0");
  ASSERT_NE(comment, std::string::npos);
  // 31 is the length of "trusted comment: quillory 1.1.0". The replacement keeps that length, so
  // only the comment's own signature stops matching.
  edited_comment.replace(comment, 31, "trusted comment: quillory 9.9.9");
  const std::string good = sign(key_, false);

  const struct {
    const char* label;
    const char* path;
    std::string signature;
    std::string reason;
  } cases[] = {
      {"a flipped package byte", "/flipped", good, "更新包签名验证失败：更新包的签名无效"},
      {"a flipped byte, legacy Ed", "/flipped", sign(key_, true), "更新包签名验证失败：更新包的签名无效"},
      {"an edited trusted comment", "/package", edited_comment,
       "更新包签名验证失败：可信注释的签名无效"},
      {"another key", "/package", sign(other_key_, false), "更新包签名验证失败：签名的密钥 ID "},
      {"a truncated signature", "/package", good.substr(0, good.size() / 2),
       "更新包签名验证失败：签名格式无效："},
  };
  for (const auto& c : cases) {
    set_feed("1.1.0", c.path, c.signature);
    auto package = updater().download(offer(), 10000, nullptr);
    ASSERT_FALSE(package.ok()) << c.label;
    // Errors are matched by prefix only, because the key-ID and format messages go on with
    // details.
    EXPECT_EQ(package.error().rfind(c.reason, 0), 0u) << c.label << ": " << package.error();
    EXPECT_EQ(read_file(program()), "old program") << c.label;
    // Exactly one file beside the program means no temporary file was left behind.
    EXPECT_EQ(files_beside_program(), 1u) << c.label;
  }
}

TEST_F(UpdaterTest, AnInstallThatCannotWriteLeavesTheProgramAlone) {
  serve("/package", package_bytes());
  set_feed("1.1.0", "/package", sign(key_, false));
  auto package = updater().download(offer(), 10000, nullptr);
  ASSERT_TRUE(package.ok()) << package.error();

  UpdaterSettings settings = this->settings();
  // The parent "folder" is the program file itself, so creating the new file next to the target
  // fails.
  settings.executable = program() / "quillory";  // a folder that is a regular file
  auto installed = Updater(settings).install(*package);
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error().rfind("无法安装更新：无法在程序所在的文件夹中创建新文件：", 0), 0u)
      << installed.error();
  EXPECT_EQ(read_file(program()), "old program");
}

TEST_F(UpdaterTest, AProgramInstalledByThePackageManagerIsNotReplaced) {
  serve("/package", package_bytes());
  set_feed("1.1.0", "/package", sign(key_, false));
  auto package = updater().download(offer(), 10000, nullptr);
  ASSERT_TRUE(package.ok()) << package.error();

  UpdaterSettings settings = this->settings();
  // Forces the package-managed path whatever the build, so install must refuse before touching any
  // file.
  settings.package_managed = true;
  auto installed = Updater(settings).install(*package);
  ASSERT_FALSE(installed.ok());
  EXPECT_EQ(installed.error(), kPackageManagedInstallText);
  EXPECT_EQ(read_file(program()), "old program");
  EXPECT_EQ(files_beside_program(), 1u);
}

TEST_F(UpdaterTest, APackageOverTheCapIsRefused) {
  serve("/package", package_bytes());
  set_feed("1.1.0", "/package", sign(key_, false));
  UpdaterSettings settings = this->settings();
  // With a 1000-byte cap, https_get refuses the body and the message carries the cap. Signature
  // checking is never reached.
  settings.max_package_bytes = 1000;
  auto package = Updater(settings).download(offer(), 10000, nullptr);
  ASSERT_FALSE(package.ok());
  EXPECT_EQ(package.error(), "无法下载更新包：内容超过上限 1000 字节");
}

}  // namespace
}  // namespace quillory
