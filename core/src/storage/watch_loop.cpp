// The folder watcher's thread: kernel events where they serve, polling where they do not.

#include <sys/inotify.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>
#include <utility>

#include "model/entity_type.h"
#include "model/manifest.h"
#include "storage/folder_fingerprint.h"
#include "storage/folder_watcher.h"
#include "storage/path_components.h"

namespace quillory {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kSystemFolder = "system";
constexpr std::string_view kTombstoneRoot = "system/tombstones";

// A folder's own deletion or move arrives on its watch; IN_UNMOUNT and IN_IGNORED always
// do. Links are never followed and only folders are watched.
constexpr uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                   IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF |
                                   IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
constexpr uint32_t kSelfGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

std::string failure_text(std::exception_ptr failure) {
  try {
    std::rethrow_exception(std::move(failure));
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

bool is_entity_folder(std::string_view name) {
  return std::any_of(kAllEntityTypes.begin(), kAllEntityTypes.end(),
                     [&](EntityType kind) { return entity_type_folder(kind) == name; });
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The part of `relative` before its first "/".
std::string_view first_component(std::string_view relative) {
  return relative.substr(0, relative.find('/'));
}

class Watch {
 public:
  Watch(FileSystem& fs, const std::string& root, const std::atomic<bool>& running,
        ChangeSender& sender, const WatcherOptions& options, WatchControl& control,
        WatcherHealth& health)
      : fs_(fs),
        root_(root),
        running_(running),
        sender_(sender),
        options_(options),
        control_(control),
        source_(control.source()),
        health_(health) {}

  void run() {
    while (running_.load()) {
      try {
        switch (control_.mode()) {
          case WatchMode::Starting:
            start_events();
            break;
          case WatchMode::Events:
            events_pass();
            break;
          case WatchMode::Polling:
          case WatchMode::RootLost:
            polling_pass();
            break;
        }
      } catch (...) {
        report(std::current_exception());
        // Whatever the failed pass was about is looked at again as a whole.
        if (control_.mode() == WatchMode::Events) {
          full_resync_ = true;
          settle_deadline_ = Clock::now() + options_.interval;
        } else {
          pause(options_.interval);
        }
      }
    }
  }

 private:
  enum class Added : uint8_t { Watched, Absent, Refused };

  void report(std::exception_ptr failure) {
    // Nothing may escape a detached thread.
    try {
      health_.report_failure(failure_text(std::move(failure)));
    } catch (...) {
    }
  }

  void send(WorkspaceChangeBatch batch) {
    // A failed send means nobody listens any more; the watcher keeps going until stopped.
    (void)sender_.send(std::move(batch));
  }

  void mark(std::string relative) {
    if (options_.journal) options_.journal->mark(std::move(relative));
  }

  // Sleeps up to `span`, ending early when stopped or nudged. No watch is open meanwhile.
  void pause(std::chrono::milliseconds span) {
    const auto until = Clock::now() + span;
    while (running_.load()) {
      const auto now = Clock::now();
      if (now >= until) return;
      auto waited = source_.wait(std::chrono::ceil<std::chrono::milliseconds>(until - now));
      if (!waited.ok()) {
        // The wait itself broke: sleep the rest rather than spin.
        std::this_thread::sleep_for(until - Clock::now());
        return;
      }
      if (control_.take_nudge()) {
        send({});
        return;
      }
    }
  }

  // One look at every entity folder against the baseline, sent when something changed.
  // The first look only takes the baseline: what came before it is nobody's change.
  void look_at_everything() {
    Fingerprint current = fingerprint_entity_folders(fs_, root_);
    if (!baseline_) {
      baseline_ = std::move(current);
      return;
    }
    WorkspaceChangeBatch changes = diff_fingerprints(*baseline_, current, root_);
    baseline_ = std::move(current);
    for (const WorkspaceChange& change : changes) mark(change.path);
    if (!changes.empty()) send(std::move(changes));
  }

  void polling_pass() {
    pause(options_.interval);
    if (!running_.load()) return;
    look_at_everything();
    if (control_.mode() == WatchMode::RootLost && root_is_back()) {
      control_.set_mode(WatchMode::Starting);
      send({});
    }
  }

  bool root_is_back() {
    FsResult<FileStat> root = fs_.stat(root_);
    if (!root.ok() || root->type != FileType::Directory) return false;
    // An empty mount point left by an unmounted disk is not the workspace: events are
    // only watched again on the disk itself, once its manifest is back.
    return !lost_once_ || fs_.stat_beneath(root_, std::string(kManifestFileName)).ok();
  }

  void drop_watches() {
    source_.close();
    folders_.clear();
    watch_of_.clear();
    watched_inode_.clear();
  }

  void enter(WatchMode mode) {
    if (mode == WatchMode::RootLost) lost_once_ = true;
    drop_watches();
    if (options_.journal) options_.journal->set_without_events();
    clear_pending();
    // Changes are told against the first look, so it is taken before the mode is told: a
    // caller that acts on the mode (writes a file, say) then acts after the look, and its
    // change is told rather than silently taken into the baseline.
    if (!baseline_) look_at_everything();
    control_.set_mode(mode);
  }

  void clear_pending() {
    dirty_.clear();
    dirty_folders_.clear();
    refused_ = false;
    full_resync_ = false;
    root_gone_ = false;
    settle_deadline_.reset();
  }

  // Watches the root, the entity folders and the tombstone folders, then looks at every
  // folder once, since events before the watches existed were not seen. The watches come
  // first, so that a reader told the journal is complete may look at the folders at once:
  // whatever changes after the watches exist reaches the journal.
  void start_events() {
    drop_watches();
    // Nothing is listened to until the watches are back.
    if (options_.journal) options_.journal->set_complete(false);
    clear_pending();
    if (!source_.open().ok()) return enter(WatchMode::Polling);
    if (!root_is_back()) return enter(WatchMode::RootLost);
    FsResult<uint64_t> type = source_.file_system_type(root_);
    if (!type.ok() || delivers_no_remote_events(*type)) return enter(WatchMode::Polling);
    FsResult<FileStat> root = fs_.stat(root_);
    FsResult<int> watch = source_.add_watch(root_, kFolderEvents);
    if (!root.ok() || !watch.ok()) {
      return enter(watch.ok() || !watch.error().is_not_found() ? WatchMode::Polling
                                                                : WatchMode::RootLost);
    }
    root_identity_ = *root;
    folders_[*watch] = "";
    for (EntityType kind : kAllEntityTypes) {
      if (add_folder_watch(std::string(entity_type_folder(kind))) == Added::Refused) {
        return enter(WatchMode::Polling);
      }
    }
    if (!watch_tombstones()) return enter(WatchMode::Polling);
    // Everything from here on reaches the journal; before, nothing did (completing it asks
    // the next reader to look at everything).
    if (options_.journal) options_.journal->set_complete(true);
    look_at_everything();
    next_sweep_ = Clock::now() + options_.sweep;
    // Told once the first look is done: from here on nothing is looked at unless it changes.
    control_.set_mode(WatchMode::Events);
  }

  void remove_folder_watch(const std::string& relative) {
    if (auto old = watch_of_.find(relative); old != watch_of_.end()) {
      source_.remove_watch(old->second);
      folders_.erase(old->second);
      watch_of_.erase(old);
      watched_inode_.erase(relative);
    }
  }

  // Watches the folder as it is now: a folder that is still the one watched keeps its
  // watch, so no event of it is lost.
  Added add_folder_watch(const std::string& relative) {
    // Only a plain folder below the root, reached through no link, is watched.
    FsResult<FileStat> own = fs_.stat_beneath(root_, relative);
    if (!own.ok() || own->type != FileType::Directory) {
      remove_folder_watch(relative);
      return Added::Absent;
    }
    if (auto inode = watched_inode_.find(relative);
        inode != watched_inode_.end() && inode->second == own->ino) {
      return Added::Watched;
    }
    remove_folder_watch(relative);
    const std::string path = join_path(root_, relative);
    FsResult<uint64_t> type = source_.file_system_type(path);
    if (type.ok() && delivers_no_remote_events(*type)) return Added::Refused;
    FsResult<int> watch = source_.add_watch(path, kFolderEvents);
    if (!watch.ok()) {
      const int code = watch.error().code;
      if (watch.error().is_not_found() || code == ELOOP) return Added::Absent;
      return Added::Refused;
    }
    folders_[*watch] = relative;
    watch_of_[relative] = *watch;
    watched_inode_[relative] = own->ino;
    return Added::Watched;
  }

  // "system", "system/tombstones" and its kind folders, as they are now. False when a
  // watch was refused.
  bool watch_tombstones() {
    if (add_folder_watch(std::string(kSystemFolder)) == Added::Refused) return false;
    if (add_folder_watch(std::string(kTombstoneRoot)) == Added::Refused) return false;
    std::set<std::string> kinds;
    auto entries = fs_.list_beneath(root_, std::string(kTombstoneRoot));
    if (entries.ok()) {
      for (const DirEntry& entry : *entries) {
        if (entry.error || entry.stat.type != FileType::Directory) continue;
        if (!entity_type_from_name(entry.name)) continue;
        std::string folder = join_path(kTombstoneRoot, entry.name);
        if (add_folder_watch(folder) == Added::Refused) return false;
        kinds.insert(std::move(folder));
      }
    }
    const std::string prefix = std::string(kTombstoneRoot) + "/";
    std::vector<std::string> gone;
    for (const auto& [relative, watch] : watch_of_) {
      if (starts_with(relative, prefix) && !kinds.contains(relative)) gone.push_back(relative);
    }
    for (const std::string& relative : gone) remove_folder_watch(relative);
    return true;
  }

  void events_pass() {
    auto now = Clock::now();
    auto until = next_sweep_;
    if (settle_deadline_) until = std::min(until, *settle_deadline_);
    // A reader asking to catch up is answered by a wait that only reads what is queued:
    // the request was taken before that read, so the read holds every change the reader
    // finished before asking.
    const uint64_t request = options_.journal ? options_.journal->wanted() : 0;
    const bool asked = request > answered_;
    const auto timeout = asked || until <= now
                             ? std::chrono::milliseconds(0)
                             : std::chrono::ceil<std::chrono::milliseconds>(until - now);
    auto events = source_.wait(timeout);
    if (!running_.load()) return;
    if (!events.ok()) {
      // The queue broke: start over, which looks at everything.
      control_.set_mode(WatchMode::Starting);
      return;
    }
    for (const NotifyEvent& event : *events) take(event);
    if (refused_) return enter(WatchMode::Polling);
    if (asked && !root_gone_) {
      options_.journal->caught_up(request);
      answered_ = request;
    }
    if (root_gone_) {
      enter(WatchMode::RootLost);
      look_at_everything();
      send({});
      return;
    }
    if (control_.take_nudge()) nudge_ = true;
    const bool pending = !dirty_.empty() || !dirty_folders_.empty() || full_resync_ || nudge_;
    now = Clock::now();
    if (pending && !settle_deadline_) settle_deadline_ = now + options_.settle;
    if (settle_deadline_ && now >= *settle_deadline_) flush();
    if (control_.mode() == WatchMode::Events && Clock::now() >= next_sweep_) sweep();
  }

  void take(const NotifyEvent& event) {
    if ((event.mask & IN_Q_OVERFLOW) != 0) {
      // Events were lost: the journal's reader looks at everything, and the sweep
      // repairs what the batches missed.
      if (options_.journal) options_.journal->mark_all();
      return;
    }
    auto found = folders_.find(event.watch);
    if (found == folders_.end()) return;
    const std::string relative = found->second;
    if ((event.mask & IN_IGNORED) != 0) {
      folders_.erase(found);
      watch_of_.erase(relative);
      watched_inode_.erase(relative);
      if (relative.empty()) {
        root_gone_ = true;
      } else {
        folder_changed(relative);
      }
      return;
    }
    if (relative.empty()) {
      if ((event.mask & kSelfGone) != 0) {
        root_gone_ = true;
      } else if (event.name == kManifestFileName) {
        nudge_ = true;
      } else if (is_entity_folder(event.name)) {
        folder_changed(event.name);
      } else if (event.name == kSystemFolder) {
        folder_changed(std::string(kSystemFolder));
      }
      return;
    }
    if ((event.mask & kSelfGone) != 0 || event.name.empty()) {
      folder_changed(relative);
      return;
    }
    const std::string path = join_path(relative, event.name);
    if (relative == kSystemFolder) {
      if (event.name == "tombstones") folder_changed(path);
      return;
    }
    if (relative == kTombstoneRoot) {
      // A new or vanished kind folder, or a stray entry the scan tells of.
      folder_changed(std::string(kTombstoneRoot));
      return;
    }
    mark(path);
    if (!starts_with(relative, kSystemFolder)) dirty_.insert(path);
  }

  // A watched folder appeared, went, or was replaced. Its watch follows at once, before
  // the journal hears of it: a reader then lists the folder after the watch exists, so a
  // file made in it meanwhile is either in that listing or raises an event.
  void folder_changed(const std::string& relative) {
    if (root_gone_) return;
    if (starts_with(relative, kSystemFolder)) {
      if (!watch_tombstones()) refused_ = true;
      // Below the tombstone root a kind folder is enough; above it, all of them.
      mark(relative.size() > kTombstoneRoot.size() ? relative : std::string(kTombstoneRoot));
      return;
    }
    if (add_folder_watch(relative) == Added::Refused) refused_ = true;
    dirty_folders_.insert(relative);
    mark(relative);
  }

  void flush() {
    if (full_resync_) {
      full_resync_ = false;
      if (!resync_watches()) return enter(WatchMode::Polling);
      if (options_.journal) options_.journal->mark_all();
      look_at_everything();
    }
    Fingerprint before;
    Fingerprint after;
    for (const std::string& folder : dirty_folders_) {
      const std::string prefix = join_path(root_, folder) + "/";
      for (auto at = baseline_->lower_bound(prefix);
           at != baseline_->end() && starts_with(at->first, prefix); ++at) {
        before.insert(*at);
      }
      fingerprint_folder(fs_, root_, folder, after);
    }
    std::vector<std::string> files;
    for (const std::string& path : dirty_) {
      if (dirty_folders_.contains(std::string(first_component(path)))) continue;
      std::string full = join_path(root_, path);
      if (auto known = baseline_->find(full); known != baseline_->end()) before.insert(*known);
      if (std::optional<uint64_t> hash = fingerprint_file(fs_, root_, path)) after.emplace(full, *hash);
      files.push_back(std::move(full));
    }
    // The baseline changes only once every look succeeded.
    for (const std::string& folder : dirty_folders_) {
      const std::string prefix = join_path(root_, folder) + "/";
      auto at = baseline_->lower_bound(prefix);
      while (at != baseline_->end() && starts_with(at->first, prefix)) at = baseline_->erase(at);
    }
    for (const std::string& full : files) baseline_->erase(full);
    for (const auto& entry : after) baseline_->insert_or_assign(entry.first, entry.second);
    WorkspaceChangeBatch changes = diff_fingerprints(before, after, root_);
    dirty_.clear();
    dirty_folders_.clear();
    settle_deadline_.reset();
    if (!changes.empty()) send(std::move(changes));
    if (nudge_) {
      nudge_ = false;
      send({});
    }
  }

  // Every folder watched as it is now; false when a watch was refused. A folder whose watch
  // had to be renewed may have changed unseen: the journal hears of it.
  bool resync_watches() {
    const std::map<std::string, uint64_t> before = watched_inode_;
    for (EntityType kind : kAllEntityTypes) {
      if (add_folder_watch(std::string(entity_type_folder(kind))) == Added::Refused) return false;
    }
    if (!watch_tombstones()) return false;
    bool tombstones_renewed = false;
    for (const auto& [folder, inode] : watched_inode_) {
      auto old = before.find(folder);
      if (old != before.end() && old->second == inode) continue;
      if (starts_with(folder, kSystemFolder)) {
        tombstones_renewed = true;
      } else {
        mark(folder);
      }
    }
    if (tombstones_renewed) mark(std::string(kTombstoneRoot));
    return true;
  }

  // The slow look at everything: repairs what a lost event hid, and notices a root that
  // was replaced without an event for the old one.
  void sweep() {
    next_sweep_ = Clock::now() + options_.sweep;
    FsResult<FileStat> root = fs_.stat(root_);
    if (!root.ok() || root->dev != root_identity_.dev || root->ino != root_identity_.ino) {
      control_.set_mode(WatchMode::Starting);
      send({});
      return;
    }
    if (!resync_watches()) return enter(WatchMode::Polling);
    look_at_everything();
  }

  FileSystem& fs_;
  const std::string& root_;
  const std::atomic<bool>& running_;
  ChangeSender& sender_;
  const WatcherOptions& options_;
  WatchControl& control_;
  NotifySource& source_;
  WatcherHealth& health_;

  std::optional<Fingerprint> baseline_;
  FileStat root_identity_;
  // Watch -> folder relative to the root ("" for the root), and back.
  std::unordered_map<int, std::string> folders_;
  std::map<std::string, int> watch_of_;
  std::map<std::string, uint64_t> watched_inode_;

  // Waiting for the settle time to pass.
  std::set<std::string> dirty_;          // entity files, relative
  std::set<std::string> dirty_folders_;  // entity folders
  bool refused_ = false;  // a watch was refused while events were taken
  bool full_resync_ = false;
  bool nudge_ = false;
  bool root_gone_ = false;
  bool lost_once_ = false;
  uint64_t answered_ = 0;  // the last catch-up request answered
  std::optional<Clock::time_point> settle_deadline_;
  Clock::time_point next_sweep_ = Clock::now();
};

}  // namespace

void workspace_watch_loop(FileSystem& fs, const std::string& root,
                          const std::atomic<bool>& running, ChangeSender& sender,
                          const WatcherOptions& options, WatchControl& control,
                          WatcherHealth& health) {
  Watch(fs, root, running, sender, options, control, health).run();
  // The watches go with the thread, not with the last handle, and nobody waits for it.
  control.source().close();
  if (options.journal) options.journal->set_without_events();
}

}  // namespace quillory
