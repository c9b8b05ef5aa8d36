/*
 * Checks that the framework's component types can be found by name in the reflection registry,
 * with the listed fields and the expected ability to be created. A table drives the checks, and
 * the inheritance check at the end relies on the lookups made in the loop.
 */
#include "framework/ecs/framework_types.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/reflection.h"

namespace RuvoUtility {
namespace {

TEST(FrameworkTypes, ContentCanNameEveryFrameworkTypeAndItsFields) {
  RegisterFrameworkTypes();
  struct Case {
    const char* type;
    std::vector<std::string> fields;
    bool creatable;
  };
  const Case cases[] = {
      {"EntityComponent", {"components", "monoBehaviorComponents"}, true},
      {"LifeTimeComponent", {"startPlayTime", "playTime"}, true},
      {"CollisionComponent", {}, true},
      {"TriggerComponent", {}, true},
      {"MonoBehaviorComponent", {}, false},  // only a base
  };
  for (const Case& c : cases) {
    const engine::TypeInfo* info = engine::TypeRegistry::Instance().Find(c.type);
    // ASSERT rather than EXPECT: a failure leaves the test here, before the null info would be
    // dereferenced below.
    ASSERT_NE(info, nullptr) << c.type;
    // An empty create member marks a type that cannot be instantiated by name, as expected of
    // MonoBehaviorComponent.
    EXPECT_EQ(static_cast<bool>(info->create), c.creatable) << c.type;
    for (const std::string& field : c.fields) {
      EXPECT_NE(info->FindField(field), nullptr) << c.type << "." << field;
    }
  }
  const engine::TypeInfo* trigger = engine::TypeRegistry::Instance().Find("TriggerComponent");
  // Both names were found in the loop above, so neither pointer is null here.
  EXPECT_TRUE(trigger->IsA(*engine::TypeRegistry::Instance().Find("MonoBehaviorComponent")));
}

}  // namespace
}  // namespace RuvoUtility
