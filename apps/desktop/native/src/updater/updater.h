#pragma once

// The three steps of a self-update. check() reads the feed and offers a release only when
// it is newer than the running version. download() fetches the release's package into
// memory, reporting "Started", "Progress" and "Finished", and hands it out only after its
// minisign signature has verified against the configured key; nothing of it touches the
// disk before that. install() puts a verified package in place of the program file.
// Every failure is a Chinese sentence: what failed, a full-width colon and the detail.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "base/result.h"
#include "updater/update_feed.h"
#include "updater/updater_settings.h"

namespace quillory {

struct DownloadEvent {
  enum class Kind { Started, Progress, Finished };
  Kind kind = Kind::Started;
  std::optional<uint64_t> content_length;  // Started: the announced size, if any
  uint64_t chunk_length = 0;               // Progress: bytes of this piece
};

using DownloadEvents = std::function<void(const DownloadEvent&)>;

// A package whose signature has verified; only the updater makes one.
class VerifiedPackage {
 public:
  const std::string& bytes() const { return bytes_; }
  const std::string& version() const { return version_; }

 private:
  friend class Updater;
  VerifiedPackage(std::string bytes, std::string version)
      : bytes_(std::move(bytes)), version_(std::move(version)) {}
  std::string bytes_;
  std::string version_;
};

class Updater {
 public:
  explicit Updater(UpdaterSettings settings) : settings_(std::move(settings)) {}

  const UpdaterSettings& settings() const { return settings_; }

  Result<std::optional<OfferedUpdate>, std::string> check(long timeout_ms) const;
  Result<VerifiedPackage, std::string> download(const OfferedUpdate& update, long timeout_ms,
                                                const DownloadEvents& events) const;
  // One install at a time.
  Result<void, std::string> install(const VerifiedPackage& package) const;

 private:
  UpdaterSettings settings_;
  mutable std::mutex install_mutex_;
};

}  // namespace quillory
