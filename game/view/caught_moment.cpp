/*
 * Turns the first enemy contact into a short animation that is recomputed every frame from the
 * time since the catch. Update keeps the trigger subscription on the current channel table; the
 * contact handler stores the pair and picks the hopping renderers once. From then on Update
 * derives hop height, bar offset and view push from the same elapsed time. Offsets are set from
 * fixed starting places rather than added up, so frame rate does not change where they end.
 */
#include "game/view/caught_moment.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "framework/ecs/ecs_definition.h"
#include "framework/ecs/entity.h"
#include "framework/ecs/entity_component.h"
#include "framework/events/game_event.h"
#include "framework/systems/singleton.h"
#include "game/components/enemy_component.h"
#include "game/definitions/define.h"
#include "game/definitions/player_settings.h"
#include "game/view/catch_contact.h"

LT_REFLECT(CaughtMoment, "CaughtMoment",
           t.Field("progress", &CaughtMoment::progress)
               .Field("special", &CaughtMoment::special)
               .Field("pause", &CaughtMoment::pause)
               .Field("barRise", &CaughtMoment::barRise)
               .Field("barSeconds", &CaughtMoment::barSeconds)
               .Field("pushShare", &CaughtMoment::pushShare)
               .Field("pushSeconds", &CaughtMoment::pushSeconds)
               .Field("sight", &CaughtMoment::sight)
               .Field("hopHeight", &CaughtMoment::hopHeight)
               .Field("hopSeconds", &CaughtMoment::hopSeconds))

namespace {
// Room for the renderers of every enemy that may celebrate; more are left standing.
constexpr size_t kHoppers = 512;
// The pair is looked at about chest high.
constexpr float kLookHeight = 0.8f;
}  // namespace

// Time outside 0..1 is clamped, so callers may pass a growing ratio and stay at 1 once done.
// Halfway, t = 0.5 gives 1 - 0.125 = 0.875.
float CaughtMoment::EaseOut(float t) {
  const float u = 1 - std::clamp(t, 0.0f, 1.0f);
  return 1 - u * u * u;
}

float CaughtMoment::HopAt(float t) const {
  // This also keeps a zero hop length out of the division and fmod below.
  if (hopSeconds <= 0 || t <= 0) {
    return 0;
  }
  const float phase = std::fmod(t, hopSeconds) / hopSeconds;  // 0..1 of one hop
  // The parabola phase * (1 - phase) peaks at a quarter, so the factor 4 makes hopHeight the top.
  // With 0.4 high and 0.45 long, t = 0.225 gives phase 0.5 and height 0.4.
  return hopHeight * 4 * phase * (1 - phase);
}

void CaughtMoment::Start() {
  render_ = engine::Runtime::Current().GetService<engine::RenderWorld>();
  hoppers_.reserve(kHoppers);
  for (engine::RectTransform* piece : {progress, special, pause}) {
    // A missing piece still gets an entry, which keeps the indices equal to those StepAside uses.
    barAt_.push_back(piece != nullptr ? piece->anchoredPosition() : engine::Vec2{});
  }
}

void CaughtMoment::Listen(RuvoUtility::GameEvent* events) {
  // Old subscriptions go first, so a change of table never leaves two listeners; a null table just
  // leaves none.
  subscriptions_.Clear();
  events_ = events;
  if (events_ != nullptr) {
    subscriptions_.Add(events_->onTriggerEnter.Subscribe(this, &CaughtMoment::OnTriggerEnter));
  }
}

void CaughtMoment::OnTriggerEnter(RuvoUtility::Entity* owner, engine::Collider* other) {
  // The first catch wins: later contacts neither restart the clock nor change the pair.
  if (catcher_ != nullptr) {
    return;
  }
  RuvoUtility::EntityComponent* enemy = CatcherOf(owner, other);
  if (enemy == nullptr || owner->transform == nullptr) {
    return;
  }
  character_ = owner->transform;
  catcher_ = enemy->transform();
  elapsed_ = 0;
  Celebrate(*character_, *catcher_);
}

void CaughtMoment::Celebrate(const engine::Transform& character, const engine::Transform& catcher) {
  hoppers_.clear();
  const engine::Vec3 at = character.position();
  for (const auto& object : gameObject()->scene().objects()) {
    auto* ec = object->GetComponent<RuvoUtility::EntityComponent>();
    RuvoUtility::Entity* entity = ec != nullptr ? ec->owner() : nullptr;
    // The catcher itself does not hop; it stays on the ground as one half of the framed pair.
    if (entity == nullptr || ec->transform() == &catcher ||
        !RuvoUtility::ECSDefinition::IsGroup(entity, Define::Group::EnemyGroup())) {
      continue;
    }
    auto* data = entity->GetComponent<EnemyComponent>();
    const engine::Vec3 p = ec->transform()->position();
    // Distance is measured on the ground plane, so height differences do not count. Enemies
    // already dropped or inactive are passed over.
    if ((data != nullptr && data->isDrop) || !object->activeInHierarchy() ||
        std::hypot(p.x - at.x, p.z - at.z) > sight) {
      continue;
    }
    // Within the capacity reserved at the start: no allocation at the catch.
    if (hoppers_.size() + 64 > hoppers_.capacity()) {
      break;
    }
    object->GetComponentsInChildren(hoppers_);
  }
}

void CaughtMoment::Update(float deltaTime) {
  // The table is compared each frame, so the first subscription and any later replacement both
  // happen here.
  RuvoUtility::GameEvent* current = RuvoUtility::Singleton::CurrentGameEvent();
  if (current != events_) {
    Listen(current);
  }
  if (catcher_ == nullptr) {
    return;
  }
  elapsed_ += deltaTime;
  const float hop = HopAt(elapsed_);
  for (engine::Renderer* renderer : hoppers_) {
    renderer->drawOffset = {0, hop, 0};
  }
  StepAside(elapsed_);
  PushIn(elapsed_);
}

void CaughtMoment::StepAside(float t) {
  // A duration of zero or less jumps straight to the full rise. With the defaults, t = 0.175 is
  // half the time and gives 260 * 0.875 = 227.5 units.
  const float rise = barRise * EaseOut(barSeconds > 0 ? t / barSeconds : 1);
  engine::RectTransform* pieces[] = {progress, special, pause};
  for (size_t i = 0; i < 3; ++i) {
    if (pieces[i] != nullptr) {
      pieces[i]->SetAnchoredPosition(barAt_[i] + engine::Vec2{0, rise});
    }
  }
}

void CaughtMoment::PushIn(float t) {
  engine::Camera* camera = engine::Camera::main();
  if (render_ == nullptr || camera == nullptr) {
    return;
  }
  if (PlayerSettings::Current().reducedMotion) {
    // Written every frame, so switching reduced motion on during the push takes the view back at
    // once.
    render_->viewDolly = {0, 0, 0};
    return;
  }
  const engine::Vec3 a = character_->position(), b = catcher_->position();
  const engine::Vec3 pair{(a.x + b.x) / 2, (a.y + b.y) / 2 + kLookHeight, (a.z + b.z) / 2};
  const engine::Vec3 eye = camera->transform()->position();
  const float share = pushShare * EaseOut(pushSeconds > 0 ? t / pushSeconds : 1);
  // Both positions are read afresh, so the push follows a moving pair; at the default share it
  // ends 45% of the way there.
  render_->viewDolly = (pair - eye) * share;
}

void CaughtMoment::OnDestroy() {
  subscriptions_.Clear();
  events_ = nullptr;
  // The next level starts with the eye where its camera is.
  if (render_ != nullptr) {
    render_->viewDolly = {0, 0, 0};
  }
}
