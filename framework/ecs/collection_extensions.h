#pragma once

#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "engine/core/random.h"

namespace RuvoUtility {

// List helpers over the engine's global pseudo-random generator. They work on any indexed
// container (std::vector, std::array, std::span...).
class CollectionExtensions {
 public:
  CollectionExtensions() = delete;

  // The element at an index drawn from [0, count). An empty list draws 0 and throws
  // std::out_of_range.
  template <class List>
  static decltype(auto) GetRandom(List& list) {
    auto count = std::size(list);
    int index = engine::Random::Range(0, static_cast<int>(count));
    if (static_cast<size_t>(index) >= static_cast<size_t>(count)) {
      throw std::out_of_range("CollectionExtensions::GetRandom: the list is empty");
    }
    return list[static_cast<size_t>(index)];
  }

  // Shuffles in place from the back (Fisher-Yates) and returns the same list. A seed other than
  // -1 re-seeds the global generator first, which changes what every later draw sees.
  template <class List>
  static List& Shuffle(List& list, int32_t seed) {
    if (seed != -1) {
      engine::Random::InitState(seed);
    }
    int n = static_cast<int>(std::size(list));
    for (int i = n - 1; i >= 1; --i) {
      int j = engine::Random::Range(0, i + 1);
      auto saved = std::move(list[static_cast<size_t>(i)]);
      list[static_cast<size_t>(i)] = std::move(list[static_cast<size_t>(j)]);
      list[static_cast<size_t>(j)] = std::move(saved);
    }
    return list;
  }
};

}  // namespace RuvoUtility
