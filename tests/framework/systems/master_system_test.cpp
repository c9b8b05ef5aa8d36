/*
 * Tests how MasterSystem sorts the systems it is given into an update and a fixed-update pass,
 * takes in and drops systems while running, and tears itself down. Fake systems append their calls
 * to a trace owned by the fixture, so a test can compare order and delta times as strings. Make
 * builds a fake on that trace and Systems collects the fakes for the scheduler. Later changes
 * travel through the event channels of Singleton::instance, which SetUp has to put in place before
 * a scheduler subscribes.
 */
#include "framework/systems/master_system.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/ecs/entity.h"
#include "framework/ecs/entity_group.h"
#include "framework/ecs/entity_manager.h"
#include "framework/systems/haptics_system.h"
#include "framework/systems/singleton.h"
#include "tests/framework/systems/test_level.h"

namespace RuvoUtility {
namespace {

using Trace = std::vector<std::string>;

// Fake systems that write what is called on them into a shared trace.
struct Logged : IGameSystem {
  Logged(std::string n, Trace& t) : name(std::move(n)), trace(&t) {}
  void OnDestroy() override { trace->push_back(name + ".destroy"); }
  std::string name;
  Trace* trace;
};
struct FrameSystem : Logged, IUpdateSystem {
  using Logged::Logged;
  // Optional. Runs after the update has been logged, so a system that throws or adds another one
  // still leaves its own entry first.
  std::function<void()> duringUpdate;
  void OnUpdate(float dt) override {
    trace->push_back(name + ".update " + std::to_string(dt));
    if (duringUpdate) {
      duringUpdate();
    }
  }
};
struct StepSystem : Logged, IFixedUpdateSystem {
  using Logged::Logged;
  void OnFixedUpdate(float dt) override { trace->push_back(name + ".step " + std::to_string(dt)); }
};
struct BothSystem : Logged, IUpdateSystem, IFixedUpdateSystem {
  using Logged::Logged;
  void OnUpdate(float) override { trace->push_back(name + ".update"); }
  void OnFixedUpdate(float) override { trace->push_back(name + ".step"); }
};

struct MasterSystemTest : ::testing::Test {
  Trace trace;
  void SetUp() override { systems_test::StartLevel(); }
  // Looks the table up on each call, so after a second Singleton::Init it returns the new level's
  // channels.
  GameEvent& events() { return *Singleton::instance->gameEvent; }

  // Pushes the pointers one by one because a unique_ptr cannot be copied out of an initializer
  // list. The comma fold runs left to right, so argument order becomes scheduling order.
  template <class... S>
  std::vector<std::unique_ptr<IGameSystem>> Systems(std::unique_ptr<S>... s) {
    std::vector<std::unique_ptr<IGameSystem>> list;
    (list.push_back(std::move(s)), ...);
    return list;
  }
  template <class S>
  std::unique_ptr<S> Make(const char* name) {
    return std::make_unique<S>(name, trace);
  }
  Trace Run(MasterSystem& master) {
    trace.clear();
    master.OnUpdate(0.5f);
    master.OnFixedUpdate(0.25f);
    return trace;
  }
};

TEST_F(MasterSystemTest, SortsTheSystemsIntoThePhaseArraysInTheirOrder) {
  MasterSystem master(Systems(std::make_unique<HapticsSystem>(), Make<FrameSystem>("A"),
                              Make<StepSystem>("B"), Make<BothSystem>("C"),
                              Make<FrameSystem>("D")));
  EXPECT_EQ(master.systemCount, 5);
  EXPECT_EQ(master.updateSystemCount, 3);
  EXPECT_EQ(master.fixedUpdateSystemCount, 2);
  EXPECT_EQ(master.entityManager, Singleton::instance->entityManager.get());
  // The haptics system is scheduled but never driven.
  EXPECT_EQ(Run(master), (Trace{"A.update 0.500000", "C.update", "D.update 0.500000",
                                "B.step 0.250000", "C.step"}));
}

TEST_F(MasterSystemTest, WithoutPerStepSystemsAPhysicsStepCallsNothing) {
  MasterSystem master(Systems(Make<FrameSystem>("A")));
  master.OnFixedUpdate(0.02f);
  EXPECT_TRUE(trace.empty());
}

TEST_F(MasterSystemTest, AddedSystemRunsLastAndRemovingItRestoresTheOrder) {
  MasterSystem master(Systems(Make<FrameSystem>("A"), Make<StepSystem>("B")));
  // Lives on the stack, so the scheduler cannot own it. It is destroyed before master and
  // therefore has to be removed again by then.
  BothSystem extra("E", trace);
  events().onAddSystem.Invoke(&extra);
  EXPECT_EQ(master.systemCount, 3);
  EXPECT_EQ(master.systems.back(), &extra);
  EXPECT_EQ(Run(master), (Trace{"A.update 0.500000", "E.update", "B.step 0.250000", "E.step"}));

  events().onRemoveSystem.Invoke(&extra);
  EXPECT_EQ(master.systemCount, 2);
  EXPECT_EQ(master.updateSystemCount, 1);
  EXPECT_EQ(master.fixedUpdateSystemCount, 1);
  EXPECT_EQ(Run(master), (Trace{"A.update 0.500000", "B.step 0.250000"}));  // no OnDestroy
}

TEST_F(MasterSystemTest, SystemAddedDuringAPassRunsAtTheNextPositionsOfThatPass) {
  auto first = Make<FrameSystem>("A");
  // Declared before the scheduler so that it outlives it; it is still registered when the
  // scheduler is destroyed.
  FrameSystem late("L", trace);
  bool added = false;
  first->duringUpdate = [&] {
    if (!added) {
      added = true;
      events().onAddSystem.Invoke(&late);
    }
  };
  MasterSystem master(Systems(std::move(first), Make<FrameSystem>("B")));
  trace.clear();
  // A sits at index 0 and B at 1. L is appended at 2 while A runs, and the pass still reaches it
  // because its end is not fixed when it starts.
  master.OnUpdate(1.0f);
  EXPECT_EQ(trace, (Trace{"A.update 1.000000", "B.update 1.000000", "L.update 1.000000"}));
}

TEST_F(MasterSystemTest, FailingSystemEndsThatFramesPass) {
  auto failing = Make<FrameSystem>("A");
  failing->duringUpdate = [] { throw std::runtime_error("system failed"); };
  MasterSystem master(Systems(std::move(failing), Make<FrameSystem>("B")));
  trace.clear();
  EXPECT_THROW(master.OnUpdate(1.0f), std::runtime_error);
  EXPECT_EQ(trace, (Trace{"A.update 1.000000"}));
}

TEST_F(MasterSystemTest, EntityManagerHearsOfAnEntityBeforeAnyGroup) {
  // As in a level: the systems' groups subscribe in the systems' constructors, then the
  // scheduler is built. A probe subscribed between them sees who has been called before it.
  EntityGroup group(ECSDefinition::GetComponentBit<systems_test::MarkerRecord>());
  struct Probe {
    EntityGroup* group;
    std::vector<std::pair<int, int>> seen;  // (manager count, group count) at each call
    void Look(Entity*) {
      seen.emplace_back(
          Singleton::instance->entityManager->GetGroupNumbers<systems_test::MarkerGroup>(),
          group->grouCount());
    }
  } probe{&group, {}};
  events().onAddEntity.AddListener(&probe, &Probe::Look);
  events().onRemoveEntity.AddListener(&probe, &Probe::Look);
  MasterSystem master(Systems(Make<FrameSystem>("A")));

  systems_test::MarkerRecord marker;
  Entity entity;
  entity.AddComponent(&marker);
  events().onAddEntity.Invoke(&entity);
  events().onRemoveEntity.Invoke(&entity);
  // The calls ran in the reverse of subscription: first the manager, which joined last with the
  // scheduler, then the probe, then the group. On adding, the probe sees the manager at 1 and the
  // group still at 0; on removing, the manager is at 0 and the group still at 1.
  EXPECT_EQ(probe.seen, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}}));
  EXPECT_EQ(group.grouCount(), 0);
}

