/*
 * Carries out the page's updater commands on top of an Updater and a handle table. Each call
 * validates its JSON arguments, runs the blocking updater step, and turns the result into a JSON
 * answer or a reason text. check registers an offer; download resolves it, reports progress
 * through a ProgressChannel and registers the verified package under the update. install drops the
 * package only after success, and close releases either kind. Handles become shared pointers
 * before a long step starts, so a concurrent close does not free what is in use.
 */
#include "updater/update_operations.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "dispatch/argument_errors.h"

namespace quillory {
namespace {

constexpr long kDefaultCheckTimeoutMs = 15'000;
constexpr long kDefaultDownloadTimeoutMs = 600'000;
constexpr long kLongestTimeoutMs = 24L * 60 * 60 * 1000;
// 2^53 − 1 is the largest whole number a double holds exactly, so a handle number survives any
// reader that stores numbers as doubles.
constexpr uint64_t kLargestId = (uint64_t{1} << 53) - 1;
// A Progress event goes out once this much has gathered, or this long after the last one.
constexpr uint64_t kProgressBytes = 256 * 1024;
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// Treats an explicit null like an absent key, and a non-object args value as having no keys at
// all.
const json::Value* member(const json::Value& args, std::string_view key) {
  const json::Value* value = args.is_object() ? args.find(key) : nullptr;
  return value != nullptr && !value->is_null() ? value : nullptr;
}

// A handle or channel number: a whole JSON number from 1 to 2^53 - 1.
Result<uint64_t, std::string> id_arg(const json::Value& args, std::string_view key,
                                     std::string_view command) {
  const json::Value* value = member(args, key);
  if (value == nullptr) {
    return argument_error_text(key, command, missing_key_detail(command, key));
  }
  uint64_t id = 0;
  if (value->is_number()) {
    const std::string& text = value->number_text();
    // Parses the number's source text, so "1.5" and "1e3" fail the full-length check, "-1" fails
    // the parse, and "0" fails the range check.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error == std::errc() && end == text.data() + text.size() && id >= 1 && id <= kLargestId) {
      return id;
    }
  }
  return argument_error_text(key, command, "expected a positive whole number");
}

Result<long, std::string> timeout_arg(const json::Value& args, std::string_view command,
                                      long fallback) {
  const json::Value* value = member(args, "timeout");
  if (value == nullptr) return fallback;
  if (value->is_number()) {
    // Reads the text as a double, so fractions are accepted. For example, 1.4 rounds to 1, 0.5 is
    // below the minimum and refused, 1e12 is capped at 86,400,000 (one day), and an overflow to
    // infinity is refused.
    const double ms = std::strtod(value->number_text().c_str(), nullptr);
    if (std::isfinite(ms) && ms >= 1) {
      return static_cast<long>(std::min<double>(std::llround(ms), kLongestTimeoutMs));
    }
  }
  return argument_error_text("timeout", command, "expected a positive number of milliseconds");
}

json::Value text_or_null(const std::optional<std::string>& text) {
  return text ? json::Value(*text) : json::Value();
}

// Turns the updater's download events into event payloads on one channel.
class ProgressChannel {
 public:
  // Keeps a reference to the caller's Emit, so a channel must not outlive the call that made it;
  // an empty Emit turns every event into a no-op.
  ProgressChannel(uint64_t channel, const UpdateOperations::Emit& emit)
      : channel_(channel), emit_(emit) {}

  void operator()(const DownloadEvent& event) {
    if (!emit_) return;
    switch (event.kind) {
      case DownloadEvent::Kind::Started: {
        json::Object data;
        data.push_back({"contentLength", event.content_length
                                             ? json::Value::unsigned_integer(*event.content_length)
                                             : json::Value()});
        send("Started", json::Value(std::move(data)));
        // The interval is measured from Started, so the first Progress waits for 100 ms or 256 KiB
        // after it.
        last_ = std::chrono::steady_clock::now();
        break;
      }
      case DownloadEvent::Kind::Progress:
        // Pieces are summed and sent in batches. With 64 KiB reads, the fourth read brings
        // pending_ to 262,144 and sends one event, unless 100 ms passed since the last send first.
        pending_ += event.chunk_length;
        if (pending_ >= kProgressBytes || std::chrono::steady_clock::now() - last_ >= kProgressInterval) {
          flush();
        }
        break;
      case DownloadEvent::Kind::Finished:
        // Flushing first makes the chunk lengths add up to every byte received before Finished
        // goes out.
        flush();
        send("Finished", std::nullopt);
        break;
    }
  }

 private:
  void flush() {
    if (pending_ == 0) return;
    json::Object data;
    data.push_back({"chunkLength", json::Value::unsigned_integer(pending_)});
    pending_ = 0;
    last_ = std::chrono::steady_clock::now();
    send("Progress", json::Value(std::move(data)));
  }

