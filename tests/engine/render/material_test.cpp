/*
 * Exercises a material's named float properties, its mapping from shader name to kind, and its
 * validation text. The floats are a list of named entries, which the tests reach through the
 * setter and getter or fill directly to build duplicates. Validation returns an empty string for a
 * good material and otherwise the path of the field with its problem.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

std::unique_ptr<MaterialFloat> Property(const char* name, float value) {
  auto p = std::make_unique<MaterialFloat>();
  p->name = name;
  p->value = value;
  return p;
}

TEST(MaterialFloats, SetThenGetAndAbsentNamesReadZero) {
  Material m;
  EXPECT_EQ(m.GetFloat("_Range"), 0);
  // The read above must not have created the property: looking up an absent name adds nothing.
  EXPECT_FALSE(m.HasFloat("_Range"));
  EXPECT_EQ(m.GetFloat("_Range", 7), 7);
  m.SetFloat("_Range", 0.41f);
  m.SetFloat("_Depth", 3);
  EXPECT_FLOAT_EQ(m.GetFloat("_Range"), 0.41f);
  EXPECT_FLOAT_EQ(m.GetFloat("_Depth"), 3);
  EXPECT_FLOAT_EQ(m.GetFloat("_Range", 7), 0.41f);
  EXPECT_EQ(m.GetFloat("_range"), 0) << "names are case-sensitive";
}

TEST(MaterialFloats, SettingAnExistingNameWritesInPlace) {
  Material m;
  m.floats.push_back(Property("_Range", 1));
  const Record* stored = m.floats[0].get();
  for (int i = 1; i <= 5; ++i) {
    m.SetFloat("_Range", static_cast<float>(i) * 0.41f);
  }
  ASSERT_EQ(m.floats.size(), 1u);
  // The entry's address has to survive five writes. Appending would leave six entries, and
  // replacing the entry would change the pointer.
  EXPECT_EQ(m.floats[0].get(), stored);
  EXPECT_FLOAT_EQ(m.GetFloat("_Range"), 5 * 0.41f);
}

TEST(MaterialShader, NamesMapToKindsAndUnknownOnesDrawLit) {
  Material m;
  const std::pair<const char*, ShaderKind> cases[] = {
      {"lit", ShaderKind::Lit},     {"unlit", ShaderKind::Unlit},
      {"gauge", ShaderKind::Gauge}, {"line", ShaderKind::Line},
      {"hole", ShaderKind::Hole},   {"particle", ShaderKind::Particle},
      {"sparkle", ShaderKind::Lit},
  };
  for (const auto& [name, kind] : cases) {
    m.shader = name;
    EXPECT_EQ(m.shaderKind(), kind) << name;
  }
}

TEST(MaterialValidate, NamesTheFieldAndTheProblem) {
  Material m;
  m.assetPath = "materials/hole";
  EXPECT_EQ(m.Validate(), "");

  m.shader = "hol";
  EXPECT_EQ(m.Validate(),
            "shader: expected a shader (lit, unlit, gauge, line, hole or particle), got "
            "\"hol\"");

  m.shader = "hole";
  m.floats.push_back(Property("_Depth", 3));
  m.floats.push_back(Property("_Depth", 4));
  EXPECT_EQ(m.Validate(),
            "floats[1]: expected a name no other float property has, got \"_Depth\", the name "
            "of floats[0]");

  m.floats.pop_back();
  // The duplicate is taken out first, so index 1 is now the nameless entry and the only one at
  // fault.
  m.floats.push_back(Property("", 4));
  EXPECT_EQ(m.Validate(), "floats[1]: expected a float property with a name, got an empty name");
}

}  // namespace
}  // namespace engine
