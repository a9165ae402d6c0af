#pragma once

// Which PDF page is drawn next. Each page (or page list) the window asks for is a job; a few
// helpers run at once, the newest job first, since the page asks only for what is in view
// and what it asked for last is what the person looks at now. A job whose asker has gone
// (the preview closed, the page scrolled far away, another document opened) is dropped
// before it starts, unanswered. A running helper is stopped only once no one waits for any
// page of its document (stop_unwanted): a document still looked at keeps its helpers to
// their end, so a page that runs into a limit is found out, while one no longer looked at
// holds no slot from what the person opens next. A page that runs into a helper's limits
// while another helper ran beside it (for part of its run or all of it) may only have been
// slowed by that one: it is drawn once more alone, first of everything waiting, while no other
// helper starts, as long as its document is looked at (like a running page, so that a page
// that runs into a limit is found out). A document one of whose pages ran into the limits
// alone is failed for the rest of the run, keyed by its content: its waiting and later jobs
// are answered with a failure at once, and no helper is started for them, so one crafted
// file costs at most one helper's limits per slot and one more alone, however often its
// pages are asked for.
//
// Not thread-safe: every call, and every `wanted`, `answer` and `finish`, happens on one
// thread (the window's). The helpers run elsewhere, as `Draw` arranges.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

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
  bool over_limit = false;            // it failed on one of its limits
};

class PdfPageQueue {
 public:
  using Finish = std::function<void(PdfPageDrawn)>;
  // Starts the helper for `job` on helper slot `slot` (below the queue's slot count, and
  // free) and calls `finish` once, on the queue's thread, when it has ended; a stop
  // requested through `stop` should end it early. The job is the queue's: it is not touched
  // after `finish`.
  using Draw = std::function<void(std::size_t slot, const PdfPageJob& job, std::stop_token stop, Finish finish)>;

  PdfPageQueue(std::size_t slots, Draw draw);
  PdfPageQueue(const PdfPageQueue&) = delete;
  PdfPageQueue& operator=(const PdfPageQueue&) = delete;

  // Answers at once (a failure) when the document has failed; otherwise waits for a slot.
  void submit(PdfPageJob job);

  // Asks the helpers of running jobs to stop whose documents no one waits for any more; each
  // slot frees when its helper has ended. A stopped page does not fail its document: it did
  // not run into a limit.
  void stop_unwanted();

  bool failed(const std::string& document) const { return failed_.contains(document); }
  std::size_t waiting() const { return waiting_.size() + alone_.size(); }
  std::size_t running() const;

 private:
  void finished(std::size_t slot, PdfPageDrawn drawn);
  // The documents some job is still wanted for, waiting, to draw alone or running.
  std::set<std::string> looked_at() const;
  // Drops the waiting jobs no one waits for and the pages to draw alone whose document no
  // one looks at; answers the documents still looked at.
  std::set<std::string> drop_unwanted();
  // Drops the jobs no one waits for and starts the newest of the rest on the free slots, or
  // the oldest page to draw alone once every slot is free.
  void pump();
  void start(std::size_t slot, PdfPageJob job, bool alone);

  Draw draw_;
  // Oldest first; a running job stays in its slot until its helper has ended.
  std::vector<PdfPageJob> waiting_;
  // Pages to draw once more alone, oldest first: they start before anything in waiting_,
  // each when no other helper runs.
  std::vector<PdfPageJob> alone_;
  struct Slot {
    std::optional<PdfPageJob> job;
    std::stop_source stop;
    bool beside_another = false;  // another helper ran during some of its run
    bool alone = false;           // it runs alone: nothing starts beside it
  };
  std::vector<Slot> slots_;
  std::set<std::string> failed_;
  bool pumping_ = false;
  bool pump_again_ = false;
};

}  // namespace quillory