  void send(std::string_view name, std::optional<json::Value> data) {
    json::Object payload;
    payload.push_back({"channel", json::Value::unsigned_integer(channel_)});
    if (data) payload.push_back({"data", std::move(*data)});
    payload.push_back({"event", json::Value(name)});
    emit_(json::Value(std::move(payload)));
  }

  uint64_t channel_;
  const UpdateOperations::Emit& emit_;
  uint64_t pending_ = 0;
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

std::string released_text(uint64_t rid) { return "更新资源 " + std::to_string(rid) + " 不存在或已释放"; }

}  // namespace

UpdateOperations::Answer UpdateOperations::check(const json::Value& args) {
  auto timeout = timeout_arg(args, "check", kDefaultCheckTimeoutMs);
  if (!timeout.ok()) return timeout.error();
  auto offered = updater_.check(*timeout);
  if (!offered.ok()) return offered.error();
  if (!offered->has_value()) return json::Value();
  const OfferedUpdate& update = offered->value();
  // The offer is copied into the table, and its number goes back to the page so that later calls
  // can name it.
  const uint64_t rid = handles_.add_update(update);
  json::Object answer;
  answer.push_back({"rid", json::Value::unsigned_integer(rid)});
  answer.push_back({"currentVersion", json::Value(update.current_version)});
  answer.push_back({"version", json::Value(update.version)});
  answer.push_back({"date", text_or_null(update.date)});
  answer.push_back({"body", text_or_null(update.notes)});
  return json::Value(std::move(answer));
}

UpdateOperations::Answer UpdateOperations::download(const json::Value& args, const Emit& emit) {
  auto rid = id_arg(args, "rid", "download");
  if (!rid.ok()) return rid.error();
  // Arguments are checked in the order rid, channel, timeout, so the first bad one is the one
  // reported.
  auto channel = id_arg(args, "channel", "download");
  if (!channel.ok()) return channel.error();
  auto timeout = timeout_arg(args, "download", kDefaultDownloadTimeoutMs);
  if (!timeout.ok()) return timeout.error();
  // Held for the whole download, whatever the page releases meanwhile.
  UpdateHandles::Update update = handles_.update(*rid);
  if (update == nullptr) return released_text(*rid);
  ProgressChannel progress(*channel, emit);
  // std::ref hands over this channel rather than a copy, so its gathered count and timestamp
  // persist across events.
  auto package = updater_.download(*update, *timeout, std::ref(progress));
  if (!package.ok()) return package.error();
  auto package_rid =
      handles_.add_package(*rid, std::make_shared<const VerifiedPackage>(std::move(package).value()));
  // add_package fails when the update was closed during the download; the verified package is then
  // dropped and the reason names the update.
  if (!package_rid) return released_text(*rid);
  return json::Value::unsigned_integer(*package_rid);
}

UpdateOperations::Answer UpdateOperations::install(const json::Value& args) {
  auto rid = id_arg(args, "rid", "install");
  if (!rid.ok()) return rid.error();
  auto package_rid = id_arg(args, "packageRid", "install");
  if (!package_rid.ok()) return package_rid.error();
  UpdateHandles::Package package = handles_.package_of(*rid, *package_rid);
  // A package that was forgotten after install, released, or belongs to another update gets the
  // same reason, naming the package number.
  if (package == nullptr) return released_text(*package_rid);
  auto installed = updater_.install(*package);
  if (!installed.ok()) return installed.error();
  // Only a successful install drops the package, so a failed one can be retried with the same
  // numbers.
  handles_.forget_package(*rid, *package_rid);
  return json::Value();
}

UpdateOperations::Answer UpdateOperations::download_and_install(const json::Value& args,
                                                                const Emit& emit) {
  auto rid = id_arg(args, "rid", "download_and_install");
  if (!rid.ok()) return rid.error();
  auto channel = id_arg(args, "channel", "download_and_install");
  if (!channel.ok()) return channel.error();
  auto timeout = timeout_arg(args, "download_and_install", kDefaultDownloadTimeoutMs);
  if (!timeout.ok()) return timeout.error();
  UpdateHandles::Update update = handles_.update(*rid);
  if (update == nullptr) return released_text(*rid);
  ProgressChannel progress(*channel, emit);
  // The package is installed straight from this call and never registered, so only the update's
  // handle remains afterwards.
  auto package = updater_.download(*update, *timeout, std::ref(progress));
  if (!package.ok()) return package.error();
  auto installed = updater_.install(*package);
  if (!installed.ok()) return installed.error();
  return json::Value();
}

UpdateOperations::Answer UpdateOperations::close(const json::Value& args) {
  auto rid = id_arg(args, "rid", "close");
  if (!rid.ok()) return rid.error();
  if (!handles_.release(*rid)) return released_text(*rid);
  return json::Value();
}

}  // namespace quillory
