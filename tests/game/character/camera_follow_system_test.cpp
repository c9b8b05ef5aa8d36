/*
 * Checks that the camera is placed at the character's position plus cameraFollowDir *
 * cameraFollowDis and that its rotation is left alone. The fixture makes a tilted camera and a
 * player with an entity; each test builds a CameraFollowSystem from them and the settings and
 * calls OnUpdate by hand, without running frames.
 */
#include "game/systems/camera_follow_system.h"

#include <gtest/gtest.h>

#include "engine/core/quat.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"
#include "framework/ecs/entity_component.h"
#include "framework/systems/singleton.h"
#include "game/definitions/game_settings.h"
#include "game/game_types.h"

namespace {

using engine::Quat;
using engine::Vec3;

class CameraFollowTest : public testing::Test {
 protected:
  CameraFollowTest() {
    RegisterGameTypes();
    // Replaces the entity manager and event table of the previous test before this test's entity
    // is made.
    RuvoUtility::Singleton::Init();
    camera = runtime.activeScene().CreateObject("Main Camera");
    camera->transform().SetRotation(Quat::Euler(60, 0, 0));  // looking down at the ground
    player = runtime.activeScene().CreateObject("Player");
    playerEntity = player->AddComponent<RuvoUtility::EntityComponent>()->ToEntity();
  }

  GameSettings settings;
  engine::Runtime runtime;
  engine::GameObject* camera = nullptr;
  engine::GameObject* player = nullptr;
  RuvoUtility::Entity* playerEntity = nullptr;
};

TEST_F(CameraFollowTest, SitsAtTheUnnormalisedOffsetFromTheCharacter) {
  struct Case {
    const char* what;
    Vec3 dir;
    float distance;
    Vec3 character;
    Vec3 camera;
  };
  // The direction is not scaled to unit length: (0, 2, -1) * 3 = (0, 6, -3), and with the
  // character at (4, 0.5, -2) the camera sits at (4, 6.5, -5).
  const Case cases[] = {
      {"offset along a long direction", {0, 2, -1}, 3, {0, 0, 0}, {0, 6, -3}},
      {"follows the character", {0, 2, -1}, 3, {4, 0.5f, -2}, {4, 6.5f, -5}},
      {"zero distance", {0, 2, -1}, 0, {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    settings.cameraFollowDir = c.dir;
    settings.cameraFollowDis = c.distance;
    player->transform().SetPosition(c.character);
    CameraFollowSystem system(settings, &camera->transform(), playerEntity);
    system.OnUpdate(1.0f / 60.0f);
    EXPECT_EQ(camera->transform().position(), c.camera) << c.what;
  }
}

TEST_F(CameraFollowTest, NeverTurnsWhateverTheCharacterDoes) {
  settings.cameraFollowDir = {0, 1, -1};
  settings.cameraFollowDis = 10;
  CameraFollowSystem system(settings, &camera->transform(), playerEntity);
  const Quat authored = camera->transform().rotation();
  // The character turns on the spot at the origin, so the camera also keeps its place at (0, 1,
  // -1) * 10.
  for (Vec3 heading : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{-1, 0, 1}}) {
    player->transform().SetForward(heading);
    system.OnUpdate(1.0f / 60.0f);
    const Quat rotation = camera->transform().rotation();
    EXPECT_EQ(rotation.x, authored.x);
    EXPECT_EQ(rotation.y, authored.y);
    EXPECT_EQ(rotation.z, authored.z);
    EXPECT_EQ(rotation.w, authored.w);
    EXPECT_EQ(camera->transform().position(), (Vec3{0, 10, -10}));
  }
}

}  // namespace
