/*
 * Builds a small playable level in code and drives one character system through it by hand, for
 * tests. The constructor registers the types, fills in the assets, adds the physics and animation
 * services, then wires objects and records together and turns the player's and the level's records
 * into entities. Build() makes the system from those entities and must come before Step() or
 * WalkTo(). Touches go through the shared event channels, Step() advances the system alone, and
 * Frames() advances the engine. Outlines raised on onGenerateHole collect in holeLog.
 */
#include "character_world.h"

#include "engine/core/log.h"
#include "engine/physics/capsule_collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "framework/ecs/entity_component.h"
#include "framework/ecs/trigger_component.h"
#include "framework/systems/singleton.h"
#include "game/components/character_component.h"
#include "game/components/enemy_component.h"
#include "game/components/line_component.h"
#include "game/definitions/define.h"
#include "game/game_types.h"

namespace character_test {

using engine::GameObject;
using engine::Vec3;
using RuvoUtility::EntityComponent;

namespace {

// Makes the registry's type list known before the channel table and registry are set up.
int InitLevel() {
  RegisterGameTypes();
  RuvoUtility::Singleton::Init();
  return 0;
}

// The entity component owns the record. The returned pointer stays good while more records are
// added, because only the owning pointers move when the list grows.
template <class T>
T* AddRecord(EntityComponent& ec) {
  auto record = std::make_unique<T>();
  T* raw = record.get();
  ec.components.push_back(std::move(record));
  return raw;
}

// `position` is an offset from the parent bone, so heights add up down the chain: 1 for the root
// plus 0.4 puts the shoulder at 1.4, and two steps of -0.3 put the hand at 0.8.
void Bone(engine::Rig& rig, std::string name, std::string parent, Vec3 position) {
  auto bone = std::make_unique<engine::RigBone>();
  bone->name = std::move(name);
  bone->parent = std::move(parent);
  bone->position = position;
  rig.bones.push_back(std::move(bone));
}

// The state keeps the clip's address, so the clip has to outlive the controller's use of it.
void State(engine::AnimatorController& controller, const char* name, engine::AnimationClip& clip) {
  auto state = std::make_unique<engine::AnimatorState>();
  state->name = name;
  state->clip = &clip;
  controller.states.push_back(std::move(state));
}

}  // namespace

// The callback holds this object's address, so a counter must stay where it was made; copying is
// deleted. `crosses` is declared before `sink` and is therefore already 0 when the callback is
// registered. The text has to equal "Cross" in full: a longer line that contains the word is not
// counted.
CrossLog::CrossLog()
    : sink(engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Info && text == "Cross") {
          ++crosses;
        }
      })) {}

// Without this the log would keep calling into a destroyed counter.
CrossLog::~CrossLog() {
  engine::Log::RemoveSink(sink);
}

