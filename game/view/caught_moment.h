#pragma once

#include <vector>

#include "engine/core/subscription.h"
#include "engine/core/vec.h"
#include "engine/scene/component.h"
#include "engine/scene/reflected.h"

namespace engine {
class Collider;
class Renderer;
class RectTransform;
class RenderWorld;
class Transform;
}  // namespace engine
namespace RuvoUtility {
class Entity;
class GameEvent;
}  // namespace RuvoUtility

// The two seconds between being caught and the failure screen, made a moment instead of a
// freeze: the drawn view pushes in on the character and the enemy that caught it, the enemies
// near enough to see it hop for joy, and the top bar slides up out of the way. All of it is
// picture only (the renderer's eye, renderers' draw offsets, the bar's place on its canvas); the
// camera, the bodies and the rules are untouched. It sits on an object active from the scene's
// start (the screens' root) and listens to the level's channel table.
class CaughtMoment : public engine::Component {
 public:
  LT_REFLECT_DECLARE()

  // The top bar's pieces that step aside.
  engine::RectTransform* progress = nullptr;
  engine::RectTransform* special = nullptr;
  engine::RectTransform* pause = nullptr;
  float barRise = 260;       // canvas units the bar slides up
  float barSeconds = 0.35f;  // ... in this long
  float pushShare = 0.45f;   // share of the way from the eye to the pair the view moves in
  float pushSeconds = 1.2f;  // ... in this long (none with reduced motion)
  float sight = 5;           // world units: enemies this close to the character celebrate
  float hopHeight = 0.4f;    // world units
  float hopSeconds = 0.45f;  // one hop

  void Start() override;
  void Update(float deltaTime) override;
  void OnDestroy() override;

  // Eases 0..1 over 0..1, quick at first and settling (cubic ease-out).
  static float EaseOut(float t);
  // The height of a hop `t` seconds into the celebration: bounces from the ground every
  // `hopSeconds`, never below it.
  float HopAt(float t) const;
  bool caught() const { return catcher_ != nullptr; }

 private:
  void Listen(RuvoUtility::GameEvent* events);
  void OnTriggerEnter(RuvoUtility::Entity* owner, engine::Collider* other);
  void Celebrate(const engine::Transform& character, const engine::Transform& catcher);
  void StepAside(float t);
  void PushIn(float t);

  RuvoUtility::GameEvent* events_ = nullptr;  // not owned
  engine::SubscriptionList subscriptions_;
  engine::RenderWorld* render_ = nullptr;  // null without a renderer
  engine::Transform* character_ = nullptr;
  engine::Transform* catcher_ = nullptr;
  float elapsed_ = 0;
  std::vector<engine::Renderer*> hoppers_;  // capacity kept
  std::vector<engine::Vec2> barAt_;         // the pieces' authored places
};
