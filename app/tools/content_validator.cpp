#include "app/tools/content_validator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "engine/content/content_error.h"
#include "engine/content/content_store.h"
#include "engine/content/json_text.h"
#include "engine/core/log.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/scene/content_origin.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "framework/ecs/entity_component.h"
#include "game/components/character_component.h"
#include "game/components/enemy_component.h"
#include "game/components/enemy_kind.h"
#include "game/components/enemy_spawn.h"
#include "game/components/field_component.h"
#include "game/components/level_component.h"
#include "game/definitions/define.h"
#include "game/definitions/game_settings.h"
#include "game/feedback/sound_bank.h"
#include "game/main/game_main.h"

namespace app::tools {
namespace {

using engine::GameObject;
using engine::Vec3;
using Json = nlohmann::json;

constexpr const char* kSceneName = "MainScene";
constexpr const char* kSceneFile = "scenes/MainScene.json";
// How far a spawn point may lie from the nearest walkable point and still count as on the mesh:
// a little more than the mesh's own rounding to its voxels, world units.
constexpr float kOnMeshTolerance = 0.15f;
// Overlaps smaller than this are boxes that only touch, world units.
constexpr float kTouching = 0.001f;

std::string Format(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

std::string Point(Vec3 p) {
  return "(" + Format(p.x) + ", " + Format(p.z) + ")";
}

std::string Key(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

std::string Index(const std::string& path, size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

// A box's footprint on the ground plane, world units.
struct Footprint {
  float minX, minZ, maxX, maxZ;
  const GameObject* owner;

  static Footprint Of(const engine::BoxCollider& box) {
    const engine::Transform& t = box.gameObject()->transform();
    Footprint f{1e30f, 1e30f, -1e30f, -1e30f, box.gameObject()};
    for (int corner = 0; corner < 8; ++corner) {
      Vec3 local = box.center + Vec3{(corner & 1 ? 0.5f : -0.5f) * box.size.x,
                                     (corner & 2 ? 0.5f : -0.5f) * box.size.y,
                                     (corner & 4 ? 0.5f : -0.5f) * box.size.z};
      Vec3 world = t.TransformPoint(local);
      f.minX = std::min(f.minX, world.x);
      f.maxX = std::max(f.maxX, world.x);
      f.minZ = std::min(f.minZ, world.z);
      f.maxZ = std::max(f.maxZ, world.z);
    }
    return f;
  }

  // Ground-plane distance from `p`; 0 inside.
  float Distance(Vec3 p) const {
    float dx = std::max({minX - p.x, 0.0f, p.x - maxX});
    float dz = std::max({minZ - p.z, 0.0f, p.z - maxZ});
    return std::sqrt(dx * dx + dz * dz);
  }
  bool Contains(Vec3 p) const { return p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ; }
  bool Overlaps(const Footprint& o) const {
    return std::min(maxX, o.maxX) - std::max(minX, o.minX) > kTouching &&
           std::min(maxZ, o.maxZ) - std::max(minZ, o.minZ) > kTouching;
  }
};

// Where each object of an instantiated template was written in its file: the template's JSON
// walked beside the copy, whose hierarchy has the same order (a prefab copy's own children come
// first, then the ones the file adds).
class ObjectPaths {
 public:
  ObjectPaths(engine::ContentStore& store, const Json& root, const GameObject& copy)
      : store_(store) {
    Walk(root, "root", copy);
  }

  std::string Of(const GameObject& go) const {
    auto it = paths_.find(&go);
    return it == paths_.end() ? "root" : it->second;
  }

 private:
  void Walk(const Json& j, const std::string& path, const GameObject& go) {
    paths_[&go] = path;
    int offset = 0;
    if (auto instance = j.find("instance"); instance != j.end()) {
      offset = store_.LoadPrefab(instance->get<std::string>())->transform().childCount();
    }
    auto children = j.find("children");
    if (children == j.end()) {
      return;
    }
    const engine::Transform& t = go.transform();
    for (size_t i = 0; i < children->size(); ++i) {
      const int index = offset + static_cast<int>(i);
      if (index < t.childCount()) {
        Walk((*children)[i], Index(Key(path, "children"), i), *t.GetChild(index)->gameObject());
      }
    }
  }

  engine::ContentStore& store_;
  std::unordered_map<const GameObject*, std::string> paths_;
};

std::string Describe(const GameObject& go) {
  return "'" + go.name + "'";
}

// Collects the error lines the engine logs while it lives (the navigation mesh builder's).
class ErrorCapture {
 public:
  ErrorCapture() {
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Error) {
        if (!text_.empty()) {
          text_ += "; ";
        }
        text_ += text;
      }
    });
  }
  ~ErrorCapture() { engine::Log::RemoveSink(sink_); }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;
  const std::string& text() const { return text_; }

 private:
  int sink_;
  std::string text_;
};

float RadiusOf(const GameObject* go, float fallback) {
  if (go == nullptr) {
    return fallback;
  }
  if (auto* capsule = go->GetComponentInChildren<engine::CapsuleCollider>()) {
    return capsule->radius;
  }
  if (auto* sphere = go->GetComponentInChildren<engine::SphereCollider>()) {
    return sphere->radius;
  }
  if (auto* agent = go->GetComponentInChildren<engine::NavMeshAgent>()) {
    return agent->radius;
  }
  return fallback;
}

template <class T>
T* FindRecord(const RuvoUtility::EntityComponent& ec) {
  for (const auto& record : ec.components) {
    if (auto* found = dynamic_cast<T*>(record.get())) {
      return found;
    }
  }
  return nullptr;
}

// The JSON path of the first record of `typeName` in the root's first EntityComponent.
std::string RecordPath(const Json& root, const std::string& typeName) {
  auto components = root.find("components");
  if (components == root.end()) {
    return "root";
  }
  for (size_t i = 0; i < components->size(); ++i) {
    const Json& c = (*components)[i];
    if (c.value("type", "") != "EntityComponent") {
      continue;
    }
    const std::string ecPath = Index("root.components", i);
    auto records = c.find("components");
    if (records != c.end()) {
      for (size_t k = 0; k < records->size(); ++k) {
        if ((*records)[k].value("type", "") == typeName) {
          return Index(Key(ecPath, "components"), k);
        }
      }
    }
    return ecPath;
  }
  return "root";
}

class Validator {
 public:
  static constexpr int kCheckSampleRate = 8000;

