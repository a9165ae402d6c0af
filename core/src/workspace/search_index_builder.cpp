/*
 * Runs queued index builds one at a time, in queue order, on one worker thread that the first
 * successful start creates. start appends a job under the builder's mutex and wakes the thread.
 * run takes each job, writes it slice by slice through its writer, and hands the result to the
 * job's SearchIndexBuild, which wakes every waiter once. One mutex and condition variable guard
 * the queue, the closing flag and the quiet waits, so the destructor's single notify ends an idle
 * wait and a wait for a quiet moment alike.
 */
#include "workspace/search_index_builder.h"

#include <algorithm>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

namespace quillory {

std::optional<Status> SearchIndexBuild::wait() {
  std::unique_lock lock(mutex_);
  ended_.wait(lock, [&] { return ended_flag_; });
  return outcome_;
}

void SearchIndexBuild::end(std::optional<Status> outcome) {
  {
    std::lock_guard lock(mutex_);
    // Later calls return here, so whichever of the destructor and run ends a build first sets its
    // outcome.
    if (ended_flag_) return;
    ended_flag_ = true;
    outcome_ = std::move(outcome);
  }
  ended_.notify_all();
}

SearchIndexBuilder::~SearchIndexBuilder() {
  std::deque<Job> waiting;
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
    // Queued jobs are taken out under the lock and ended outside it. A job run has already taken
    // is not in jobs_; run ends it once its build sees closing_ before its next slice.
    waiting.swap(jobs_);
  }
  wake_.notify_all();
  for (Job& job : waiting) job.build->end(std::nullopt);
  // Waiting builds are ended before the join, so their waiters wake even while a slice in progress
  // finishes.
  if (thread_.joinable()) thread_.join();
}

bool SearchIndexBuilder::start(std::vector<DocumentRef>&& records, WriteSlice&& write,
                               std::shared_ptr<SearchIndexBuild> build, UntilQuiet until_quiet) {
  {
    std::lock_guard lock(mutex_);
    if (closing_) return false;
    if (!thread_.joinable()) {
      try {
        // A std::system_error from std::thread returns before anything is moved from, so the
        // caller keeps its records, writer and build.
        thread_ = std::thread([this] { run(); });
      } catch (const std::system_error&) {
        return false;
      }
    }
    jobs_.push_back(
        Job{std::move(records), std::move(write), std::move(build), std::move(until_quiet)});
  }
  wake_.notify_one();
  return true;
}

void SearchIndexBuilder::run() {
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
      // Closing is checked before the queue, so no job is started once the builder is closing.
      if (closing_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    std::optional<Status> outcome;
    try {
      outcome = build(job);
    } catch (const std::exception& e) {
      // Making a row ran out of memory, or the writer threw: this build is over, the
      // next ones may still succeed.
      outcome = Status(CommandError::internal(std::string(kIndexFailurePrefix) + e.what()));
    } catch (...) {
      // Any other throw also ends only this build, with the prefix and a fixed detail.
      outcome = Status(CommandError::internal(std::string(kIndexFailurePrefix) + "unknown failure"));
    }
    // Every job that is taken gets end, so its waiters wake even when the build was given up.
    job.build->end(std::move(outcome));
  }
}

bool SearchIndexBuilder::wait_for_quiet(const UntilQuiet& until_quiet) {
  // The deadline is set once per slice, so the 2000 ms of patience counts from the slice's first
  // question, not from each wake.
  const auto give_up = std::chrono::steady_clock::now() + kSearchIndexQuietPatience;
  std::unique_lock lock(mutex_);
  while (!closing_) {
    if (!until_quiet) return true;
    // until_quiet runs with the builder's mutex held, so it must not call start.
    const auto left = until_quiet();
    const auto now = std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero() || now >= give_up) return true;
    // The wait is on wake_, so the destructor's notify_all ends it early. If until_quiet answers 1
    // ms, the thread waits 1 ms and asks again.
    wake_.wait_for(lock, std::min(left, give_up - now));
  }
  return false;
}

std::optional<Status> SearchIndexBuilder::build(Job& job) {
  std::vector<SearchIndexRow> rows;
  size_t at = 0;
  bool first = true;
  do {
    if (!wait_for_quiet(job.until_quiet)) return std::nullopt;
    // With 5 records and slices of 2, the ranges are [0,2), [2,4) and [4,5).
    const size_t end = std::min(job.records.size(), at + slice_records_);
    rows.clear();
    rows.reserve(end - at);
    for (size_t i = at; i < end; ++i) rows.push_back(search_index_row(*job.records[i]));
    // The do-while writes at least once, so a build with no records still writes one empty first
    // slice.
    Result<bool> written = job.write(rows, first);
    if (!written.ok()) return Status(std::move(written).error());
    if (!*written) return std::nullopt;
    // What is written is no longer needed here.
    for (size_t i = at; i < end; ++i) job.records[i].reset();
    at = end;
    first = false;
  } while (at < job.records.size());
  return Status{};
}

}  // namespace quillory
