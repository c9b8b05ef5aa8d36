/*
 * Shifts pictures through the renderers' drawOffset. The level's events only note hole outlines,
 * drops and the catching enemy; Update then turns these notes into offsets, new drops first, then
 * the bodies already falling, then the catcher. Join must run before Update has anything to do,
 * because it hooks up the handlers and supplies the character's transform that the catcher is
 * measured against.
 */
#include "game/feedback/falling_pictures.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/events/game_event.h"
#include "game/definitions/define.h"
#include "game/feedback/rim_clearance.h"
#include "game/geometry/point_in_area.h"

namespace {
// Footprints of what falls, in world units, and how fast its picture slides clear of the rim;
// after kFallSeconds it is far below the ground and its picture goes back to its body.
constexpr float kEnemyRadius = 0.35f;
constexpr float kObstacleRadius = 0.5f;
constexpr float kSlideSeconds = 0.15f;
constexpr float kFallSeconds = 4.5f;
constexpr size_t kFallingRenderers = 2048;
constexpr size_t kCatcherRenderers = 64;
// Centre distance at which the catcher is drawn: its body and the character's just touch.
constexpr float kSideBySide = 0.75f;
}  // namespace

FallingPictures::FallingPictures() {
  fallingRenderers_.reserve(kFallingRenderers);
  catcherRenderers_.reserve(kCatcherRenderers);
}

void FallingPictures::Join(const FollowedLevel& level, engine::SubscriptionList& subscriptions) {
  subscriptions.Add(level.events.onGenerateHole.Subscribe(this, &FallingPictures::OnGenerateHole));
  subscriptions.Add(level.events.onDropObj.Subscribe(this, &FallingPictures::OnDropObj));
  subscriptions.Add(level.events.onTriggerEnter.Subscribe(this, &FallingPictures::OnTriggerEnter));
  subscriptions.Add(level.events.onGameCleared.Subscribe(this, &FallingPictures::OnGameCleared));
  // Drops what is left of the previous level, and has to come before player_ is set because Leave
  // sets it to null.
  Leave();
  player_ = &level.player;
  over_ = false;
  pendingDropCount_ = 0;
  for (auto& outline : outlines_) {
    // Emptied outlines are skipped by the search, so nextOutline_ can stay where it is.
    outline.clear();
  }
}

void FallingPictures::Leave() {
  fallingCount_ = 0;  // the bodies belong to the scene that goes
  fallingRenderers_.clear();
  catcher_ = nullptr;
  catcherRenderers_.clear();
  player_ = nullptr;
}

void FallingPictures::Update(float deltaTime) {
  // Drops wait for Update instead of being handled in their event, so a hole outline announced
  // after the drop but before this call is still found.
  for (int i = 0; i < pendingDropCount_; ++i) {
    KeepClearOfTheRim(pendingDrops_[static_cast<size_t>(i)]);
  }
  pendingDropCount_ = 0;
  UpdateFalling(deltaTime);
  KeepTheCatcherAtTheSide();
}

void FallingPictures::KeepClearOfTheRim(const PendingDrop& drop) {
  // Slots are freed only by Leave. Once all 64 are taken, further bodies are drawn without a
  // shift.
  if (fallingCount_ >= static_cast<int>(falling_.size())) {
    return;
  }
  const float radius = RuvoUtility::ECSDefinition::IsGroup(drop.entity, Define::Group::EnemyGroup())
                           ? kEnemyRadius
                           : kObstacleRadius;
  // The newest loop holding the body is the hole it fell into.
  const int outlines = static_cast<int>(outlines_.size());
  for (int k = 0; k < outlines; ++k) {
    // nextOutline_ is the slot written next, so the newest outline lies one before it. The added 2
    // * outlines keeps the index from going negative: with 5 slots and nextOutline_ 0, k = 0 gives
    // 9 % 5 = 4 and k = 4 gives 5 % 5 = 0.
    const auto& outline =
        outlines_[static_cast<size_t>((nextOutline_ - 1 - k + 2 * outlines) % outlines)];
    if (outline.empty() || !PointInArea::IsInside(outline, drop.position, {0, 1, 0})) {
      continue;
    }
    const engine::Vec3 shift = RimClearance(outline, drop.position, radius);
    // No shift is needed, and older outlines are not tried because the newest match is the hole.
    if (shift.x == 0 && shift.z == 0) {
      return;
    }
    const int first = static_cast<int>(fallingRenderers_.size());
    // Within the capacity reserved at construction: no allocation.
    if (fallingRenderers_.size() + 64 > fallingRenderers_.capacity()) {
      return;
    }
    drop.entity->gameObject->GetComponentsInChildren(fallingRenderers_);
    // The body remembers its renderers as a start and a count, so all bodies can share one list.
    falling_[static_cast<size_t>(fallingCount_++)] =
        Falling{shift, 0, first, static_cast<int>(fallingRenderers_.size()) - first};
    return;
  }
}