  explicit Validator(const std::filesystem::path& root) : root_(root), store_(root) {
    runtime_.SetContentSource(&store_);
    nav_ = &engine::NavigationWorld::Install(runtime_);
  }

  ValidationReport Run() {
    std::unique_ptr<engine::Scene> scene;
    if (!Guard([&] { scene = store_.LoadScene(kSceneName); })) {
      return std::move(report_);
    }
    // The fade canvases are loaded by path when the game starts.
    for (const char* resource : {"CustomCanvasFade", "CanvasFade"}) {
      Guard([&] { store_.LoadResource(resource); });
    }
    // The sound effects are read and made when the game starts; a low rate checks them cheaply.
    Guard([&] { SoundBank sounds(store_, kCheckSampleRate); });
    GameMain* main = nullptr;
    for (const auto& go : scene->objects()) {
      if ((main = go->GetComponent<GameMain>()) != nullptr) {
        break;
      }
    }
    if (main == nullptr) {
      Add(kSceneFile, "objects", "no object carries a GameMain, so no level can be placed");
      return std::move(report_);
    }
    characterRadius_ =
        RadiusOf(main->playerCharaEc ? main->playerCharaEc->gameObject() : nullptr, 0.4f);
    const GameSettings* settings = main->gameSettings;
    enemyRadius_ =
        RadiusOf(settings && settings->enemyEc ? settings->enemyEc->gameObject() : nullptr, 0.4f);

    std::vector<std::string> prefabs;
    const std::string listPath = LevelListPath(prefabs);
    if (main->levels.empty()) {
      Add(kSceneFile, listPath, "GameMain lists no level template");
    }
    for (size_t i = 0; i < main->levels.size(); ++i) {
      const std::string entryPath = Index(listPath, i);
      if (main->levels[i] == nullptr || i >= prefabs.size() || prefabs[i].empty()) {
        Add(kSceneFile, entryPath,
            "expected a level template {\"prefab\": \"levels/levelN\", ...}");
        continue;
      }
      Guard([&] { CheckLevel(*main->levels[i], prefabs[i]); });
    }
    return std::move(report_);
  }

