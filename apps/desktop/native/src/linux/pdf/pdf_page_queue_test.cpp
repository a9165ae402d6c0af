#include "linux/pdf/pdf_page_queue.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillory {
namespace {

using namespace std::chrono_literals;
using Stop = ChildFailure::Stop;

// A queue whose helpers the test ends by hand, on a clock the test moves and as many CPUs as
// the test says; what it drew and answered, in order.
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
  PdfPageQueue::Clock::time_point now{};
  double cpus = 1;
  PdfPageQueue queue{
      2,
      [this](std::size_t slot, const PdfPageJob& job, std::stop_token stop, PdfPageQueue::Finish finish) {
        EXPECT_FALSE(finishes.contains(slot)) << "slot " << slot << " is busy";
        started.push_back({slot, name(job)});
        finishes[slot] = std::move(finish);
        stops[slot] = std::move(stop);
      },
      [this] { return now; }, [this] { return cpus; }};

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

  // The helpers run `time` on the clock.
  void pass(std::chrono::milliseconds time) { now += time; }

  std::vector<std::string> started_names() const {
    std::vector<std::string> names;
    for (const Started& s : started) names.push_back(s.name);
    return names;
  }
};

// A run over a limit, as its helper reports it.
PdfPageDrawn over(Stop stop, std::chrono::milliseconds cpu, std::chrono::milliseconds wall) {
  return PdfPageDrawn{std::nullopt, true, stop, ChildUsage{cpu, wall}};
}
// One of two heavy pages that shared one core for the whole 15 s of the wall clock.
PdfPageDrawn shared_a_core() { return over(Stop::WallClock, 7'400ms, 15'000ms); }
// A page over the CPU limit with no share of the machine to blame.
PdfPageDrawn over_alone() { return over(Stop::Cpu, 10'000ms, 10'000ms); }

using Names = std::vector<std::string>;

// Pages 1 and 2 of "h" drawn beside each other on one core for the wall clock's 15 s, page 3
// waiting: page 1's run ends first, to be drawn again.
void first_of_three_shared_a_core(Bench& b) {
  b.submit("h", 1);
  b.submit("h", 2);
  b.submit("h", 3);
  b.pass(15s);
  b.finish(0, shared_a_core());
}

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
  // Over a limit with the other helper to blame: drawn once more, at once, beside the other
  // document's page.
  b.pass(15s);
  b.finish(1, shared_a_core());
  EXPECT_FALSE(b.queue.failed("bomb"));
  EXPECT_EQ(b.started_names(), (Names{"bomb1", "bomb2", "plain1", "bomb2"}));
  b.finish(0, "png");
  EXPECT_EQ(b.queue.running(), 1u);  // no other page of its document starts beside it
  // Over a limit on the second try: the document fails, its waiting pages answer at once, no
  // helper.
  b.pass(10s);
  b.finish(1, over_alone());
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
  b.finish(1, over_alone());
  EXPECT_TRUE(b.queue.failed("other"));
  b.finish(0, "png1");
  EXPECT_EQ(b.answers.back(), "other1=png1");
  EXPECT_FALSE(b.queue.failed("plain"));
}

