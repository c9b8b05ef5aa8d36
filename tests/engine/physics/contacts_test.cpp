/*
 * Checks which trigger and collision events the physics world reports, to whom and how often, as
 * objects walk, fall, are switched off or are destroyed. Objects passed to Log add what they
 * receive to the shared events_, which the tests compare whole or query with Count. Because that
 * log and the world persist across the cases of a loop, each case ends by destroying its objects,
 * running a frame and only then clearing the log.
 */
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using Events = std::vector<ContactEvent>;

// A trigger box on the player layer at the origin and a capsule on the enemy layer that walks
// through it along x, 0.1 per frame, from x = -3.
class TriggerTest : public PhysicsTest {
 protected:
  // Starts each case with the capsule well outside the trigger. Both objects are logged, so each
  // contact shows up once from either side.
  void Build(bool triggerHasBody, bool capsuleHasBody) {
    trigger = Box("Trigger", kPlayerLayer, {0, 0.5f, 0}, {1, 1, 1}, /*trigger=*/true);
    if (triggerHasBody) {
      Body(trigger, true);
    }
    capsule = Capsule("Capsule", kEnemyLayer, {-3, 0, 0});
    if (capsuleHasBody) {
      Body(capsule, true);
    }
    Log(trigger);
    Log(capsule);
  }
  // Moves the capsule to x, one frame per 0.1.
  void WalkTo(float x) {
    Vec3 p = capsule->transform().position();
    // The position is stepped in a local copy and rounding adds up, hence the tolerance. The
    // target must lie a whole number of 0.1 steps away: from 0 to 0.05 the loop would swing
    // between 0 and 0.1 forever.
    while (std::fabs(p.x - x) > 1e-4f) {
      p.x += p.x < x ? 0.1f : -0.1f;
      capsule->transform().SetPosition(p);
      Frames(1);
    }
  }

  GameObject* trigger = nullptr;
  GameObject* capsule = nullptr;
};

TEST_F(TriggerTest, ACapsuleWalkingThroughEntersOnceAndExitsOnce) {
  struct Case {
    const char* what;
    bool triggerHasBody, capsuleHasBody;
    bool ignoreLayers;
    bool reported;
  };
  // One body on either side is enough for a report, and a kinematic one will do. Two bodies still
  // report nothing when their layers ignore each other.
  const Case cases[] = {
      {"static trigger, kinematic capsule", false, true, false, true},
      {"kinematic trigger, kinematic capsule", true, true, false, true},
      {"kinematic trigger, static capsule", true, false, false, true},
      {"no body on either side", false, false, false, false},
      {"layers that ignore each other", true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.triggerHasBody, c.capsuleHasBody);
    world_->SetLayersCollide(kPlayerLayer, kEnemyLayer, !c.ignoreLayers);
    Frames(2);
    EXPECT_TRUE(events_.empty());

    // The shapes overlap while |x| < 0.5 + 0.3.
    WalkTo(-0.9f);
    EXPECT_TRUE(events_.empty());
    WalkTo(0);
    // A copy, because events_ keeps growing during the walk out. Comparing both lists in full also
    // catches an enter repeated while the capsule is inside.
    Events inside = events_;
    WalkTo(3);
    if (!c.reported) {
      EXPECT_TRUE(events_.empty());
    } else {
      EXPECT_EQ(inside, (Events{{"Trigger", "trigger enter", "Capsule"},
                                {"Capsule", "trigger enter", "Trigger"}}));
      EXPECT_EQ(events_, (Events{{"Trigger", "trigger enter", "Capsule"},
                                 {"Capsule", "trigger enter", "Trigger"},
                                 {"Trigger", "trigger exit", "Capsule"},
                                 {"Capsule", "trigger exit", "Trigger"}}));
    }
    scene().Destroy(trigger);
    scene().Destroy(capsule);
    Frames(1);
    // The layer setting belongs to the world, not to the destroyed objects, so it is restored for
    // the next case.
    world_->SetLayersCollide(kPlayerLayer, kEnemyLayer, true);
    events_.clear();
  }
}

