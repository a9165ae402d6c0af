#include "linux/pdf/pdf_page_queue.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillory {
namespace {

// A queue whose helpers the test ends by hand; what it drew and answered, in order.
struct Bench {
  struct Started {
    std::size_t slot;
    std::string name;
  };
  std::vector<Started> started;
  std::map<std::size_t, PdfPageQueue::Finish> finishes;
  std::map<std::size_t, std::stop_token> stops;
  std::vector<std::string> answers;  // "<name>=<answer>" or "<name>=failed"
  std::map<std::string, bool> gone;
  PdfPageQueue queue{2, [this](std::size_t slot, const PdfPageJob& job, std::stop_token stop, PdfPageQueue::Finish finish) {
                       EXPECT_FALSE(finishes.contains(slot)) << "slot " << slot << " is busy";
                       started.push_back({slot, name(job)});
                       finishes[slot] = std::move(finish);
                       stops[slot] = std::move(stop);
                     }};

  static std::string name(const PdfPageJob& job) { return job.document + std::to_string(job.page); }

  void submit(const std::string& document, int page) {
    PdfPageJob job;
    job.document = document;
    job.bytes = std::make_shared<const std::string>("%PDF");
    job.page = page;
    const std::string key = document + std::to_string(page);
    job.wanted = [this, key] { return !gone[key]; };
    job.answer = [this, key](std::optional<std::string> answer) { answers.push_back(key + "=" + answer.value_or("failed")); };
    queue.submit(std::move(job));
  }

  void finish(std::size_t slot, PdfPageDrawn drawn) {
    ASSERT_TRUE(finishes.contains(slot)) << "slot " << slot << " is idle";
    PdfPageQueue::Finish done = std::move(finishes[slot]);
    finishes.erase(slot);
    done(std::move(drawn));
  }
  void finish(std::size_t slot, const std::string& answer) { finish(slot, PdfPageDrawn{answer, false}); }

