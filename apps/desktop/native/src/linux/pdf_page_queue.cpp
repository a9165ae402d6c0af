/*
 * Hands PDF page jobs to a fixed number of slots and answers their askers. submit puts a job on
 * waiting_ unless failed() refuses its document; pump fills each idle slot from the back of
 * waiting_ and calls draw_ with a fresh stop token and a finish that leads to finished. finished
 * empties the slot and answers; on an over-limit result it marks the document failed and refuses
 * that document's waiting jobs. stop_unwanted drops unwanted waiting jobs and stops slots whose
 * document no one wants.
 */
#include "linux/pdf_page_queue.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace quillory {
namespace {

// A job with no wanted function counts as wanted.
bool is_wanted(const PdfPageJob& job) { return !job.wanted || job.wanted(); }

// Answers each job still wanted; called once the queue's state is settled, since an answer
// may lead straight to another submit.
void answer_all(std::vector<PdfPageJob>& jobs, const std::optional<std::string>& answer) {
  for (PdfPageJob& job : jobs) {
    if (is_wanted(job) && job.answer) job.answer(answer);
  }
}

}  // namespace

// At least one slot: 0 becomes 1.
PdfPageQueue::PdfPageQueue(std::size_t slots, Draw draw) : draw_(std::move(draw)), slots_(std::max<std::size_t>(slots, 1)) {}

std::size_t PdfPageQueue::running() const {
  return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.job.has_value(); }));
}

void PdfPageQueue::stop_unwanted() {
  std::erase_if(waiting_, [](const PdfPageJob& job) { return !is_wanted(job); });
  std::set<std::string> looked_at;
  for (const PdfPageJob& job : waiting_) looked_at.insert(job.document);
  for (const Slot& slot : slots_) {
    if (slot.job && is_wanted(*slot.job)) looked_at.insert(slot.job->document);
  }
  for (Slot& slot : slots_) {
    // A stop is asked only when no job, waiting or running, still wants the slot's document, so
    // two slots on one document keep each other going while either is wanted.
    if (slot.job && !looked_at.contains(slot.job->document)) slot.stop.request_stop();
  }
}

void PdfPageQueue::submit(PdfPageJob job) {
  if (failed(job.document)) {
    std::vector<PdfPageJob> refused;
    refused.push_back(std::move(job));
    return answer_all(refused, std::nullopt);
  }
  waiting_.push_back(std::move(job));
  pump();
}

void PdfPageQueue::finished(std::size_t slot, PdfPageDrawn drawn) {
  if (slot >= slots_.size() || !slots_[slot].job) return;
  std::vector<PdfPageJob> done;
  done.push_back(std::move(*slots_[slot].job));
  // The slot is emptied before any answer, so an answer that submits again finds it idle.
  slots_[slot].job.reset();
  std::vector<PdfPageJob> refused;
  if (drawn.over_limit) {
    const std::string& document = done.front().document;
    failed_.insert(document);
    // stable_partition keeps other documents' jobs in order at the front and moves the failed
    // document's to the end, from where they go to refused.
    auto of_document = std::stable_partition(waiting_.begin(), waiting_.end(),
                                             [&](const PdfPageJob& job) { return job.document != document; });
    std::move(of_document, waiting_.end(), std::back_inserter(refused));
    waiting_.erase(of_document, waiting_.end());
  }
  answer_all(done, drawn.over_limit ? std::nullopt : std::move(drawn.answer));
  answer_all(refused, std::nullopt);
  pump();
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
    std::erase_if(waiting_, [](const PdfPageJob& job) { return !is_wanted(job); });
    for (std::size_t slot = 0; slot < slots_.size() && !waiting_.empty(); ++slot) {
      Slot& idle = slots_[slot];
      if (idle.job) continue;
      // Taking from the back draws the page asked for last first.
      idle.job = std::move(waiting_.back());
      waiting_.pop_back();
      idle.stop = std::stop_source();
      draw_(slot, *idle.job, idle.stop.get_token(), [this, slot](PdfPageDrawn drawn) { finished(slot, std::move(drawn)); });
    }
  } while (pump_again_);
  pumping_ = false;
}

}  // namespace quillory
