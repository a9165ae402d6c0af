/*
 * Runs page-drawing jobs in a fixed number of slots, taking retries from again_ first and
 * otherwise the newest job in waiting_. start hands each job to draw_ with a stop token and a
 * callback into finished. finished frees the slot and handles an over-limit result: it either
 * queues the job once more for a retry or marks the document failed and refuses its other jobs. It
 * then answers and pumps again. Jobs no one wants are dropped on every pump, and each slot adds up
 * the time it ran beside other page draws for the retry rule.
 */
#include "linux/pdf/pdf_page_queue.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "linux/pdf/pdf_page_retry_rule.h"

namespace quillory {
namespace {

// A job with no `wanted` callback counts as wanted.
bool is_wanted(const PdfPageJob& job) { return !job.wanted || job.wanted(); }

// Answers each job still wanted; called once the queue's state is settled, since an answer
// may lead straight to another submit.
void answer_all(std::vector<PdfPageJob>& jobs, const std::optional<std::string>& answer) {
  for (PdfPageJob& job : jobs) {
    if (is_wanted(job) && job.answer) job.answer(answer);
  }
}

}  // namespace

// A slot count of zero is raised to one, so the queue can always run something.
PdfPageQueue::PdfPageQueue(std::size_t slots, Draw draw, std::function<Clock::time_point()> now,
                           std::function<double()> cpus)
    : draw_(std::move(draw)),
      now_(std::move(now)),
      cpus_(std::move(cpus)),
      counted_until_(now_()),
      slots_(std::max<std::size_t>(slots, 1)) {}

std::size_t PdfPageQueue::running() const {
  return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.job.has_value(); }));
}

// Called before any slot's job changes, so the elapsed time is charged to the jobs that ran
// through it. With one page job and one list job, only the list slot gains time, because a page
// beside only a list has no other page.
void PdfPageQueue::count_time_beside() {
  const Clock::time_point now = now_();
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(now - counted_until_);
  counted_until_ = now;
  // A page list's run is short and draws nothing: it does not count as a helper beside.
  const auto pages = std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.job && s.job->page != 0; });
  for (Slot& slot : slots_) {
    if (!slot.job) continue;
    const bool itself_a_page = slot.job->page != 0;
    if (pages - (itself_a_page ? 1 : 0) > 0) slot.beside += since;
  }
}

std::set<std::string> PdfPageQueue::looked_at() const {
  std::set<std::string> documents;
  for (const std::vector<Queued>* jobs : {&waiting_, &again_}) {
    for (const Queued& queued : *jobs) {
      if (is_wanted(queued.job)) documents.insert(queued.job.document);
    }
  }
  for (const Slot& slot : slots_) {
    if (slot.job && is_wanted(*slot.job)) documents.insert(slot.job->document);
  }
  return documents;
}

std::set<std::string> PdfPageQueue::drop_unwanted() {
  // waiting_ is pruned first. A retry in again_ is then kept while any wanted job still looks at
  // its document, even if its own asker is gone.
  std::erase_if(waiting_, [](const Queued& queued) { return !is_wanted(queued.job); });
  std::set<std::string> documents = looked_at();
  std::erase_if(again_, [&](const Queued& queued) { return !documents.contains(queued.job.document); });
  return documents;
}

void PdfPageQueue::stop_unwanted() {
  const std::set<std::string> documents = drop_unwanted();
  for (Slot& slot : slots_) {
    // Only a stop is requested; the job keeps its slot until finished is called.
    if (slot.job && !documents.contains(slot.job->document)) slot.stop.request_stop();
  }
}

void PdfPageQueue::submit(PdfPageJob job) {
  // Once a document fails over its limit, every later job for it is answered with nothing, without
  // being queued.
  if (failed(job.document)) {
    std::vector<PdfPageJob> refused;
    refused.push_back(std::move(job));
    return answer_all(refused, std::nullopt);
  }
  waiting_.push_back(Queued{std::move(job), turns_++});
  pump();
}