  std::vector<std::string> started_names() const {
    std::vector<std::string> names;
    for (const Started& s : started) names.push_back(s.name);
    return names;
  }
};

using Names = std::vector<std::string>;

TEST(PdfPageQueueTest, RunsTwoAtOnceAndTheNewestFirst) {
  Bench b;
  for (int page = 1; page <= 5; ++page) b.submit("a", page);
  EXPECT_EQ(b.started_names(), (Names{"a1", "a2"}));
  EXPECT_EQ(b.queue.running(), 2u);
  EXPECT_EQ(b.queue.waiting(), 3u);
  b.finish(1, "png2");
  b.finish(0, "png1");
  EXPECT_EQ(b.started_names(), (Names{"a1", "a2", "a5", "a4"}));
  EXPECT_EQ(b.started[2].slot, 1u);
  b.submit("a", 6);  // asked for while both slots are busy: next in line, before a3
  b.finish(1, "png5");
  b.finish(0, "png4");
  b.finish(1, "png6");
  b.finish(0, "png3");
  EXPECT_EQ(b.started_names(), (Names{"a1", "a2", "a5", "a4", "a6", "a3"}));
  EXPECT_EQ(b.answers, (Names{"a2=png2", "a1=png1", "a5=png5", "a4=png4", "a6=png6", "a3=png3"}));
  EXPECT_EQ(b.queue.running(), 0u);
  EXPECT_EQ(b.queue.waiting(), 0u);
}

TEST(PdfPageQueueTest, AJobWhoseAskerHasGoneIsNeitherStartedNorAnswered) {
  Bench b;
  for (int page = 1; page <= 6; ++page) b.submit("a", page);
  // Scrolled away from pages 3 to 6 while 1 and 2 were drawn; 1's view closed as well.
  for (const char* page : {"a1", "a3", "a4", "a5", "a6"}) b.gone[page] = true;
  b.submit("b", 0);
  EXPECT_EQ(b.queue.waiting(), 1u);  // the gone ones left the queue as it moved
  b.finish(0, "png1");
  b.finish(1, "png2");
  b.finish(0, "list");
  EXPECT_EQ(b.started_names(), (Names{"a1", "a2", "b0"}));
  EXPECT_EQ(b.answers, (Names{"a2=png2", "b0=list"}));
}

TEST(PdfPageQueueTest, TheHelpersOfADocumentNoOneLooksAtAreStoppedAndFailNothing) {
  Bench b;
  b.submit("bomb", 1);
  b.submit("bomb", 2);
  b.submit("bomb", 3);
  // Scrolled past pages 1 and 2 to 3: the document is still looked at, its helpers go on
  // (a page that runs into a limit must be found out).
  b.gone["bomb1"] = b.gone["bomb2"] = true;
  b.queue.stop_unwanted();
  EXPECT_FALSE(b.stops[0].stop_requested());
  EXPECT_FALSE(b.stops[1].stop_requested());
  // The preview closed and another document opened: both helpers are stopped, and their
  // pages end without an answer.
  b.gone["bomb3"] = true;
  b.submit("plain", 1);
  b.queue.stop_unwanted();
  EXPECT_TRUE(b.stops[0].stop_requested());
  EXPECT_TRUE(b.stops[1].stop_requested());
  b.finish(1, PdfPageDrawn{std::nullopt, false});
  EXPECT_EQ(b.started_names(), (Names{"bomb1", "bomb2", "plain1"}));
  EXPECT_FALSE(b.stops[1].stop_requested());  // the slot's next job starts unstopped
  b.queue.stop_unwanted();
  EXPECT_FALSE(b.stops[1].stop_requested());
  b.finish(0, PdfPageDrawn{std::nullopt, false});
  b.finish(1, "png");
  EXPECT_EQ(b.answers, (Names{"plain1=png"}));
  EXPECT_FALSE(b.queue.failed("bomb"));
}

TEST(PdfPageQueueTest, ADocumentOverALimitFailsAtOnceForTheRestOfTheRun) {
  Bench b;
  for (int page = 1; page <= 4; ++page) b.submit("bomb", page);
  b.submit("plain", 1);
  // An ordinary failure fails that page alone.
  b.finish(0, PdfPageDrawn{std::nullopt, false});
  EXPECT_FALSE(b.queue.failed("bomb"));
  EXPECT_EQ(b.started_names(), (Names{"bomb1", "bomb2", "plain1"}));
  // Over a limit beside another helper: drawn once more alone, once the other has ended.
  b.finish(1, PdfPageDrawn{std::nullopt, true});
  EXPECT_FALSE(b.queue.failed("bomb"));
  b.finish(0, "png");
  EXPECT_EQ(b.started_names(), (Names{"bomb1", "bomb2", "plain1", "bomb2"}));
  EXPECT_EQ(b.queue.running(), 1u);  // alone: nothing starts beside it
  // Over a limit alone: the document fails, its waiting pages answer at once, no helper.
  b.finish(0, PdfPageDrawn{std::nullopt, true});
  EXPECT_TRUE(b.queue.failed("bomb"));
  EXPECT_EQ(b.answers, (Names{"bomb1=failed", "plain1=png", "bomb2=failed", "bomb3=failed", "bomb4=failed"}));
  EXPECT_EQ(b.queue.waiting(), 0u);
  EXPECT_EQ(b.queue.running(), 0u);
  // Asked again, later: answered within the call.
  b.submit("bomb", 1);
  b.submit("bomb", 0);
  EXPECT_EQ(b.answers.back(), "bomb0=failed");
  EXPECT_EQ(b.answers.size(), 7u);
  b.submit("plain", 2);
  EXPECT_EQ(b.started_names(), (Names{"bomb1", "bomb2", "plain1", "bomb2", "plain2"}));
  // Another document's page keeps its answer when the document fails beside it.
  b.finish(0, "png");
  b.submit("other", 1);
  b.submit("other", 2);
  b.finish(1, PdfPageDrawn{std::nullopt, true});
  b.finish(0, "png1");
  EXPECT_EQ(b.answers.back(), "other1=png1");
  b.finish(0, PdfPageDrawn{std::nullopt, true});
  EXPECT_TRUE(b.queue.failed("other"));
  EXPECT_FALSE(b.queue.failed("plain"));
}

// A heavy page may run into a limit only because another helper shared the machine with it:
// it is drawn once more alone, and only a page over a limit alone fails its document.
TEST(PdfPageQueueTest, APageOverALimitBesideAnotherIsDrawnOnceMoreAloneBeforeItsDocumentFails) {
  struct Case {
    std::string name;
    bool over_alone;  // whether the pages run into the limit alone as well
    Names started;
    Names answers;
    bool failed;
  };
  const Case cases[] = {
      // Heavy but legal: each page draws alone, and the document keeps being drawn two at once.
      {"heavy", false, {"h1", "h2", "h2", "h1", "h4", "h3"}, {"h2=png", "h1=png", "h4=png", "h3=png"}, false},
      // Too heavy even alone: the first page over the limit alone fails the document; the
      // other waiting to be drawn alone never starts.
      {"bomb", true, {"h1", "h2", "h2"}, {"h2=failed", "h1=failed", "h3=failed", "h4=failed"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    for (int page = 1; page <= 4; ++page) b.submit("h", page);
    // Both over the limit while both ran; the second one's slot frees first.
    b.finish(1, PdfPageDrawn{std::nullopt, true});
    EXPECT_FALSE(b.queue.failed("h"));
    EXPECT_EQ(b.started_names(), (Names{"h1", "h2"}));  // nothing starts beside a page to draw alone
    b.finish(0, PdfPageDrawn{std::nullopt, true});
    EXPECT_FALSE(b.queue.failed("h"));
    EXPECT_EQ(b.queue.running(), 1u);
    EXPECT_EQ(b.started.back().slot, 0u);
    b.finish(0, c.over_alone ? PdfPageDrawn{std::nullopt, true} : PdfPageDrawn{"png", false});
    if (!c.over_alone) {
      EXPECT_EQ(b.queue.running(), 1u);  // the other one, alone as well
      b.finish(0, "png");
      EXPECT_EQ(b.queue.running(), 2u);  // then two at once again
      b.finish(0, "png");
      b.finish(1, "png");
    }
    EXPECT_EQ(b.started_names(), c.started);
    EXPECT_EQ(b.answers, c.answers);
    EXPECT_EQ(b.queue.failed("h"), c.failed);
    EXPECT_EQ(b.queue.running() + b.queue.waiting(), 0u);
  }
}

// A page to draw alone is drawn while its document is looked at, though its own asker has
// gone (scrolled past), so that a page over a limit is found out; once no one looks at the
// document it is dropped like any job: it neither starts nor fails its document, and what
// waits behind it starts.
TEST(PdfPageQueueTest, APageToDrawAloneIsDrawnWhileItsDocumentIsLookedAt) {
  Bench b;
  b.submit("h", 1);
  b.submit("h", 2);
  b.submit("h", 3);
  b.finish(0, PdfPageDrawn{std::nullopt, true});
  b.gone["h1"] = true;  // scrolled on to page 3
  b.finish(1, "png2");
  EXPECT_EQ(b.started_names(), (Names{"h1", "h2", "h1"}));
  b.finish(0, PdfPageDrawn{std::nullopt, true});
  EXPECT_TRUE(b.queue.failed("h"));
  EXPECT_EQ(b.answers, (Names{"h2=png2", "h3=failed"}));

  Bench c;
  c.submit("h", 1);
  c.submit("h", 2);
  c.submit("plain", 1);
  c.finish(0, PdfPageDrawn{std::nullopt, true});
  c.gone["h1"] = true;  // the preview closed, another document opened
  c.finish(1, "png2");
  EXPECT_EQ(c.started_names(), (Names{"h1", "h2", "plain1"}));
  EXPECT_FALSE(c.queue.failed("h"));
  EXPECT_EQ(c.answers, (Names{"h2=png2"}));
}

TEST(PdfPageQueueTest, AHelperThatEndsAtOnceStartsNoSlotTwice) {
  std::vector<std::string> answers;
  std::vector<std::size_t> busy(2, 0);
  PdfPageQueue* self = nullptr;
  PdfPageQueue queue(2, [&](std::size_t slot, const PdfPageJob& job, std::stop_token, PdfPageQueue::Finish finish) {
    EXPECT_EQ(busy[slot]++, 0u) << "slot " << slot << " started again from within its own draw";
    const bool over = job.page == 2;
    // Still inside this slot's draw: whatever the finish starts must not start here.
    finish(PdfPageDrawn{"p" + std::to_string(job.page), over});
    busy[slot]--;
  });
  self = &queue;
  for (int page = 1; page <= 4; ++page) {
    PdfPageJob job;
    job.document = "d";
    job.page = page;
    // An answer that asks for the next page at once, as a page may.
    job.answer = [&, page](std::optional<std::string> answer) {
      answers.push_back(answer.value_or("failed"));
      if (page == 1) {
        PdfPageJob next;
        next.document = "e";
        next.page = 9;
        next.answer = [&](std::optional<std::string> a) { answers.push_back(a.value_or("failed")); };
        self->submit(std::move(next));
      }
    };
    queue.submit(std::move(job));
  }
  EXPECT_EQ(answers, (Names{"p1", "p9", "failed", "failed", "failed"}));
  EXPECT_EQ(queue.running(), 0u);
}

}  // namespace
}  // namespace quillory