 private:
  void Add(std::string file, std::string path, std::string what) {
    report_.problems.push_back({std::move(file), std::move(path), std::move(what)});
  }

  // Runs `step`; a file the loader rejects becomes one problem. False when it threw.
  template <class F>
  bool Guard(F&& step) {
    try {
      step();
      return true;
    } catch (const engine::ContentError& e) {
      Add(e.file(), e.jsonPath(), e.problem());
      return false;
    }
  }

  // The JSON path of GameMain's "levels" list and the prefab each entry names.
  std::string LevelListPath(std::vector<std::string>& prefabs) const {
    Json scene = engine::ReadContentJson(root_ / kSceneFile, kSceneFile);
    const Json& objects = scene["objects"];
    for (size_t i = 0; i < objects.size(); ++i) {
      auto components = objects[i].find("components");
      if (components == objects[i].end()) {
        continue;
      }
      for (size_t k = 0; k < components->size(); ++k) {
        const Json& c = (*components)[k];
        if (c.value("type", "") != "GameMain") {
          continue;
        }
        const std::string path = Index(Key(Index("objects", i), "components"), k);
        if (auto levels = c.find("levels"); levels != c.end()) {
          for (const Json& entry : *levels) {
            prefabs.push_back(entry.is_object() ? entry.value("prefab", "") : "");
          }
        }
        return Key(path, "levels");
      }
    }
    return "objects";
  }

