// The hole template and material shipped in content/, read by the content loader and used by
// the hole system.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/content/content_store.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "framework/ecs/entity_component.h"
#include "game/components/hole_component.h"
#include "tests/game/holes/hole_level.h"

namespace holes_test {
namespace {

using engine::Vec3;

// Without the variable the path is relative, so the content is found only when the tests run from
// the directory that holds it.
std::filesystem::path ContentRoot() {
  const char* root = std::getenv("LOOPTRAP_CONTENT");
  return root != nullptr ? root : "content";
}

class ShippedHole : public HoleLevel {
 protected:
  void SetUp() override {
    Prepare();
    store = std::make_unique<engine::ContentStore>(ContentRoot());
    root = store->LoadPrefab("hole");
    material = dynamic_cast<engine::Material*>(store->LoadAsset("materials/hole"));
    // The cast gives null for an asset of another type. A fatal failure here leaves SetUp, and
    // googletest then skips the test body, so the tests use the material unchecked.
    ASSERT_NE(material, nullptr);
    StartLevel(root->GetComponent<RuvoUtility::EntityComponent>(), material);
  }

  engine::GameObject* root = nullptr;
  engine::Material* material = nullptr;
};

// A hole's mesh is built in world coordinates, so it lands on its loop only while the object
// drawing it has an identity transform.
TEST_F(ShippedHole, TemplateRestsAtTheOriginAndPointsAtItsOwnRenderer) {
  EXPECT_EQ(root->transform().localPosition(), Vec3::Zero());
  EXPECT_EQ(root->transform().localRotation(), engine::Quat::Identity());
  EXPECT_EQ(root->transform().localScale(), Vec3::One());
  EXPECT_TRUE(root->activeSelf()) << "copies grown by the pool take the template's state";

  auto* ec = root->GetComponent<RuvoUtility::EntityComponent>();
  ASSERT_NE(ec, nullptr);
  ASSERT_EQ(ec->components.size(), 1u);
  auto* hole = dynamic_cast<HoleComponent*>(ec->components[0].get());
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(hole->meshRenderer, root->GetComponent<engine::MeshRenderer>());
  EXPECT_EQ(hole->meshFilter, root->GetComponent<engine::MeshFilter>());
  // The two comparisons above would also pass with null on both sides, so presence is checked
  // separately, before the renderer is dereferenced.
  ASSERT_NE(hole->meshRenderer, nullptr);
  ASSERT_NE(hole->meshFilter, nullptr);
  EXPECT_EQ(hole->meshRenderer->material, material);

  EXPECT_EQ(material->shaderKind(), engine::ShaderKind::Hole);
  EXPECT_EQ(material->Validate(), "");
}

TEST_F(ShippedHole, PooledCopyDrawsTheLoopAndDropsWhatIsInside) {
  // The point (1, 1) is the middle of the square from (0, 0) to (2, 2), well clear of its edges.
  RuvoUtility::Entity* enemy = AddEnemy({1, 0, 1});
  GenerateHole(SquareLoop(0, 0, 2));
  RuvoUtility::Entity* entity = LastHole();
  ASSERT_NE(entity, nullptr);
  EXPECT_NE(entity->gameObject, root);
  HoleComponent* hole = entity->GetComponent<HoleComponent>();
  // The copy's references lead to the copy's own parts, which now draw the new mesh.
  EXPECT_EQ(hole->meshFilter, entity->gameObject->GetComponent<engine::MeshFilter>());
  EXPECT_EQ(hole->meshRenderer, entity->gameObject->GetComponent<engine::MeshRenderer>());
  ASSERT_NE(hole->meshFilter->meshForDrawing(), nullptr);
  EXPECT_EQ(hole->meshFilter->meshForDrawing()->vertices(), hole->holePoints);
  EXPECT_EQ(hole->meshRenderer->material, material);

  Frame(1.0f / 60.0f);
  // Comparing the whole list shows that the enemy fell once and that nothing else was dropped.
  EXPECT_EQ(log.dropped, std::vector<RuvoUtility::Entity*>{enemy});
}

}  // namespace
}  // namespace holes_test
