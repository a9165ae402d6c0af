#pragma once

// The updater's shell operations as the page calls them, JSON arguments in and a JSON
// answer or a plain-text reason out:
//   check                {timeout?}                  → null, or {rid, currentVersion,
//                                                       version, date, body}
//   download             {rid, channel, timeout?}    → the package's rid
//   install              {rid, packageRid}           → null
//   download_and_install {rid, channel, timeout?}    → null
//   close                {rid}                       → null (releases a handle)
// Timeouts are in milliseconds. A download reports its progress as events named
// kDownloadProgressEvent whose payload carries the caller's `channel` with the message:
//   {"channel": n, "data": {"contentLength": n | null}, "event": "Started"}
//   {"channel": n, "data": {"chunkLength": n}, "event": "Progress"}
//   {"channel": n, "event": "Finished"}
// Progress pieces are gathered so that a large download sends a few hundred events, not
// one per network read; their lengths add up to the bytes received. The calls block, so
// the shell runs them away from the window's thread.

#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "json/value.h"
#include "updater/update_handles.h"
#include "updater/updater.h"

namespace quillory {

inline constexpr std::string_view kDownloadProgressEvent = "updater-download-progress";

class UpdateOperations {
 public:
  using Emit = std::function<void(const json::Value& payload)>;
  using Answer = Result<json::Value, std::string>;

  explicit UpdateOperations(const Updater& updater) : updater_(updater) {}

  Answer check(const json::Value& args);
  Answer download(const json::Value& args, const Emit& emit);
  Answer install(const json::Value& args);
  Answer download_and_install(const json::Value& args, const Emit& emit);
  Answer close(const json::Value& args);

  const UpdateHandles& handles() const { return handles_; }

 private:
  const Updater& updater_;
  UpdateHandles handles_;
};

}  // namespace quillory
