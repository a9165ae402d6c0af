#include "features/workspace/change_listener.h"

#include <exception>
#include <thread>
#include <utility>

#include "features/workspace/workspace_events.h"
#include "records/write_outcomes.h"
#include "workspace/workspace_service.h"

namespace quillory {

namespace {

void replay_queue(const ChangeForwarding& forwarding, bool folder_changed) {
  if (!forwarding.replay) return;
  Result<std::optional<RetryReport>> replayed = forwarding.replay(folder_changed);
  // A replay that stops on an error is tried again on the next beat; the page hears of
  // it when it asks for the queue.
  if (!replayed.ok() || !*replayed) return;
  print_warning_lines((*replayed)->warnings);
  forwarding.events->emit(kPersistenceChangedEvent, retry_report_to_json(**replayed));
}

// Answers whether the workspace turned available or unavailable.
bool tell_availability(const ChangeForwarding& forwarding) {
  if (!forwarding.availability) return false;
  std::optional<json::Value> changed = forwarding.availability();
  if (changed) forwarding.events->emit(kWorkspaceStatusChangedEvent, *changed);
  return changed.has_value();
}

}  // namespace

void run_change_event_loop(ChangeReceiver receiver, const ChangeForwarding& forwarding) {
  std::chrono::milliseconds wait = forwarding.beat;
  for (;;) {
    Result<WorkspaceChangeBatch, ChannelError> batch = receiver.receive_for(wait);
    if (!batch.ok() && batch.error() == ChannelError::Closed) return;
    // An empty batch names no file: it only asks for the look below at once.
    const bool files_changed = batch.ok() && !batch->empty();
    if (files_changed) {
      ChangeEventPayloads payloads = change_event_payloads(*batch);
      forwarding.events->emit(kWorkspaceChangedEvent, payloads.workspace_changed);
      forwarding.events->emit(kDomainInvalidatedEvent, payloads.domain_invalidated);
    }
    const bool availability_changed = tell_availability(forwarding);
    replay_queue(forwarding, files_changed || availability_changed);
    wait = forwarding.quiet && forwarding.quiet() ? forwarding.quiet_beat : forwarding.beat;
  }
}

void hand_over_change_receiver(AppState& state, std::optional<ChangeReceiver> receiver) {
  std::optional<ChangeReceiver> dropped;
  state.change_receiver_slot().with([&](std::optional<ChangeReceiver>& slot) {
    dropped = std::move(slot);
    slot = std::move(receiver);
  });
  // Whatever was not stored closes here, outside the lock.
}

void start_change_listener(AppState& state) {
  std::optional<ChangeReceiver> receiver = state.change_receiver_slot().take();
  if (!receiver) return;
  std::optional<std::shared_ptr<PageEvents>> events = state.page_events_slot().copy();
  if (!events || !*events) return;

  ChangeForwarding forwarding;
  forwarding.events = std::move(*events);
  forwarding.beat = state.watch_interval();
  // The listener must not keep the service alive: the service owns the watcher whose
  // channel ends the listener.
  forwarding.replay = [service = state.workspace_handle()](
                          bool folder_changed) -> Result<std::optional<RetryReport>> {
    std::shared_ptr<WorkspaceService> alive = service.lock();
    if (!alive) return std::optional<RetryReport>();
    return alive->retry_if_pending(folder_changed);
  };
  // The root and the manifest are looked at on every beat, so that a folder deleted or
  // unmounted meanwhile is noticed within a beat or two, and its return as well.
  forwarding.availability = [service = state.workspace_handle(),
                             seen = std::make_shared<uint64_t>(0)]() -> std::optional<json::Value> {
    std::shared_ptr<WorkspaceService> alive = service.lock();
    if (!alive) return std::nullopt;
    Result<WorkspaceAvailability> now = alive->check_workspace_availability();
    if (!now.ok() || now->changes == *seen) return std::nullopt;
    *seen = now->changes;
    std::optional<std::string> reason;
    if (now->unavailable) reason = now->unavailable->message;
    return workspace_status_change_payload(!now->unavailable, reason, now->root);
  };
  forwarding.quiet = [service = state.workspace_handle()]() {
    std::shared_ptr<WorkspaceService> alive = service.lock();
    if (!alive) return false;
    Result<WorkspaceAvailability> now = alive->check_workspace_availability();
    if (!now.ok() || now->unavailable || now->watch_mode != WatchMode::Events) return false;
    Result<bool> waiting = alive->has_waiting_writes();
    return waiting.ok() && !*waiting;
  };
  try {
    std::thread(run_change_event_loop, std::move(*receiver), std::move(forwarding)).detach();
  } catch (const std::exception&) {
    // No thread: the workspace stays open without change events.
  }
}

void connect_change_listener(AppState& state) {
  hand_over_change_receiver(state, state.workspace().take_change_receiver());
  start_change_listener(state);
}

}  // namespace quillory
