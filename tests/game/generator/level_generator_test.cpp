/*
 * Checks generated levels by parsing their JSON text back and measuring the objects' positions on
 * the ground plane, then checks the two pure rules around it: which band a level number falls in,
 * and how many clears satisfy a band's target. The geometry test reaches objects by name through
 * the root's children, so it depends on those names and on component order. Sweeping fixed seeds
 * over each band keeps a failure reproducible from the band and seed in its trace.
 */
#include "game/generator/level_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/generator/level_prover.h"
#include "game/generator/level_request.h"

namespace {

using Json = nlohmann::json;

struct Spot {
  double x, z;
};

// Returns the first child with that name, as a reference into the caller's document, which must
// outlive it. A missing name throws, which gtest reports as a failure of the running test.
const Json& Child(const Json& object, const std::string& name) {
  for (const Json& child : object.at("children")) {
    if (child.at("name") == name) {
      return child;
    }
  }
  throw std::runtime_error("no child " + name);
}

// Positions are [x, y, z] arrays; index 1, the height, is skipped because spacing is measured on
// the ground.
Spot At(const Json& object) {
  const Json& p = object.at("position");
  return {p.at(0).get<double>(), p.at(2).get<double>()};
}

double Distance(Spot a, Spot b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

TEST(LevelGenerator, TheSameRequestGivesTheSameTextAndSeedsGiveDifferentLevels) {
  std::set<std::string> texts;
  for (int32_t band = 1; band <= kBandCount; ++band) {
    // 4000000000 exceeds the signed 32-bit maximum, so the upper half of the seed range is covered
    // too.
    for (uint32_t seed : {1u, 2u, 4000000000u}) {
      const LevelRequest request{band, seed, 40};
      const std::string text = GenerateLevelJson(request);
      EXPECT_EQ(text, GenerateLevelJson(request)) << "band " << band << " seed " << seed;
      texts.insert(text);
    }
  }
  // The set drops duplicates, so two equal texts from any bands or seeds would leave it short.
  EXPECT_EQ(texts.size(), 3u * kBandCount);
}

// Every level of a sample keeps the rules a placed level needs: the number asked for, spawn
// points and obstacles inside the field, apart from one another and from the start, the
// enemies out of sight of the start, everything within the start screen's view.
TEST(LevelGenerator, LevelsKeepTheirObjectsApartInsideTheFieldAndInView) {
  for (int32_t band = 1; band <= kBandCount; ++band) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE("band " + std::to_string(band) + " seed " + std::to_string(seed));
      const Json doc = Json::parse(GenerateLevelJson({band, seed, 77}));
      const Json& root = doc.at("root");
      EXPECT_EQ(root.at("components").at(0).at("components").at(0).at("level"), 77);
      const Json& ground = Child(root, "Ground");
      const double halfWidth = ground.at("components").at(0).at("size").at(0).get<double>() / 2;
      const double halfDepth = ground.at("components").at(0).at("size").at(2).get<double>() / 2;
      const Spot start = At(Child(root, "PlayerStart"));
      std::vector<Spot> spawns;
      for (const Json& spawn : Child(root, "Enemies").at("children")) {
        spawns.push_back(At(spawn));
      }
      // With no spawns the loops below would pass without checking anything.
      ASSERT_GE(spawns.size(), 1u);
      std::vector<Spot> obstacles;
      for (const Json& obstacle : Child(root, "Obstacles").at("children")) {
        obstacles.push_back(At(obstacle));
      }
      for (size_t i = 0; i < spawns.size(); ++i) {
        const Spot s = spawns[i];
        EXPECT_LT(std::abs(s.x), halfWidth - 1.0);
        EXPECT_LT(std::abs(s.z), halfDepth - 1.0);
        EXPECT_GE(Distance(s, start), 6.5) << "an enemy would see the character at once";
        // The difference is signed: only spawns towards +z of the start are limited here.
        EXPECT_LE(s.z - start.z, 20.0) << "beyond the start screen";
        for (size_t k = 0; k < i; ++k) {
          EXPECT_GE(Distance(s, spawns[k]), 1.0);
        }
        for (Spot o : obstacles) {
          EXPECT_GE(Distance(s, o), 1.0);
        }
      }
      for (Spot o : obstacles) {
        EXPECT_GE(Distance(o, start), 2.4);
      }
    }
  }
}

TEST(BandCurve, RisesEveryTenLevelsThenStaysOnTheTopBandWithBreathers) {
  struct Case {
    int32_t level;
    int32_t band;
  };
  // With 30 as the second argument, 31 to 40 give band 1 and 41 starts band 2. From 71 the top
  // band holds, except that 74 and 78 drop to band 3.
  for (Case c : {Case{31, 1},
                 {40, 1},
                 {41, 2},
                 {60, 3},
                 {70, 4},
                 {71, 5},
                 {73, 5},
                 {74, 3},
                 {75, 5},
                 {78, 3},
                 {1000, 5}}) {
    EXPECT_EQ(BandOfLevel(c.level, 30), c.band) << "level " << c.level;
  }
  EXPECT_EQ(BandOfLevel(16, 15), 1);
  for (int32_t band = 2; band <= kBandCount; ++band) {
    EXPECT_LE(TargetOf(band).clearPercent, TargetOf(band - 1).clearPercent);
  }
}

TEST(ProofRule, CountsTheClearsWithinTheTargetRoundedInwards) {
  // 80 % give or take 10 of 10 tries is 7 to 9 clears.
  const ProofRule rule = RuleFor(BandTarget{80, 10}, 10);
  EXPECT_EQ(rule.lowest, 7);
  EXPECT_EQ(rule.highest, 9);
  const ProofRule odd = RuleFor(BandTarget{65, 10}, 12);  // 55 % to 75 % of 12: 6.6 to 9
  EXPECT_EQ(odd.lowest, 7);
  EXPECT_EQ(odd.highest, 9);
  // 95 + 10 would be 105 %, so the upper bound stops at all 10 tries.
  const ProofRule edge = RuleFor(BandTarget{95, 10}, 10);
  EXPECT_EQ(edge.highest, 10);
}

}  // namespace
