#include "game/feedback/level_follower.h"

#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/entity_component.h"
#include "framework/systems/singleton.h"
#include "game/components/player_component.h"
#include "game/definitions/define.h"
#include "game/main/game_main.h"

using RuvoUtility::ECSDefinition;

namespace {

GameMain* FindGameMain(engine::Scene& scene) {
  for (const auto& object : scene.objects()) {
    if (auto* main = object->GetComponent<GameMain>()) {
      return main;
    }
  }
  return nullptr;
}

}  // namespace

void LevelFollower::Update(float deltaTime) {
  RuvoUtility::GameEvent* current = RuvoUtility::Singleton::CurrentGameEvent();
  engine::Scene* scene = &runtime_.activeScene();
  // A new scene may still run on the old level's table for a frame or two, until its game
  // resets the holder; the table is joined anyway and left as soon as it is replaced.
  if (scene != scene_ || current != seen_) {
    Leave();
    scene_ = scene;
    seen_ = current;
    if (current != nullptr) {
      Join(*current);
    }
  }
  if (level_ == nullptr) {
    return;
  }
  for (FeedbackPart* part : parts_) {
    part->Update(deltaTime);
  }
}

void LevelFollower::Join(RuvoUtility::GameEvent& events) {
  // Looked for once per table: a scene without a game (a tool's, a test's) is not followed.
  GameMain* main = FindGameMain(*scene_);
  if (main == nullptr || main->playerCharaEc == nullptr) {
    return;
  }
  const PlayerComponent* playerData = nullptr;
  for (const auto& record : main->playerCharaEc->components) {
    if (playerData == nullptr) {
      playerData = dynamic_cast<const PlayerComponent*>(record.get());
    }
  }
  level_ = &events;
  const FollowedLevel level{events, *main->playerCharaEc->transform(), playerData};
  for (FeedbackPart* part : parts_) {
    part->Join(level, subscriptions_);
  }
}

void LevelFollower::Leave() {
  // A replaced table is gone with these subscriptions; ending them then touches nothing.
  subscriptions_.Clear();
  if (level_ != nullptr) {
    for (FeedbackPart* part : parts_) {
      part->Leave();
    }
  }
  level_ = nullptr;
}

RuvoUtility::EntityComponent* CatchingEnemy(RuvoUtility::Entity* owner, engine::Collider* other) {
  if (owner == nullptr || other == nullptr ||
      !ECSDefinition::IsGroup(owner, Define::Group::PlayerGroup())) {
    return nullptr;
  }
  auto* otherEc = other->gameObject()->GetComponent<RuvoUtility::EntityComponent>();
  if (otherEc == nullptr || otherEc->owner() == nullptr ||
      !ECSDefinition::IsGroup(otherEc->owner(), Define::Group::EnemyGroup())) {
    return nullptr;
  }
  return otherEc;
}