void FallingPictures::UpdateFalling(float deltaTime) {
  for (int i = 0; i < fallingCount_; ++i) {
    Falling& body = falling_[static_cast<size_t>(i)];
    // The step that passes kFallSeconds still runs below and sets the offset to zero; from then on
    // the body is skipped.
    if (body.age > kFallSeconds) {
      continue;
    }
    body.age += deltaTime;
    // Grows from 0 to 1 over kSlideSeconds: at age 0.075 the picture has slid half of the shift,
    // and from 0.15 on all of it.
    const float slide = std::min(1.0f, body.age / kSlideSeconds);
    const engine::Vec3 offset =
        body.age > kFallSeconds ? engine::Vec3{0, 0, 0} : body.shift * slide;
    for (int r = body.first; r < body.first + body.count; ++r) {
      fallingRenderers_[static_cast<size_t>(r)]->drawOffset = offset;
    }
  }
}

void FallingPictures::KeepTheCatcherAtTheSide() {
  if (catcher_ == nullptr) {
    return;
  }
  const engine::Vec3 enemy = catcher_->position();
  const engine::Vec3 player = player_->position();
  const float apart = std::hypot(enemy.x - player.x, enemy.z - player.z);
  // Away from the character along the line between them; exactly inside, in front of it.
  engine::Vec3 away{enemy.x - player.x, 0, enemy.z - player.z};
  // With the two centres together there is no line between them to follow, so the character's
  // forward direction is used, flattened to the ground.
  if (apart < 1e-4f) {
    away = player_->forward();
    away.y = 0;
  }
  // The floor prevents a division by zero when the direction has no horizontal length.
  const float length = std::max(1e-4f, std::hypot(away.x, away.z));
  // Centres 0.25 apart give a push of 0.5, which draws them 0.75 apart. At 0.75 or more the push
  // is 0 and the enemy is drawn in its own place.
  const float push = std::max(0.0f, kSideBySide - apart);
  const engine::Vec3 offset{away.x / length * push, 0, away.z / length * push};
  for (engine::Renderer* renderer : catcherRenderers_) {
    renderer->drawOffset = offset;
  }
}

bool FallingPictures::CatcherDrawnAt(engine::Vec3& at) const {
  if (catcher_ == nullptr || catcherRenderers_.empty()) {
    return false;
  }
  // The catcher's renderers all get the same offset, so the first one speaks for the whole body.
  at = catcher_->position() + catcherRenderers_.front()->drawOffset;
  return true;
}

void FallingPictures::OnGenerateHole(const std::vector<engine::Vec3>& outline) {
  outlines_[static_cast<size_t>(nextOutline_)] = outline;  // reuses the slot's storage
  nextOutline_ = (nextOutline_ + 1) % static_cast<int>(outlines_.size());
}

void FallingPictures::OnDropObj(RuvoUtility::Entity* entity) {
  if (entity == nullptr || entity->transform == nullptr ||
      pendingDropCount_ >= static_cast<int>(pendingDrops_.size())) {
    return;
  }
  const engine::Vec3 at = entity->transform->position();
  // The position is taken now because the body may have moved by the next Update. The entity is
  // kept as a bare pointer and must still exist then.
  pendingDrops_[static_cast<size_t>(pendingDropCount_++)] =
      PendingDrop{{at.x, 0.05f, at.z}, entity};
}

void FallingPictures::OnTriggerEnter(RuvoUtility::Entity* owner, engine::Collider* other) {
  // The first catch of a level stands; later ones, and those after the level has ended, are
  // ignored.
  if (catcher_ != nullptr || over_) {
    return;
  }
  RuvoUtility::EntityComponent* enemy = CatchingEnemy(owner, other);
  if (enemy == nullptr) {
    return;
  }
  catcher_ = enemy->transform();
  catcherRenderers_.clear();
  enemy->gameObject()->GetComponentsInChildren(catcherRenderers_);
}

void FallingPictures::OnGameCleared(bool /*isResult*/) {
  over_ = true;
}
