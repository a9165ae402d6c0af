#include "linux/pdf/pdf_page_queue.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace quillory {
namespace {

bool is_wanted(const PdfPageJob& job) { return !job.wanted || job.wanted(); }

// Answers each job still wanted; called once the queue's state is settled, since an answer
// may lead straight to another submit.
void answer_all(std::vector<PdfPageJob>& jobs, const std::optional<std::string>& answer) {
  for (PdfPageJob& job : jobs) {
    if (is_wanted(job) && job.answer) job.answer(answer);
  }
}

}  // namespace

PdfPageQueue::PdfPageQueue(std::size_t slots, Draw draw) : draw_(std::move(draw)), slots_(std::max<std::size_t>(slots, 1)) {}

std::size_t PdfPageQueue::running() const {
  return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.job.has_value(); }));
}

std::set<std::string> PdfPageQueue::looked_at() const {
  std::set<std::string> documents;
  for (const std::vector<PdfPageJob>* jobs : {&waiting_, &alone_}) {
    for (const PdfPageJob& job : *jobs) {
      if (is_wanted(job)) documents.insert(job.document);
    }
  }
  for (const Slot& slot : slots_) {
    if (slot.job && is_wanted(*slot.job)) documents.insert(slot.job->document);
  }
  return documents;
}

std::set<std::string> PdfPageQueue::drop_unwanted() {
  std::erase_if(waiting_, [](const PdfPageJob& job) { return !is_wanted(job); });
  std::set<std::string> documents = looked_at();
  std::erase_if(alone_, [&](const PdfPageJob& job) { return !documents.contains(job.document); });
  return documents;
}

void PdfPageQueue::stop_unwanted() {
  const std::set<std::string> documents = drop_unwanted();
  for (Slot& slot : slots_) {
    if (slot.job && !documents.contains(slot.job->document)) slot.stop.request_stop();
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
  slots_[slot].job.reset();
  const bool beside_another = slots_[slot].beside_another;
  std::vector<PdfPageJob> refused;
  if (drawn.over_limit && beside_another) {
    // Perhaps only slowed by the other helper: drawn again alone, while its document is
    // looked at (its own asker may have gone: the page is drawn to find out about it).
    alone_.push_back(std::move(done.front()));
    done.clear();
  } else if (drawn.over_limit) {
    const std::string& document = done.front().document;
    failed_.insert(document);
    for (std::vector<PdfPageJob>* jobs : {&alone_, &waiting_}) {
      auto of_document = std::stable_partition(jobs->begin(), jobs->end(),
                                               [&](const PdfPageJob& job) { return job.document != document; });
      std::move(of_document, jobs->end(), std::back_inserter(refused));
      jobs->erase(of_document, jobs->end());
    }
  }
  answer_all(done, drawn.over_limit ? std::nullopt : std::move(drawn.answer));
  answer_all(refused, std::nullopt);
  pump();
}

void PdfPageQueue::start(std::size_t slot, PdfPageJob job, bool alone) {
  Slot& idle = slots_[slot];
  idle.job = std::move(job);
  idle.alone = alone;
  idle.beside_another = false;
  for (std::size_t other = 0; other < slots_.size(); ++other) {
    if (other == slot || !slots_[other].job) continue;
    slots_[other].beside_another = true;
    idle.beside_another = true;
  }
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
    const bool one_alone = std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.job && s.alone; });
    if (one_alone) continue;
    if (!alone_.empty()) {
      // Waits for every slot to be free; nothing else starts meanwhile.
      if (running() > 0) continue;
      PdfPageJob job = std::move(alone_.front());
      alone_.erase(alone_.begin());
      start(0, std::move(job), true);
      continue;
    }
    for (std::size_t slot = 0; slot < slots_.size() && !waiting_.empty(); ++slot) {
      if (slots_[slot].job) continue;
      PdfPageJob job = std::move(waiting_.back());
      waiting_.pop_back();
      start(slot, std::move(job), false);
    }
  } while (pump_again_);
  pumping_ = false;
}

}  // namespace quillory