CharacterWorld::CharacterWorld() {
  static_cast<void>(InitLevel());

  // A body with two arms hanging from shoulders 1.4 above the feet, each 0.6 long.
  rig.assetPath = "test/character_rig";
  Bone(rig, "Root", "", {0, 1, 0});
  Bone(rig, "LeftUpperArm", "Root", {-0.2f, 0.4f, 0});
  Bone(rig, "LeftLowerArm", "LeftUpperArm", {0, -0.3f, 0});
  Bone(rig, "LeftHand", "LeftLowerArm", {0, -0.3f, 0});
  Bone(rig, "RightUpperArm", "Root", {0.2f, 0.4f, 0});
  Bone(rig, "RightLowerArm", "RightUpperArm", {0, -0.3f, 0});
  Bone(rig, "RightHand", "RightLowerArm", {0, -0.3f, 0});
  rig.leftUpperArm = "LeftUpperArm";
  rig.leftLowerArm = "LeftLowerArm";
  rig.leftHand = "LeftHand";
  rig.rightUpperArm = "RightUpperArm";
  rig.rightLowerArm = "RightLowerArm";
  rig.rightHand = "RightHand";
  still.assetPath = "test/still";
  controller.assetPath = "test/character_controller";
  controller.rig = &rig;
  controller.defaultState = Define::Animation::Idle;
  for (const char* name :
       {Define::Animation::Idle, Define::Animation::Run, Define::Animation::Death}) {
    State(controller, name, still);
  }

  lineMat.assetPath = "test/line";
  specialLineMat.assetPath = "test/special_line";
  cutterMat.assetPath = "test/cutter";
  cutterMat.SetFloat("_Range", 3);  // the system starts the gauge display at 0
  settings.assetPath = "test/settings";
  settings.lineMat = &lineMat;
  settings.specialLineMat = &specialLineMat;
  settings.playerMoveSpeed = 3;
  settings.rotateSpeed = 10;
  settings.lineMaxLen = 12;

  // The services go in before any collider or animator is added to the scene. The runtime owns the
  // physics world; `physics` only points at it.
  physics = &runtime.AddService(std::make_unique<engine::PhysicsWorld>());
  animation = &engine::AnimationSystem::Install(runtime);
  engine::Scene& scene = runtime.activeScene();

  level = scene.CreateObject("Level");
  start = scene.CreateObject("PlayerStart", &level->transform());
  auto* levelEc = level->AddComponent<EntityComponent>();
  levelRecord = AddRecord<LevelComponent>(*levelEc);
  levelRecord->playerStart = &start->transform();

  // Fields are set while the objects are inactive, as content loading does before Awake.
  player = scene.CreateObject("Player");
  player->layer = Define::Layer::Player;
  player->SetActive(false);
  cutter = scene.CreateObject("Cutter", &player->transform());
  cutter->transform().SetLocalPosition({0.3f, 0.9f, 0.4f});
  leftAnchor = scene.CreateObject("LeftHandAnchor", &player->transform());
  // The left shoulder rests at (-0.2, 1.4, 0), so this anchor is 0.4 below it and 0.3 ahead, 0.5
  // away in a straight line. The arm is 0.6 long, so the hand can reach it with the elbow bent.
  // The right side mirrors this.
  leftAnchor->transform().SetLocalPosition({-0.2f, 1.0f, 0.3f});
  rightAnchor = scene.CreateObject("RightHandAnchor", &player->transform());
  rightAnchor->transform().SetLocalPosition({0.2f, 1.0f, 0.3f});

  animator = player->AddComponent<engine::Animator>();
  animator->controller = &controller;
  line = player->AddComponent<engine::LineRenderer>();
  effect = player->AddComponent<engine::ParticleSystem>();
  player->AddComponent<engine::Rigidbody>()->isKinematic = true;
  auto* capsule = player->AddComponent<engine::CapsuleCollider>();
  capsule->radius = 0.4f;
  capsule->height = 1.8f;
  // Half of the height, so the capsule stands on the player's origin and spans 0 to 1.8.
  capsule->center = {0, 0.9f, 0};
  capsule->isTrigger = true;
  ik = player->AddComponent<IKComponent>();
  ik->leftHandAnchor = &leftAnchor->transform();
  ik->rightHandAnchor = &rightAnchor->transform();
  auto* trigger = player->AddComponent<RuvoUtility::TriggerComponent>();

  cutterAnimator = cutter->AddComponent<engine::Animator>();
  cutterBox = cutter->AddComponent<engine::BoxCollider>();
  cutterBox->size = {0.1f, 0.1f, 0.6f};
  cutterBox->isTrigger = true;
  cutterBody = cutter->AddComponent<engine::Rigidbody>();
  cutterBody->isKinematic = true;
  auto* cutterEc = cutter->AddComponent<EntityComponent>();
  cutterRecord = AddRecord<CutterComponent>(*cutterEc);
  cutterRecord->animator = cutterAnimator;
  cutterRecord->boxCollider = cutterBox;
  cutterRecord->rb = cutterBody;

  auto* playerEc = player->AddComponent<EntityComponent>();
  AddRecord<CharacterComponent>(*playerEc)->animator = animator;
  AddRecord<LineComponent>(*playerEc)->lineRenderer = line;
  playerRecord = AddRecord<PlayerComponent>(*playerEc);
  playerRecord->cutterMat = &cutterMat;
  playerRecord->specialCutEff = effect;
  playerRecord->cutterEc = cutterEc;
  // The player object already owns these two behaviours, so they are listed by pointer instead of
  // being pushed as owned records. PlayerGroup() asks for their bits too.
  playerEc->monoBehaviorComponents = {ik, trigger};
  player->SetActive(true);

  // Entities are taken only now, when the records and links above are in place.
  playerEntity = playerEc->ToEntity();
  levelEntity = levelEc->ToEntity();
  events().onGenerateHole.AddListener(&holeLog, &HoleLog::OnGenerateHole);
}