void PdfPageQueue::finished(std::size_t slot, PdfPageDrawn drawn) {
  // A finish for a slot with no job is ignored.
  if (slot >= slots_.size() || !slots_[slot].job) return;
  count_time_beside();
  std::vector<PdfPageJob> done;
  done.push_back(std::move(*slots_[slot].job));
  // The slot is cleared before any answer runs, since an answer may submit again and find it free.
  slots_[slot].job.reset();
  const PdfPageRun run{drawn.stop, drawn.usage.cpu, drawn.usage.wall, slots_[slot].beside, cpus_()};
  std::vector<PdfPageJob> refused;
  // Only a first draw may be retried: a retry that goes over the limit again marks its document
  // failed.
  if (drawn.over_limit && !slots_[slot].again && drawn_again_after(run)) {
    // Perhaps only slowed by the other helper: drawn once more, while its document is looked
    // at (its own asker may have gone: the page is drawn to find out about it), in its turn.
    again_.push_back(Queued{std::move(done.front()), turns_++});
    done.clear();
  } else if (drawn.over_limit) {
    const std::string& document = done.front().document;
    failed_.insert(document);
    for (std::vector<Queued>* jobs : {&again_, &waiting_}) {
      // stable_partition moves this document's jobs to the tail and keeps the others in order; the
      // tail is then refused and erased.
      auto of_document = std::stable_partition(jobs->begin(), jobs->end(),
                                               [&](const Queued& queued) { return queued.job.document != document; });
      for (auto queued = of_document; queued != jobs->end(); ++queued) refused.push_back(std::move(queued->job));
      jobs->erase(of_document, jobs->end());
    }
  }
  // An over-limit draw answers nothing, whatever drawn.answer held.
  answer_all(done, drawn.over_limit ? std::nullopt : std::move(drawn.answer));
  answer_all(refused, std::nullopt);
  pump();
}

bool PdfPageQueue::drawing(const std::string& document) const {
  return std::any_of(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.job && s.job->document == document; });
}

bool PdfPageQueue::drawn_again(const std::string& document) const {
  return std::any_of(again_.begin(), again_.end(),
                     [&](const Queued& queued) { return queued.job.document == document; }) ||
         std::any_of(slots_.begin(), slots_.end(),
                     [&](const Slot& s) { return s.job && s.again && s.job->document == document; });
}

// An earlier waiting job counts only if its document has no retry pending, since such a job cannot
// be taken yet.
bool PdfPageQueue::waiting_before(std::uint64_t turn) const {
  return std::any_of(waiting_.begin(), waiting_.end(),
                     [&](const Queued& queued) { return queued.turn < turn && !drawn_again(queued.job.document); });
}

std::optional<std::pair<PdfPageJob, bool>> PdfPageQueue::take_next() {
  for (auto queued = again_.begin(); queued != again_.end(); ++queued) {
    // A retry waits while its document is being drawn, and while an older waiting job could run
    // first.
    if (drawing(queued->job.document) || waiting_before(queued->turn)) continue;
    std::pair<PdfPageJob, bool> next{std::move(queued->job), true};
    again_.erase(queued);
    return next;
  }
  // Waiting jobs are taken newest first, skipping documents that have a retry pending.
  for (auto queued = waiting_.rbegin(); queued != waiting_.rend(); ++queued) {
    if (drawn_again(queued->job.document)) continue;
    std::pair<PdfPageJob, bool> next{std::move(queued->job), false};
    waiting_.erase(std::next(queued).base());
    return next;
  }
  return std::nullopt;
}

void PdfPageQueue::start(std::size_t slot, PdfPageJob job, bool again) {
  count_time_beside();
  Slot& idle = slots_[slot];
  idle.job = std::move(job);
  idle.again = again;
  // Each run gets a fresh stop source, so a stop requested for the previous job cannot stop this
  // one.
  idle.beside = std::chrono::milliseconds::zero();
  idle.stop = std::stop_source();
  draw_(slot, *idle.job, idle.stop.get_token(), [this, slot](PdfPageDrawn drawn) { finished(slot, std::move(drawn)); });
}

void PdfPageQueue::pump() {
  // A draw may finish before it returns, and an answer may submit again: the outer call
  // goes round once more instead.
  if (pumping_) {
    pump_again_ = true;
    return;
  }
  pumping_ = true;
  do {
    pump_again_ = false;
    drop_unwanted();
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
      if (slots_[slot].job) continue;
      std::optional<std::pair<PdfPageJob, bool>> next = take_next();
      // When nothing can be taken, the remaining free slots stay idle until the next pump.
      if (!next) break;
      start(slot, std::move(next->first), next->second);
    }
  } while (pump_again_);
  pumping_ = false;
}

}  // namespace quillory
