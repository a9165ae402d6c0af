#pragma once

// Forwarding of changes that other programs make in the connected workspace: one thread
// per connection receives the watcher's batches and tells the page through
// "workspace-changed" and "domain-invalidated". On the same beat it replays writes that
// wait in the queue, so that a write queued while the folder was unreachable reaches it on
// its own once the folder is back, and tells the page through "persistence-changed" (also
// when a queued write turned held or a held one landed); a held write is tried again only
// when the folder changed, so a queue of held writes costs nothing while nothing moves; and it
// looks at the workspace's root and manifest, telling the page through
// "workspace-status-changed" when the workspace turned unavailable or available again.
// While nothing needs looking after, it sleeps until a batch comes or a slow beat passes,
// so an idle workspace costs nothing. The thread ends when its channel closes, at once
// after its connection was replaced.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "base/result.h"
#include "json/value.h"
#include "state/app_state.h"
#include "storage/folder_watcher.h"
#include "workspace/write_results.h"

namespace quillory {

struct ChangeForwarding {
  std::shared_ptr<PageEvents> events;
  // How long to wait for a batch before replaying anyway.
  std::chrono::milliseconds beat{kWorkspaceWatchInterval};
  // The wait instead while `quiet` says there is nothing to look after: the watcher
  // follows events (a change of the root or its manifest arrives as an empty batch, a
  // queued write nudges it), the workspace is usable and no queued write waits for the
  // folder (every one there is held, or behind a held one).
  std::chrono::milliseconds quiet_beat{kWorkspaceSweepInterval};
  // May be empty: every wait is then one beat.
  std::function<bool()> quiet;
  // Replays the queue, held writes too when the folder changed since the last beat (a batch
  // came, or the workspace turned available or unavailable); a report when some write
  // reached the folder or the held writes changed. May be empty.
  std::function<Result<std::optional<RetryReport>>(bool folder_changed)> replay;
  // Looks at the workspace again; the "workspace-status-changed" payload when it turned
  // unavailable or available again since the last look. May be empty.
  std::function<std::optional<json::Value>()> availability;
};

// The thread's body: returns when the channel is closed.
void run_change_event_loop(ChangeReceiver receiver, const ChangeForwarding& forwarding);

// Puts the receiver taken from a new connection into the state's slot, dropping the one it
// held (which closes that channel). With the slot poisoned the receiver is dropped.
void hand_over_change_receiver(AppState& state, std::optional<ChangeReceiver> receiver);

// Takes the receiver out of the slot and starts a detached thread that forwards its
// batches. Without a receiver nothing happens; without a way to the page the receiver is
// dropped; when no thread can be started the workspace simply stays without events.
void start_change_listener(AppState& state);

// After a connect: hands the new connection's change receiver over and starts its listener.
void connect_change_listener(AppState& state);

}  // namespace quillory
