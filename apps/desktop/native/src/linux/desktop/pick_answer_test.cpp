/*
 * Checks that a PickAnswer gives its done callback exactly one answer in three cases: the chooser
 * responded with paths, responded with none, or was destroyed without a response.
 */
#include "linux/desktop/pick_answer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillory {
namespace {

// Every answer a chooser gave, in order.
struct Answers {
  std::vector<ChosenPaths> given;
  PickDone done() {
    return [this](ChosenPaths chosen) { given.push_back(std::move(chosen)); };
  }
};

const std::vector<std::string> kTwo = {"/home/u/简历.pdf", "/home/u/notes.md"};

TEST(PickAnswerTest, AnswersOnceWhateverWayTheChooserGoes) {
  struct Case {
    const char* way;
    std::vector<std::string> chosen;  // what a response chose; none: no response at all
    bool responded;
    ChosenPaths answer;
  };
  // An empty choice becomes nullopt, the same answer as no response at all.
  for (const Case& c : {Case{"chosen, then gone", kTwo, true, kTwo},
                        Case{"chosen nothing, then gone", {}, true, std::nullopt},
                        Case{"gone with its window, without a response", {}, false, std::nullopt}}) {
    Answers answers;
    {
      // Held by a unique_ptr, so leaving the inner block destroys it and the destructor gives the
      // answer.
      auto answer = std::make_unique<PickAnswer>(answers.done());
      if (c.responded) answer->choose(c.chosen);
      EXPECT_TRUE(answers.given.empty()) << c.way << ": nothing is answered before the chooser goes";
    }
    ASSERT_EQ(answers.given.size(), 1u) << c.way;
    EXPECT_EQ(answers.given[0], c.answer) << c.way;
  }
}

TEST(PickAnswerTest, AGivenAnswerIsNotGivenAgain) {
  Answers answers;
  {
    PickAnswer answer(answers.done());
    answer.choose(kTwo);
    EXPECT_TRUE(answer.chosen());
    // give releases done_ first, so this second give, the later choose and the destructor add
    // nothing, and the count stays at one.
    answer.give();
    answer.give();
    answer.choose({"/later"});
  }
  ASSERT_EQ(answers.given.size(), 1u);
  EXPECT_EQ(answers.given[0], ChosenPaths(kTwo));
}

}  // namespace
}  // namespace quillory
