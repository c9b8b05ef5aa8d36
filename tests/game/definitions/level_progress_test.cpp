// The progress the level flow publishes and the views read.
#include <gtest/gtest.h>

#include "engine/scene/runtime.h"
#include "game/definitions/level_progress.h"

namespace {

LevelProgress At(int32_t next, int32_t best, std::optional<uint64_t> seed = std::nullopt) {
  LevelProgress progress;
  progress.nextLevel = next;
  progress.bestLevel = best;
  progress.generatedSeed = seed;
  return progress;
}

TEST(LevelProgress, NothingIsReadBeforeTheLevelFlowPublishes) {
  engine::Runtime runtime;
  LevelProgressRecord& record = LevelProgressRecord::Of(runtime);
  EXPECT_EQ(LevelProgressRecord::Find(), nullptr);
  record.Publish(At(4, 4));
  ASSERT_EQ(LevelProgressRecord::Find(), &record.progress());
  EXPECT_EQ(&LevelProgressRecord::Of(runtime), &record) << "one record per runtime";
}

TEST(LevelProgress, TheBestLevelOnlyGrowsWhileTheNextFollowsTheSave) {
  engine::Runtime runtime;
  LevelProgressRecord& record = LevelProgressRecord::Of(runtime);
  record.Publish(At(9, 9));
  // --level 3 on a later start of the same process plays level 3 without forgetting 9.
  record.Publish(At(3, 3, 77));
  EXPECT_EQ(record.progress().nextLevel, 3);
  EXPECT_EQ(record.progress().bestLevel, 9);
  EXPECT_EQ(record.progress().generatedSeed, 77u);
  record.Publish(At(12, 1));
  EXPECT_EQ(record.progress().bestLevel, 12);
}

}  // namespace
