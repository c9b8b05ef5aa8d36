#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/runtime.h"
#include "tests/engine/scene/scene_test_types.h"

namespace engine::test {

// A runtime that loads the scenes of `builders_`, with the probes' log empty at the start.
class SceneRuntimeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSceneTestTypes(); }
  void SetUp() override {
    EventLog().clear();
    runtime_.SetContentSource(&builders_);
  }
  // Takes the log so far and starts a new one.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(EventLog());
    return taken;
  }

  SceneBuilders builders_;
  Runtime runtime_;
};

}  // namespace engine::test
