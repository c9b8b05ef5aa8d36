#include "game/feedback/score_pops.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr engine::Color kWhite{1, 1, 1, 1};

TEST(ScorePops, APopShowsForUnderASecondThenFrees) {
  ScorePops pops(nullptr);
  pops.Pop("+1", {0, 1, 0}, kWhite, 1);
  EXPECT_EQ(pops.activeCount(), 1);
  EXPECT_STREQ(pops.newestText(), "+1");
  for (int i = 0; i < 50; ++i) {
    pops.Update(1 / 60.0f);
  }
  EXPECT_EQ(pops.activeCount(), 1);  // 0.83 s
  for (int i = 0; i < 10; ++i) {
    pops.Update(1 / 60.0f);
  }
  EXPECT_EQ(pops.activeCount(), 0);
  EXPECT_STREQ(pops.newestText(), "");
}

TEST(ScorePops, MorePopsThanSlotsReplaceTheOldest) {
  ScorePops pops(nullptr);
  for (int i = 0; i < ScorePops::kSlots + 3; ++i) {
    pops.Pop(("x" + std::to_string(i)).c_str(), {0, 0, 0}, kWhite, 1);
    pops.Update(0.01f);
  }
  EXPECT_EQ(pops.activeCount(), ScorePops::kSlots);
  EXPECT_EQ(std::string(pops.newestText()), "x" + std::to_string(ScorePops::kSlots + 2));
  // The survivors are the newest: the oldest left (0.12 s old) frees first, the next (0.11 s)
  // a hundredth later; 0.785 s more takes exactly the first past the 0.9 s a pop lasts.
  pops.Update(0.785f);
  EXPECT_EQ(pops.activeCount(), ScorePops::kSlots - 1);
}

TEST(ScorePops, LongTextIsCutToTheSlot) {
  ScorePops pops(nullptr);
  pops.Pop("a label far longer than a slot holds", {0, 0, 0}, kWhite, 1);
  EXPECT_EQ(std::string(pops.newestText()).size(), static_cast<size_t>(ScorePops::kTextSize - 1));
}

}  // namespace