  void CheckLevel(RuvoUtility::EntityComponent& authored, const std::string& prefab) {
    const std::string file = "prefabs/" + prefab + ".json";
    const Json json = engine::ReadContentJson(root_ / file, file)["root"];
    const std::string levelPath = RecordPath(json, "LevelComponent");
    const std::string fieldPath = RecordPath(json, "FieldComponent");
    ++report_.levelsChecked;

    engine::Scene scratch("ContentCheck");
    GameObject* copy = scratch.Instantiate(*authored.gameObject());
    ObjectPaths paths(store_, json, *copy);
    auto* ec = copy->GetComponent<RuvoUtility::EntityComponent>();
    LevelComponent* level = ec ? FindRecord<LevelComponent>(*ec) : nullptr;
    FieldComponent* field = ec ? FindRecord<FieldComponent>(*ec) : nullptr;
    if (level == nullptr) {
      Add(file, levelPath, "the level's EntityComponent carries no LevelComponent record");
      return;
    }
    if (auto [it, fresh] = numbers_.emplace(level->level, file); !fresh) {
      Add(file, Key(levelPath, "level"),
          "level number " + std::to_string(level->level) + " is also carried by " + it->second +
              " (only one of them can be played)");
    }
    bool complete = true;
    for (auto [name, target] :
         {std::pair<const char*, const void*>{"playerStart", level->playerStart},
          {"enemiesParent", level->enemiesParent},
          {"ObstacleParent", level->ObstacleParent}}) {
      if (target == nullptr) {
        Add(file, Key(levelPath, name), "missing reference: the level rules need it");
        complete = false;
      }
    }
    if (field == nullptr || field->navMeshSurface == nullptr) {
      Add(file, field == nullptr ? fieldPath : Key(fieldPath, "navMeshSurface"),
          "missing reference: the level needs a FieldComponent pointing at its NavMeshSurface");
      complete = false;
    }
    if (!complete) {
      return;
    }

    // Walls: the boxes on the layer that stops the character, other than the obstacles.
    std::vector<Footprint> walls;
    std::vector<Footprint> obstacles;
    std::vector<engine::BoxCollider*> boxes;
    copy->GetComponentsInChildren(boxes);
    const engine::Transform* obstacleParent = level->ObstacleParent;
    for (engine::BoxCollider* box : boxes) {
      const GameObject* go = box->gameObject();
      if (go->layer != Define::Layer::Obstacle || box->isTrigger) {
        continue;
      }
      bool isObstacle = false;
      for (const engine::Transform* t = &go->transform(); t != nullptr; t = t->parent()) {
        isObstacle = isObstacle || t->parent() == obstacleParent;
      }
      if (!isObstacle) {
        walls.push_back(Footprint::Of(*box));
      }
    }
    for (int i = 0; i < obstacleParent->childCount(); ++i) {
      const GameObject& obstacle = *obstacleParent->GetChild(i)->gameObject();
      std::vector<engine::BoxCollider*> own;
      obstacle.GetComponentsInChildren(own);
      for (engine::BoxCollider* box : own) {
        Footprint f = Footprint::Of(*box);
        f.owner = &obstacle;
        for (const Footprint& other : obstacles) {
          if (f.Overlaps(other)) {
            Add(file, paths.Of(obstacle),
                "obstacle " + Describe(obstacle) + " overlaps obstacle " + Describe(*other.owner));
          }
        }
        obstacles.push_back(f);
        ++report_.obstaclesChecked;
      }
    }

    const Vec3 start = level->playerStart->position();
    const std::string startPath = paths.Of(*level->playerStart->gameObject());
    auto checkClear = [&](const std::vector<Footprint>& solids, const char* kind) {
      for (const Footprint& solid : solids) {
        const float d = solid.Distance(start);
        if (d < characterRadius_ - kTouching) {
          Add(file, startPath,
              std::string("the player start ") + Point(start) +
                  (d == 0
                       ? std::string(" stands inside ") + kind + " " + Describe(*solid.owner)
                       : " is " + Format(d) + " units from " + kind + " " + Describe(*solid.owner) +
                             ", closer than the character's radius " + Format(characterRadius_)));
        }
      }
    };
    checkClear(walls, "wall");
    checkClear(obstacles, "obstacle");

    ErrorCapture errors;
    engine::NavMeshSurface& surface = *field->navMeshSurface;
    if (!surface.BuildNavMesh()) {
      Add(file, paths.Of(*surface.gameObject()),
          "the navigation mesh could not be built: " + errors.text());
      return;
    }
    CheckSpawns(file, paths, *level, walls, obstacles, start);
    surface.OnDisable();  // the scratch copy goes; the world must not keep its mesh
  }

  // The kind a spawn point names: an enemy template whose kind's sound, if any, is a file of the
  // content. Returns the radius of the enemy it spawns.
  float CheckKind(const GameObject& spawn) {
    const auto* named = spawn.GetComponent<EnemySpawn>();
    if (named == nullptr || named->enemy == nullptr) {
      return enemyRadius_;
    }
    const engine::ContentPlace field = engine::FieldPlace(*named, "enemy");
    bool character = false, enemy = false;
    const EnemyKind* kind = nullptr;
    for (const auto& record : named->enemy->components) {
      character = character || dynamic_cast<const CharacterComponent*>(record.get()) != nullptr;
      enemy = enemy || dynamic_cast<const EnemyComponent*>(record.get()) != nullptr;
      kind = kind != nullptr ? kind : dynamic_cast<const EnemyKind*>(record.get());
    }
    if (!character || !enemy) {
      Add(field.file, field.jsonPath,
          "expected an enemy template (an EntityComponent with a CharacterComponent and an "
          "EnemyComponent), got " +
              engine::FieldPlace(*named->enemy).Text());
    }
    if (kind != nullptr && !kind->sound.empty() &&
        !std::filesystem::exists(root_ / "assets" / (kind->sound + ".json"))) {
      Add(engine::FieldPlace(*named->enemy).file, "EnemyKind.sound",
          "expected a SoundEffect asset, got \"" + kind->sound + "\", which is no file of assets/");
    }
    return RadiusOf(named->enemy->gameObject(), enemyRadius_);
  }