// Kinematic parts a character carries (the cutter under the player) move with it and never meet
// it or each other; the same triggers as separate objects do. A thousand such parts once made
// half a million pairs a step.
TEST_F(PhysicsTest, KinematicBodiesOfOneAssemblyNeverMeet) {
  for (bool carried : {true, false}) {
    SCOPED_TRACE(carried ? "carried" : "separate");
    GameObject* holder = Box("Holder", kPlayerLayer, {0, 0.5f, 0}, {1, 1, 1}, /*trigger=*/true);
    Body(holder, true);
    Log(holder);
    std::vector<GameObject*> parts;
    for (const char* name : {"PartA", "PartB"}) {
      // Both parts sit at the same place, from x = -0.15 to 0.35, inside the holder's -0.5 to 0.5.
      // All three overlap from the start, so parenting alone decides whether events appear.
      GameObject* part = Box(name, kPlayerLayer, {0.1f, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, true);
      if (carried) {
        part->transform().SetParent(&holder->transform());
      }
      Body(part, true);
      Log(part);
      parts.push_back(part);
    }
    Frames(3);
    if (carried) {
      EXPECT_TRUE(events_.empty()) << events_.size() << " contacts within one assembly";
    } else {
      EXPECT_EQ(Count("Holder", "trigger enter", "PartA"), 1);
      EXPECT_EQ(Count("PartA", "trigger enter", "PartB"), 1);
    }
    scene().Destroy(holder);
    for (GameObject* part : parts) {
      // Carried parts are destroyed along with their parent; separate ones need their own call.
      if (!carried) {
        scene().Destroy(part);
      }
    }
    Frames(1);
    events_.clear();
  }
}

TEST_F(TriggerTest, LeavingTheWorldInsideATriggerReportsTheExitOnce) {
  struct Case {
    const char* what;
    void (*leave)(Scene&, GameObject* capsule);
    void (*back)(GameObject* capsule);  // nullptr when it cannot come back
  };
  // The lambdas capture nothing, which lets them convert to the plain function pointers in Case.
  const Case cases[] = {
      {"capsule deactivated", [](Scene&, GameObject* go) { go->SetActive(false); },
       [](GameObject* go) { go->SetActive(true); }},
      {"capsule collider disabled",
       [](Scene&, GameObject* go) { go->GetComponent<Collider>()->SetEnabled(false); },
       [](GameObject* go) { go->GetComponent<Collider>()->SetEnabled(true); }},
      {"capsule destroyed", [](Scene& scene, GameObject* go) { scene.Destroy(go); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(/*triggerHasBody=*/true, /*capsuleHasBody=*/true);
    WalkTo(0);
    ASSERT_EQ(Count("Trigger", "trigger enter", "Capsule"), 1);

    c.leave(scene(), capsule);
    Frames(1);  // a destroy takes effect at the end of the frame
    EXPECT_EQ(Count("Trigger", "trigger exit", "Capsule"), 1);
    // More frames must not report the same exit again.
    Frames(5);
    EXPECT_EQ(Count("Trigger", "trigger exit", "Capsule"), 1);
    // The capsule's own exit is checked only where the capsule still exists to receive it.
    if (c.back != nullptr) {
      EXPECT_EQ(Count("Capsule", "trigger exit", "Trigger"), 1);
      c.back(capsule);
      Frames(2);
      // Counts run over the whole case: one enter from the walk, one from coming back in the same
      // place without moving.
      EXPECT_EQ(Count("Trigger", "trigger enter", "Capsule"), 2);
      // Only needed in this branch, since the last case has already destroyed its capsule.
      scene().Destroy(capsule);
    }
    scene().Destroy(trigger);
    Frames(1);
    // The capsule may still have been inside the trigger at teardown, so the log is cleared after
    // that frame to keep any late events out of the next case.
    events_.clear();
  }
}

TEST_F(TriggerTest, DeactivatingTheTriggerItselfReportsToTheObjectInside) {
  Build(/*triggerHasBody=*/true, /*capsuleHasBody=*/true);
  WalkTo(0);
  trigger->SetActive(false);
  // No frame has run since SetActive, so the exit must be reported during the call itself.
  EXPECT_EQ(Count("Capsule", "trigger exit", "Trigger"), 1);
  Frames(3);
  EXPECT_EQ(Count("Capsule", "trigger exit", "Trigger"), 1);
  EXPECT_EQ(Count("Capsule", "trigger enter", "Trigger"), 1);
}

// A cutter held as a kinematic trigger that is let go above static ground.
class CutterTest : public PhysicsTest {
 protected:
  CutterTest() {
    // The ground's top is at y = 0 and its underside at -1. The cutter's lower face starts at 2 -
    // 0.1 = 1.9, so nothing touches during the two settling frames.
    ground = Box("Ground", 0, {0, -0.5f, 0}, {10, 1, 10});
    cutter = Box("Cutter", 0, {0, 2, 0}, {0.2f, 0.2f, 1}, /*trigger=*/true);
    rb = Body(cutter, true);
    Log(ground);
    Log(cutter);
    Frames(2);
  }
  GameObject* ground = nullptr;
  GameObject* cutter = nullptr;
  Rigidbody* rb = nullptr;
};

TEST_F(CutterTest, ACutterThatStopsBeingATriggerLandsAndCollides) {
  // Both switches happen before the next frame, so the cutter never falls as a trigger.
  cutter->GetComponent<BoxCollider>()->SetTrigger(false);
  rb->SetKinematic(false);
  Frames(90);
  // At rest the centre is half the cutter's 0.2 height above the ground.
  EXPECT_NEAR(cutter->transform().position().y, 0.1f, 0.02f);
  // The full comparison also shows that lying on the ground adds neither further enters nor a
  // brief exit.
  EXPECT_EQ(events_, (Events{{"Ground", "collision enter", "Cutter"},
                             {"Cutter", "collision enter", "Ground"}}));
  EXPECT_EQ(cutter->GetComponent<ContactLog>()->otherRigidbody, "");
  // Only the cutter was given a Rigidbody, so only the ground's log has one to name.
  EXPECT_EQ(ground->GetComponent<ContactLog>()->otherRigidbody, "Cutter");

  // Lifted by code it leaves the ground, then falls back onto it.
  cutter->transform().SetPosition({0, 2, 0});
  Frames(2);
  EXPECT_EQ(Count("Cutter", "collision exit", "Ground"), 1);
  EXPECT_EQ(Count("Ground", "collision exit", "Cutter"), 1);
  Frames(90);
  // The first landing is still in the log, so the second brings the count to 2.
  EXPECT_EQ(Count("Cutter", "collision enter", "Ground"), 2);
  EXPECT_NEAR(cutter->transform().position().y, 0.1f, 0.02f);
}

TEST_F(CutterTest, ACutterThatStaysATriggerFallsThroughTheGround) {
  rb->SetKinematic(false);
  Frames(90);
  // The cutter is clear of the ground's underside once its centre is below -1.1, so by here the
  // exits must have been reported as well.
  EXPECT_LT(cutter->transform().position().y, -2);
  EXPECT_EQ(events_, (Events{{"Ground", "trigger enter", "Cutter"},
                             {"Cutter", "trigger enter", "Ground"},
                             {"Ground", "trigger exit", "Cutter"},
                             {"Cutter", "trigger exit", "Ground"}}));
}

}  // namespace
}  // namespace engine::testing