TEST_F(MasterSystemTest, DestructorStopsListeningThenDestroysEverySystemInOrder) {
  std::vector<int> listenersAtDestroy;
  struct Watcher : Logged {
    using Logged::Logged;
    // Has to be set before teardown, since OnDestroy writes through it and the inherited
    // constructor does not set it.
    std::vector<int>* counts;
    void OnDestroy() override {
      Logged::OnDestroy();
      GameEvent& e = *Singleton::instance->gameEvent;
      // Sums the four channels, so 0 means that all of them were released before the systems were
      // destroyed.
      counts->push_back(e.onAddSystem.count + e.onRemoveSystem.count + e.onAddEntity.count +
                        e.onRemoveEntity.count);
    }
  };
  auto watcher = Make<Watcher>("W");
  watcher->counts = &listenersAtDestroy;
  MasterSystem master(Systems(Make<FrameSystem>("A"), std::move(watcher), Make<StepSystem>("B")));
  trace.clear();
  master.Destructor();
  EXPECT_EQ(trace, (Trace{"A.destroy", "W.destroy", "B.destroy"}));
  EXPECT_EQ(listenersAtDestroy, (std::vector<int>{0}));
  EXPECT_TRUE(master.systems.empty());

  // Neither driving it nor announcing a system reaches anything any more.
  FrameSystem extra("E", trace);
  events().onAddSystem.Invoke(&extra);
  EXPECT_EQ(Run(master), Trace{});
  EXPECT_EQ(master.updateSystemCount, 0);
}

TEST_F(MasterSystemTest, DestroyingTheSchedulerLeavesNoListenerBehind) {
  {
    // The inner scope ends the scheduler's life with no explicit Destructor call, so the C++
    // destructor has to do the same teardown.
    MasterSystem master(Systems(std::make_unique<HapticsSystem>(), Make<FrameSystem>("A")));
    EXPECT_EQ(events().onVribrate.count, 1);
  }
  EXPECT_EQ(trace, (Trace{"A.destroy"}));
  GameEvent& e = events();
  EXPECT_EQ(e.onVribrate.count + e.onAddSystem.count + e.onRemoveSystem.count +
                e.onAddEntity.count + e.onRemoveEntity.count,
            0);
}

TEST_F(MasterSystemTest, SchedulerOutlivingItsTableIsDestroyedSafely) {
  auto master = std::make_unique<MasterSystem>(Systems(std::make_unique<HapticsSystem>()));
  Singleton::Init();  // the next level's table replaces the one the scheduler listens to
  master.reset();
  // events() reads the new table here, so 0 shows that the old scheduler's teardown left no
  // listener in it.
  EXPECT_EQ(events().onAddEntity.count, 0);
}

TEST_F(MasterSystemTest, HapticsSystemListensToVibrationRequestsAndKeepsListening) {
  HapticsSystem haptics;
  EXPECT_EQ(events().onVribrate.count, 1);
  events().onVribrate.Invoke(HapticsType::Success);
  haptics.OnDestroy();
  // OnDestroy leaves the subscription in place; in the scheduler test above it is gone once the
  // scheduler and the systems it owns are destroyed.
  EXPECT_EQ(events().onVribrate.count, 1);
}

}  // namespace
}  // namespace RuvoUtility