  void CheckSpawns(const std::string& file, const ObjectPaths& paths, const LevelComponent& level,
                   const std::vector<Footprint>& walls, const std::vector<Footprint>& obstacles,
                   Vec3 start) {
    Footprint area{1e30f, 1e30f, -1e30f, -1e30f, nullptr};
    for (const Footprint& wall : walls) {
      area.minX = std::min(area.minX, wall.minX);
      area.minZ = std::min(area.minZ, wall.minZ);
      area.maxX = std::max(area.maxX, wall.maxX);
      area.maxZ = std::max(area.maxZ, wall.maxZ);
    }
    std::vector<std::tuple<Vec3, const GameObject*, float>> placed;
    const engine::Transform& parent = *level.enemiesParent;
    for (int i = 0; i < parent.childCount(); ++i) {
      const GameObject& spawn = *parent.GetChild(i)->gameObject();
      const Vec3 p = spawn.transform().position();
      const std::string path = paths.Of(spawn);
      const std::string what = "spawn point " + Describe(spawn) + " at " + Point(p);
      ++report_.spawnsChecked;
      const float radius = CheckKind(spawn);
      for (const auto& [q, other, otherRadius] : placed) {
        const float d = std::hypot(p.x - q.x, p.z - q.z);
        if (d < radius + otherRadius - kTouching) {
          Add(file, path,
              what + " is " + Format(d) + " units from spawn point " + Describe(*other) +
                  ": two enemies need " + Format(radius + otherRadius));
        }
      }
      placed.emplace_back(p, &spawn, radius);
      for (const Footprint& obstacle : obstacles) {
        if (obstacle.Distance(p) < radius - kTouching) {
          Add(file, path, what + " overlaps obstacle " + Describe(*obstacle.owner));
        }
      }
      bool blocked = false;
      for (const Footprint& wall : walls) {
        if (wall.Contains(p)) {
          Add(file, path, what + " stands inside wall " + Describe(*wall.owner));
          blocked = true;
        }
      }
      if (!walls.empty() && !area.Contains(p)) {
        Add(file, path, what + " lies outside the level's walls");
        blocked = true;
      }
      if (blocked) {
        continue;
      }
      Vec3 onMesh;
      if (!nav_->NearestPoint(p, onMesh)) {
        Add(file, path, what + " is off the navigation mesh (nothing walkable near it)");
        continue;
      }
      const float off = std::hypot(onMesh.x - p.x, onMesh.z - p.z);
      if (off > kOnMeshTolerance || std::fabs(onMesh.y - p.y) > 0.5f) {
        Add(file, path,
            what + " is off the navigation mesh: the nearest walkable point " + Point(onMesh) +
                " is " + Format(off) + " units away");
        continue;
      }
      if (nav_->PathLength(p, start) < 0) {
        Add(file, path,
            what + " has no path on the navigation mesh to the player start " + Point(start) +
                ": its enemy is walled in and can never reach the character");
      }
    }
  }

  std::filesystem::path root_;
  engine::ContentStore store_;
  engine::Runtime runtime_;
  engine::NavigationWorld* nav_ = nullptr;
  ValidationReport report_;
  std::map<int, std::string> numbers_;  // level number -> the file that carries it first
  float characterRadius_ = 0.4f;
  float enemyRadius_ = 0.4f;
};

}  // namespace

std::string ContentProblem::Line() const {
  if (jsonPath.empty()) {
    return file + ": " + what;
  }
  return file + ": " + jsonPath + ": " + what;
}

std::string ValidationReport::Summary() const {
  std::string counts = std::to_string(levelsChecked) + " levels, " + std::to_string(spawnsChecked) +
                       " spawn points, " + std::to_string(obstaclesChecked) + " obstacles checked";
  if (problems.empty()) {
    return "content OK: " + counts;
  }
  return std::to_string(problems.size()) + (problems.size() == 1 ? " problem" : " problems") +
         " in the content (" + counts + ")";
}

ValidationReport ValidateContent(const std::filesystem::path& contentRoot) {
  return Validator(contentRoot).Run();
}

}  // namespace app::tools