// The queue hands the retry rule (its own test holds its cases) what it measured: how long a
// page of another document ran beside the run, the page list not counted, and how many CPUs
// the helpers can use. A page the rule does not draw again over a limit fails its document
// in one try; one that exited with an error fails itself alone.
TEST(PdfPageQueueTest, OnlyAPageThatSharingMayHaveStoppedIsTriedAgain) {
  struct Case {
    std::string name;
    int other_page;  // 0: the page list
    std::chrono::milliseconds beside;
    double cpus;
    PdfPageDrawn drawn;
    bool again;
    bool document_fails;
  };
  const Case cases[] = {
      {"two heavy pages on one core", 1, 15s, 1, shared_a_core(), true, false},
      {"the same share of a CPU where each could have had one", 1, 15s, 2, shared_a_core(), false, true},
      {"over the CPU limit, another page beside it for a moment", 1, 1s, 1, over(Stop::Cpu, 10'000ms, 10'000ms), false,
       true},
      {"stopped by the wall clock, beside the other's page list", 0, 15s, 1, shared_a_core(), false, true},
      {"exited with an error, beside another", 1, 3s, 1,
       PdfPageDrawn{std::nullopt, false, Stop::None, {2'900ms, 3'000ms}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    b.cpus = c.cpus;
    b.submit("d", 1);
    b.submit("o", c.other_page);
    b.pass(c.beside);
    b.finish(1, "o");
    b.pass(c.drawn.usage.wall - c.beside);
    b.finish(0, c.drawn);
    const std::string other = "o" + std::to_string(c.other_page);
    EXPECT_EQ(b.started_names(), c.again ? (Names{"d1", other, "d1"}) : (Names{"d1", other}));
    EXPECT_EQ(b.queue.failed("d"), c.document_fails);
    EXPECT_EQ(b.answers, c.again ? (Names{other + "=o"}) : (Names{other + "=o", "d1=failed"}));
    b.submit("d", 2);
    EXPECT_EQ(b.answers.back() == "d2=failed", c.document_fails);
  }
}

// A second try takes a free slot like any page: other documents' pages start beside it, and
// it waits only for its own document's pages, none of which starts beside it.
TEST(PdfPageQueueTest, ASecondTryHoldsBackOnlyItsOwnDocument) {
  Bench b;
  first_of_three_shared_a_core(b);
  // Its document still draws page 2: the page waits, and so does page 3, behind it.
  EXPECT_EQ(b.started_names(), (Names{"h1", "h2"}));
  EXPECT_EQ(b.queue.running(), 1u);
  b.submit("plain", 1);
  EXPECT_EQ(b.started_names(), (Names{"h1", "h2", "plain1"}));
  b.finish(1, "png2");
  EXPECT_EQ(b.started_names(), (Names{"h1", "h2", "plain1", "h1"}));
  b.finish(0, "plain");
  b.submit("plain", 2);
  EXPECT_EQ(b.started_names(), (Names{"h1", "h2", "plain1", "h1", "plain2"}));
  b.finish(0, "plain");
  EXPECT_EQ(b.queue.running(), 1u);
  b.finish(1, "png1");
  EXPECT_EQ(b.started_names(), (Names{"h1", "h2", "plain1", "h1", "plain2", "h3"}));
  b.finish(0, "png3");
  EXPECT_EQ(b.answers, (Names{"h2=png2", "plain1=plain", "plain2=plain", "h1=png1", "h3=png3"}));
  EXPECT_FALSE(b.queue.failed("h"));
}

// A second try waits its turn: it starts only once the pages asked before its first try ended
// have started, whatever their document, so two hostile documents' second tries hold no page
// asked before them for another run of theirs. Pages held back for their own document's
// second try do not hold it back.
TEST(PdfPageQueueTest, ASecondTryGoesBehindThePagesAlreadyWaiting) {
  Bench b;
  b.submit("a", 1);
  b.submit("b", 1);
  b.submit("a", 2);
  b.submit("plain", 1);  // asked while both hostile documents' pages are drawn
  b.pass(15s);
  b.finish(0, shared_a_core());
  EXPECT_EQ(b.started_names(), (Names{"a1", "b1", "plain1"}));
  b.finish(1, shared_a_core());
  EXPECT_EQ(b.started_names(), (Names{"a1", "b1", "plain1", "a1"}));
  b.finish(0, "png");
  EXPECT_EQ(b.started_names(), (Names{"a1", "b1", "plain1", "a1", "b1"}));
  b.finish(1, "png1");
  EXPECT_EQ(b.started_names(), (Names{"a1", "b1", "plain1", "a1", "b1", "a2"}));
  EXPECT_EQ(b.answers, (Names{"plain1=png", "a1=png1"}));
}

// Heavy pages that shared the machine are drawn once more, one at a time, and the document
// goes on two at once after them; a page over a limit on its second try fails the document,
// and the other page waiting for its second try never starts.
TEST(PdfPageQueueTest, PagesThatSharedTheMachineAreDrawnAgainBeforeTheirDocumentFails) {
  struct Case {
    std::string name;
    bool over_again;  // whether the pages run into the limit on their own as well
    Names started;
    Names answers;
    bool failed;
  };
  const Case cases[] = {
      {"heavy", false, {"h1", "h2", "h2", "h1", "h4", "h3"}, {"h2=png", "h1=png", "h4=png", "h3=png"}, false},
      {"bomb", true, {"h1", "h2", "h2"}, {"h2=failed", "h1=failed", "h3=failed", "h4=failed"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b;
    for (int page = 1; page <= 4; ++page) b.submit("h", page);
    // Both over the limit while both ran; the second one's slot frees first.
    b.pass(15s);
    b.finish(1, shared_a_core());
    EXPECT_FALSE(b.queue.failed("h"));
    EXPECT_EQ(b.started_names(), (Names{"h1", "h2"}));  // its own document's pages wait
    b.finish(0, shared_a_core());
    EXPECT_FALSE(b.queue.failed("h"));
    EXPECT_EQ(b.queue.running(), 1u);
    EXPECT_EQ(b.started.back().slot, 0u);
    b.pass(8s);
    b.finish(0, c.over_again ? over_alone() : PdfPageDrawn{"png", false});
    if (!c.over_again) {
      EXPECT_EQ(b.queue.running(), 1u);  // the other one, on its own as well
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

// A page to draw again is drawn while its document is looked at, though its own asker has
// gone (scrolled past), so that a page over a limit is found out; once no one looks at the
// document it is dropped like any job: it neither starts nor fails its document.
TEST(PdfPageQueueTest, APageToDrawAgainIsDrawnWhileItsDocumentIsLookedAt) {
  Bench b;
  first_of_three_shared_a_core(b);
  b.gone["h1"] = true;  // scrolled on to page 3
  b.finish(1, "png2");
  EXPECT_EQ(b.started_names(), (Names{"h1", "h2", "h1"}));
  b.pass(10s);
  b.finish(0, over_alone());
  EXPECT_TRUE(b.queue.failed("h"));
  EXPECT_EQ(b.answers, (Names{"h2=png2", "h3=failed"}));

  Bench c;
  c.submit("h", 1);
  c.submit("h", 2);
  c.submit("plain", 1);
  c.pass(15s);
  c.finish(0, shared_a_core());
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
