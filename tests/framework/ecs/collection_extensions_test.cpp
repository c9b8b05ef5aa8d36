/*
 * Checks random picking, in-place shuffling and the conversion of enumerations to integers.
 * Picking and shuffling draw from one global generator, so the tests seed it and then either
 * repeat the expected draws by hand or run the helper twice and compare. The results therefore
 * depend on the exact number and order of draws, not only on the final distribution.
 */
#include "framework/ecs/collection_extensions.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/core/random.h"
#include "framework/ecs/enum_extensions.h"
#include "framework/systems/haptics_type.h"

namespace RuvoUtility {
namespace {

TEST(CollectionExtensions, GetRandomOfOneElementIsThatElement) {
  std::vector<int> one{42};
  EXPECT_EQ(CollectionExtensions::GetRandom(one), 42);
}

TEST(CollectionExtensions, GetRandomReachesEveryElementAndReturnsAReference) {
  engine::Random::InitState(7);
  std::array<int, 4> items{10, 20, 30, 40};
  std::set<int> seen;
  // The chance that 200 even draws miss a given one of four elements is about 1 in 10^25, and the
  // fixed seed makes the outcome repeatable.
  for (int i = 0; i < 200; ++i) {
    seen.insert(CollectionExtensions::GetRandom(items));
  }
  EXPECT_EQ(seen, (std::set<int>{10, 20, 30, 40}));
  std::vector<int> single{1};
  // Writing through the result shows that it refers to the stored element and is not a copy.
  CollectionExtensions::GetRandom(single) = 5;
  EXPECT_EQ(single[0], 5);
}

TEST(CollectionExtensions, GetRandomOfAnEmptyListIsAnIndexError) {
  std::vector<int> empty;
  EXPECT_THROW(CollectionExtensions::GetRandom(empty), std::out_of_range);
}

TEST(CollectionExtensions, GetRandomFollowsTheGlobalGenerator) {
  std::vector<int> items(100);
  std::iota(items.begin(), items.end(), 0);
  engine::Random::InitState(3);
  // The upper bound is exclusive, so this is an index from 0 to 99. Each item equals its index,
  // which makes the drawn index the expected value too.
  int expected = engine::Random::Range(0, 100);
  engine::Random::InitState(3);
  EXPECT_EQ(CollectionExtensions::GetRandom(items), expected);
}

TEST(CollectionExtensions, ShuffleWithTheSameSeedGivesTheSamePermutation) {
  std::vector<int> a(20), b(20);
  std::iota(a.begin(), a.end(), 0);
  // The values sit 100 above those of the first list, so the comparison shows that the seed alone,
  // not the contents, decides where elements move.
  std::iota(b.begin(), b.end(), 100);
  CollectionExtensions::Shuffle(a, 99);
  CollectionExtensions::Shuffle(b, 99);
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i] + 100, b[i]) << "position " << i;
  }
  std::vector<int> sorted = a;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> identity(20);
  std::iota(identity.begin(), identity.end(), 0);
  EXPECT_EQ(sorted, identity);  // a permutation of the input
  EXPECT_NE(a, identity);
}

TEST(CollectionExtensions, ShuffleDrawsFromTheBackAsFisherYates) {
  std::vector<int> list{0, 1, 2, 3};
  engine::Random::InitState(11);
  std::vector<int> expected = list;
  // Four elements take three draws, from 0..3, 0..2 and 0..1. An element may be swapped with
  // itself. Index 0 is left out because an extra draw would shift the generator for whatever runs
  // next.
  for (int i = 3; i >= 1; --i) {
    std::swap(expected[static_cast<size_t>(i)],
              expected[static_cast<size_t>(engine::Random::Range(0, i + 1))]);
  }
  EXPECT_EQ(&CollectionExtensions::Shuffle(list, 11), &list);
  EXPECT_EQ(list, expected);
}

TEST(CollectionExtensions, ShuffleOfAShortListDrawsNothingButStillReseeds) {
  for (size_t size : {0u, 1u}) {
    std::vector<int> list(size, 5);
    engine::Random::InitState(1);
    engine::Random::Range(0, 1000);  // move away from the seed's start
    CollectionExtensions::Shuffle(list, 8);
    // This equals the first draw after seeding with 8 only if the shuffle reseeded and then drew
    // nothing, even for zero or one element.
    int afterShuffle = engine::Random::Range(0, 1000);
    engine::Random::InitState(8);
    EXPECT_EQ(afterShuffle, engine::Random::Range(0, 1000)) << "size " << size;
    EXPECT_EQ(list, std::vector<int>(size, 5));
  }
}

TEST(CollectionExtensions, ShuffleWithMinusOneContinuesTheCurrentSequence) {
  std::vector<int> a{0, 1, 2, 3, 4, 5}, b = a;
  engine::Random::InitState(21);
  engine::Random::Range(0, 10);
  // A seed of -1 means no reseeding, so both runs go on from the second draw of seed 21.
  CollectionExtensions::Shuffle(a, -1);
  engine::Random::InitState(21);
  engine::Random::Range(0, 10);
  CollectionExtensions::Shuffle(b, -1);
  EXPECT_EQ(a, b);
  std::vector<int> c{0, 1, 2, 3, 4, 5};
  // Here the shuffle uses the first draw of seed 21, which the earlier runs had already spent.
  CollectionExtensions::Shuffle(c, 21);  // starts from the seed: another draw sequence
  EXPECT_NE(a, c);
}

TEST(EnumExtensions, ToIntGivesTheUnderlyingValue) {
  EXPECT_EQ(EnumExtensions::ToInt(HapticsType::Light), 1519);
  EXPECT_EQ(EnumExtensions::ToInt(HapticsType::Tiny), 999);
}

}  // namespace
}  // namespace RuvoUtility
