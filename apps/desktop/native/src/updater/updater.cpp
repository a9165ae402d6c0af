/*
 * Runs a self-update in three calls that share only the settings. check fetches the feed within
 * the feed size cap and hands it to read_update_feed along with the parsed running version and the
 * platform key. download parses the configured key and the offered signature, fetches the package
 * into memory within the package cap while forwarding progress, and wraps the bytes in a
 * VerifiedPackage only after verify_minisign accepts them. install writes those bytes over the
 * program file while holding a mutex.
 */
#include "updater/updater.h"

#include "updater/executable_install.h"
#include "updater/https_fetch.h"
#include "updater/minisign_public_key.h"
#include "updater/minisign_signature.h"
#include "updater/sodium_base64.h"

namespace quillory {
namespace {

// Each prefix is joined to the lower-level error text. For example, a time-out on check reads as
// kCheckFailed followed by "请求超时（300 毫秒）".
const std::string kCheckFailed = "无法获取更新信息：";
const std::string kDownloadFailed = "无法下载更新包：";
const std::string kSignatureFailed = "更新包签名验证失败：";
const std::string kInstallFailed = "无法安装更新：";

}  // namespace

Result<std::optional<OfferedUpdate>, std::string> Updater::check(long timeout_ms) const {
  // This fixed message has no step prefix, and a test compares it exactly. It is returned before
  // any network access.
  if (settings_.endpoint.empty()) return std::string("更新服务未配置。");
  // The running version is parsed before the feed is fetched, so a malformed version fails without
  // contacting the host.
  auto running = parse_semantic_version(settings_.running_version);
  if (!running.ok()) return kCheckFailed + running.error();
  HttpsRequest request;
  request.url = settings_.endpoint;
  request.timeout_ms = timeout_ms;
  request.max_bytes = settings_.max_feed_bytes;
  request.ca_file = settings_.ca_file;
  auto feed = https_get(request);
  if (!feed.ok()) return kCheckFailed + feed.error();
  // An empty optional means the feed offered nothing newer. That is a successful result, not an
  // error.
  auto update = read_update_feed(feed->bytes, *running, settings_.running_version, settings_.platform);
  if (!update.ok()) return kCheckFailed + update.error();
  return update;
}

Result<VerifiedPackage, std::string> Updater::download(const OfferedUpdate& update,
                                                       long timeout_ms,
                                                       const DownloadEvents& events) const {
  // Key and signature are read first: a package that could never verify is not fetched.
  auto key = parse_minisign_public_key(settings_.public_key);
  if (!key.ok()) return kSignatureFailed + key.error();
  // The offered signature is Base64 of the signature file's text. A decode failure gets an extra
  // format prefix, which tests match.
  auto signature_text = decode_base64(update.signature);
  if (!signature_text.ok()) return kSignatureFailed + "签名格式无效：" + signature_text.error();
  auto signature = parse_minisign_signature(signature_text->bytes);
  if (!signature.ok()) return kSignatureFailed + signature.error();

  HttpsRequest request;
  request.url = update.url;
  request.timeout_ms = timeout_ms;
  request.max_bytes = settings_.max_package_bytes;
  request.ca_file = settings_.ca_file;
  FetchObserver observer;
  // Without a callback the observer hooks stay empty. The lambdas capture events by reference,
  // which holds because https_get returns before download does.
  if (events) {
    // For a chunked response with no announced size, length is nullopt and is passed on as such.
    observer.started = [&events](std::optional<uint64_t> length) {
      events(DownloadEvent{DownloadEvent::Kind::Started, length, 0});
    };
    observer.received = [&events](uint64_t length) {
      events(DownloadEvent{DownloadEvent::Kind::Progress, std::nullopt, length});
    };
  }
  auto bytes = https_get(request, observer);
  if (!bytes.ok()) return kDownloadFailed + bytes.error();
  // Finished is only sent after a fetch succeeds. A failed fetch returns with no Finished event.
  if (events) events(DownloadEvent{DownloadEvent::Kind::Finished, std::nullopt, 0});

  // The whole package is verified as one in-memory buffer. Nothing reaches the disk before this
  // passes.
  auto verified = verify_minisign(*key, *signature, bytes->bytes);
  if (!verified.ok()) return kSignatureFailed + verified.error();
  return VerifiedPackage(std::move(bytes).value().bytes, update.version);
}

Result<void, std::string> Updater::install(const VerifiedPackage& package) const {
  // The lock is held for the whole call, so two installs never write the program file at once.
  std::lock_guard lock(install_mutex_);
  // This text already carries the install prefix, so it is returned as it is and compared exactly
  // in tests.
  if (settings_.package_managed) return std::string(kPackageManagedInstallText);
  if (settings_.executable.empty()) return kInstallFailed + "无法确定程序路径";
  auto replaced = replace_executable(settings_.executable, package.bytes());
  if (!replaced.ok()) return kInstallFailed + replaced.error();
  return {};
}

}  // namespace quillory