// Members go in reverse order of declaration: the system first, the runtime with its scene later,
// the assets last.
CharacterWorld::~CharacterWorld() = default;

// A second call constructs the new system before the old one is destroyed, so both exist for a
// moment. The returned reference is good until the next Build() or the end of the world.
CharacterControllSystem& CharacterWorld::Build() {
  system = std::make_unique<CharacterControllSystem>(playerEntity, settings, levelEntity);
  return *system;
}

RuvoUtility::GameEvent& CharacterWorld::events() const {
  return *RuvoUtility::Singleton::instance->gameEvent;
}

// onGenerateHole is not in the list, although the world's own holeLog listens there.
std::vector<int> CharacterWorld::ListenerCounts() const {
  RuvoUtility::GameEvent& e = events();
  return {e.onOneTouchBegin.count, e.onOneTouchMove.count, e.onOneTouchEnded.count,
          e.onAnimatorIK.count,    e.onTriggerEnter.count, e.onGameCleared.count,
          e.onDroppedSuccess.count};
}

void CharacterWorld::Begin(Vec3 touch) {
  events().onOneTouchBegin.Invoke(touch);
}

void CharacterWorld::Move(Vec3 touch) {
  events().onOneTouchMove.Invoke(touch);
}

void CharacterWorld::End(Vec3 touch) {
  events().onOneTouchEnded.Invoke(touch);
}

// Uses `system` directly, so Build() must have run. No engine frame runs here.
void CharacterWorld::Step(float deltaTime) {
  system->OnUpdate(deltaTime);
}

void CharacterWorld::WalkTo(Vec3 target) {
  // The move comes first so that the update already sees the new position.
  player->transform().SetPosition(target);
  Step();
}

void CharacterWorld::Frames(int count) {
  for (int i = 0; i < count; ++i) {
    runtime.RunFrame(kFrame);
  }
}

GameObject* CharacterWorld::Box(const std::string& name, int layer, Vec3 center, Vec3 size) {
  GameObject* box = runtime.activeScene().CreateObject(name);
  box->layer = layer;
  // Inactive until the position and size are set, so the collider goes live with its final shape.
  box->SetActive(false);
  box->transform().SetPosition(center);
  box->AddComponent<engine::BoxCollider>()->size = size;
  box->SetActive(true);
  return box;
}

GameObject* CharacterWorld::Enemy(Vec3 at) {
  GameObject* enemy = runtime.activeScene().CreateObject("Enemy");
  enemy->layer = Define::Layer::Enemy;
  enemy->SetActive(false);
  enemy->transform().SetPosition(at);
  auto* capsule = enemy->AddComponent<engine::CapsuleCollider>();
  capsule->radius = 0.4f;
  capsule->height = 1.8f;
  capsule->center = {0, 0.9f, 0};
  enemy->AddComponent<engine::Rigidbody>()->isKinematic = true;
  auto* ec = enemy->AddComponent<EntityComponent>();
  // Both records keep their default fields: unlike the player's, they get no links to an animator
  // or a body here.
  AddRecord<CharacterComponent>(*ec);
  AddRecord<EnemyComponent>(*ec);
  enemy->SetActive(true);
  return enemy;
}

Vec3 CharacterWorld::position() const {
  return player->transform().position();
}

Vec3 CharacterWorld::forward() const {
  return player->transform().forward();
}

}  // namespace character_test
