#pragma once

// Which PDF page is drawn next. Each page (or page list) the window asks for is a job; a few
// helpers run at once, the newest job first, since the page asks only for what is in view
// and what it asked for last is what the person looks at now. A job whose asker has gone
// (the preview closed, the page scrolled far away, another document opened) is dropped
// before it starts, unanswered. A running helper is stopped only once no one waits for any
// page of its document (stop_unwanted): a document still looked at keeps its helpers to
// their end, so a page that runs into a limit is found out, while one no longer looked at
// holds no slot from what the person opens next.
//
// A page that runs into a limit fails its document for the rest of the run, keyed by its
// content: its waiting and later jobs are answered with a failure at once, and no helper is
// started for them. Only a page that sharing the machine may have stopped (drawn_again_after:
// stopped by the wall clock or the CPU limit, with another page helper beside it for a real
// share of its time, and busy on the CPU the helpers can use) is drawn once more, while its
// document is looked at (like a running page, so that a page that runs into a limit is found
// out). That second try waits its turn: it starts only once no page asked before its first
// try ended still waits (but for pages held back for a second try of their own document), so
// that hostile documents' second tries never hold back a page asked before them; then it
// goes first. It takes a slot like any job, so other documents' pages go on beside it; it
// also waits until no page of its own document is drawn, and none starts beside it, so that
// its own document does not share the machine with it again. A second try over a limit
// fails the document. So one crafted file costs at most one helper's limits per slot and one
// more, however often its pages are asked for, and one whose pages wait, crash or fail costs
// one helper's limits per slot.
//
// Not thread-safe: every call, and every `wanted`, `answer` and `finish`, happens on one
// thread (the window's). The helpers run elsewhere, as `Draw` arranges.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "linux/confine/bounded_child.h"
#include "linux/confine/usable_cpus.h"

namespace quillory {

struct PdfPageJob {
  // The document's content key (the SHA-256 of its bytes) and the bytes themselves, shared
  // by all the jobs of the document.
  std::string document;
  std::shared_ptr<const std::string> bytes;
  int page = 0;  // 0: the page list
  int width = 0;
  // False once no one waits for the answer; such a job is never started nor answered.
  std::function<bool()> wanted;
  // Called at most once, with the drawn answer or nothing (a failure).
  std::function<void(std::optional<std::string>)> answer;
};

// How a helper run ended.
struct PdfPageDrawn {
  std::optional<std::string> answer;  // none: it failed
  bool over_limit = false;            // it failed on one of its limits, or crashed
  // What the run reported when it failed: what stopped it, and what it cost until then.
  ChildFailure::Stop stop = ChildFailure::Stop::None;
  ChildUsage usage{};
};

class PdfPageQueue {
 public:
  using Clock = std::chrono::steady_clock;
  using Finish = std::function<void(PdfPageDrawn)>;
  // Starts the helper for `job` on helper slot `slot` (below the queue's slot count, and
  // free) and calls `finish` once, on the queue's thread, when it has ended; a stop
  // requested through `stop` should end it early. The job is the queue's: it is not touched
  // after `finish`.
  using Draw = std::function<void(std::size_t slot, const PdfPageJob& job, std::stop_token stop, Finish finish)>;

  // `now` tells how long helpers ran beside each other, `cpus` how many CPUs the helpers can
  // use, when a run ends (a test gives its own clock and count).
  PdfPageQueue(std::size_t slots, Draw draw, std::function<Clock::time_point()> now = Clock::now,
               std::function<double()> cpus = usable_cpus);
  PdfPageQueue(const PdfPageQueue&) = delete;
  PdfPageQueue& operator=(const PdfPageQueue&) = delete;

  // Answers at once (a failure) when the document has failed; otherwise waits for a slot.
  void submit(PdfPageJob job);

  // Asks the helpers of running jobs to stop whose documents no one waits for any more; each
  // slot frees when its helper has ended. A stopped page does not fail its document: it did
  // not run into a limit.
  void stop_unwanted();

  bool failed(const std::string& document) const { return failed_.contains(document); }
  std::size_t waiting() const { return waiting_.size() + again_.size(); }
  std::size_t running() const;

 private:
  // A job that waits, and its turn: the order in which it was asked for, or for a second try,
  // in which its first try ended.
  struct Queued {
    PdfPageJob job;
    std::uint64_t turn = 0;
  };

  struct Slot {
    std::optional<PdfPageJob> job;
    std::stop_source stop;
    bool again = false;  // its second try: over a limit now fails its document
    // How long a page helper on another slot ran while this one ran, so far.
    std::chrono::milliseconds beside{0};
  };

  void finished(std::size_t slot, PdfPageDrawn drawn);
  // Counts the time since the last start or end towards each running job that had a page
  // helper beside it meanwhile.
  void count_time_beside();
  // The documents some job is still wanted for, waiting, to draw again or running.
  std::set<std::string> looked_at() const;
  // Drops the waiting jobs no one waits for and the pages to draw again whose document no
  // one looks at; answers the documents still looked at.
  std::set<std::string> drop_unwanted();
  bool drawing(const std::string& document) const;
  bool drawn_again(const std::string& document) const;
  // Whether a waiting job that could start now was asked for before `turn`.
  bool waiting_before(std::uint64_t turn) const;
  // The next job to start: the oldest page to draw again whose document no helper draws and
  // that no waiting job asked before it could start ahead of, else the newest waiting job
  // whose document has no page to draw again.
  std::optional<std::pair<PdfPageJob, bool>> take_next();
  // Drops the jobs no one waits for and starts the next ones on the free slots.
  void pump();
  void start(std::size_t slot, PdfPageJob job, bool again);

  Draw draw_;
  std::function<Clock::time_point()> now_;
  std::function<double()> cpus_;
  Clock::time_point counted_until_;
  // The next turn to give.
  std::uint64_t turns_ = 0;
  // Oldest first; a running job stays in its slot until its helper has ended.
  std::vector<Queued> waiting_;
  // Pages to draw once more, oldest first.
  std::vector<Queued> again_;
  std::vector<Slot> slots_;
  std::set<std::string> failed_;
  bool pumping_ = false;
  bool pump_again_ = false;
};

}  // namespace quillory
