#include "game/generator/level_generator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/generator/layout_random.h"

namespace {

using Json = nlohmann::ordered_json;
// Lengths in tenths of a world unit: every position and size of a generated level is one of
// these, written as a decimal with at most one digit after the point.
using Dm = int32_t;

struct Point {
  Dm x = 0;
  Dm z = 0;
};

// A wall's footprint on the ground.
struct Rect {
  Dm minX, minZ, maxX, maxZ;
};

struct Wall {
  std::string name;
  Dm x, z, sizeX, sizeZ;
  Rect Footprint() const { return {x - sizeX / 2, z - sizeZ / 2, x + sizeX / 2, z + sizeZ / 2}; }
};

struct Obstacle {
  Point at;
  const char* prefab;
};

int64_t Sq(int64_t v) {
  return v * v;
}

int64_t DistanceSq(Point a, Point b) {
  return Sq(a.x - b.x) + Sq(a.z - b.z);
}

int64_t DistanceSq(Point p, Rect r) {
  const int64_t dx = std::max(
      {static_cast<int64_t>(r.minX) - p.x, int64_t{0}, static_cast<int64_t>(p.x) - r.maxX});
  const int64_t dz = std::max(
      {static_cast<int64_t>(r.minZ) - p.z, int64_t{0}, static_cast<int64_t>(p.z) - r.maxZ});
  return dx * dx + dz * dz;
}

Json Number(Dm v) {
  // A tenth is written as the double nearest to it, which the JSON writer prints in its
  // shortest form ("2.8"); whole units as integers, as the authored files have them.
  if (v % 10 == 0) {
    return Json(v / 10);
  }
  return Json(static_cast<double>(v) / 10.0);
}

Json Vec(Dm x, Dm y, Dm z) {
  return Json::array({Number(x), Number(y), Number(z)});
}

// What a band's levels are made of.
struct BandShape {
  int32_t enemiesMin, enemiesMax;
  int32_t obstaclesMin, obstaclesMax;
  int32_t wallsMin, wallsMax;
  int32_t clusterPercent;  // chance that a group of enemies stands in a ring rather than spread
};

BandShape ShapeOf(int32_t band) {
  static constexpr std::array<BandShape, kBandCount> kShapes{{
      {5, 6, 1, 2, 0, 1, 50},
      {6, 8, 1, 3, 0, 1, 50},
      {6, 7, 1, 3, 0, 2, 50},
      {6, 8, 1, 3, 1, 2, 50},
      {7, 9, 2, 3, 1, 2, 50},
  }};
  return kShapes[std::clamp(band, 1, kBandCount) - 1];
}

BandShape Tweaked(BandShape shape, int32_t tweak) {
  tweak = std::clamp(tweak, -kMaxTweak, kMaxTweak);
  shape.enemiesMin = std::max(shape.enemiesMin + tweak, 1);
  shape.enemiesMax = std::max(shape.enemiesMax + tweak, shape.enemiesMin);
  shape.obstaclesMin = std::max(shape.obstaclesMin + tweak / 2, 0);
  shape.obstaclesMax = std::max(shape.obstaclesMax + tweak / 2, shape.obstaclesMin);
  return shape;
}

// Themes: which of the authored obstacles a level leans on.
struct Theme {
  const char* name;
  std::array<const char*, 3> obstacles;  // drawn with weights 3, 1, 1
};

constexpr std::array<Theme, 4> kThemes{{
    {"yard", {"obstacle", "obstacle_barrel", "obstacle_rock"}},
    {"cellar", {"obstacle_barrel", "obstacle", "obstacle_rock"}},
    {"quarry", {"obstacle_rock", "obstacle_barrel", "obstacle"}},
    {"mixed", {"obstacle", "obstacle_rock", "obstacle_barrel"}},
}};

// Clearances, in tenths.
constexpr Dm kWallThickness = 6;
constexpr Dm kEdgeMargin = 12;        // spawn or obstacle to the field's edge
constexpr Dm kInnerWallMargin = 9;    // spawn or obstacle to an inner wall
constexpr Dm kSpawnSpacing = 11;      // two enemies (0.4 each) and room to walk between
constexpr Dm kObstacleToSpawn = 11;   // half a crate, an enemy and a little air
constexpr Dm kObstacleSpacing = 15;   // two crates apart
constexpr Dm kStartToObstacle = 25;   // the character starts free to run
constexpr Dm kStartSightMargin = 65;  // enemies see 5 units: keep them asleep at the start
constexpr Dm kMinPassage = 40;        // narrowest gap a wall leaves

// The start screen's camera follows the character from (0, 1.55, -1) x 9.5, pitched 50 degrees
// down with a 55 degree field of view on a 9:16 screen. On the ground that shows, relative to
// the start, z from -6.2 to 26 and a half width growing from 4 to 10 over that stretch. Objects
// keep inside it with a margin for their size and for the screen's top and bottom bars.
constexpr Dm kSightNear = -50;
constexpr Dm kSightFar = 200;
bool InSight(Point p, Point start) {
  const int64_t rz = p.z - start.z;
  if (rz < kSightNear || rz > kSightFar) {
    return false;
  }
  // Half width * 322 = 40 * 322 + (rz + 62) * 60, less a margin of 10.
  const int64_t halfTimes322 = 40 * 322 + (rz + 62) * 60 - 10 * 322;
  return static_cast<int64_t>(std::abs(p.x)) * 322 <= halfTimes322;
}

class Layout {
 public:
  explicit Layout(const LevelRequest& request)
      : request_(request),
        random_(static_cast<uint64_t>(request.seed) * 0x100000001B3ull +
                static_cast<uint64_t>(request.band)),
        shape_(Tweaked(ShapeOf(request.band), request.tweak)) {}

  Json Build() {
    theme_ = &kThemes[random_.Between(0, static_cast<int32_t>(kThemes.size()) - 1)];
    width_ = 20 * random_.Between(6, 9);    // 12 to 18 units
    depth_ = 20 * random_.Between(13, 17);  // 26 to 34 units
    start_ = Point{10 * random_.Between(-1, 1), -depth_ / 2 + 5 * random_.Between(7, 9)};
    PlaceWalls();
    PlaceSpawns();
    PlaceObstacles();
    return Write();
  }

 private:
  Dm HalfWidth() const { return width_ / 2; }
  Dm HalfDepth() const { return depth_ / 2; }

  bool InsideField(Point p, Dm margin) const {
    return std::abs(p.x) <= HalfWidth() - margin && std::abs(p.z) <= HalfDepth() - margin;
  }

  bool ClearOfInnerWalls(Point p, Dm margin) const {
    for (const Wall& wall : inner_) {
      if (DistanceSq(p, wall.Footprint()) < Sq(margin)) {
        return false;
      }
    }
    return true;
  }

  // Inner walls run across the field between the start and the far end, each leaving at least
  // kMinPassage free: a stub from one side, a pair from both sides with a gap, a free piece in
  // the middle, or a corridor of two walls along the field.
  void PlaceWalls() {
    const int32_t count = random_.Between(shape_.wallsMin, shape_.wallsMax);
    std::vector<Dm> rows;
    for (int32_t i = 0; i < count; ++i) {
      Dm z = 0;
      bool free = false;
      for (int attempt = 0; attempt < 20 && !free; ++attempt) {
        z = start_.z + 10 * random_.Between(5, 19);
        free = z < HalfDepth() - 30;
        for (Dm other : rows) {
          free = free && std::abs(z - other) >= 40;
        }
      }
      if (!free) {
        continue;
      }
      rows.push_back(z);
      const std::string name = "Inner" + std::to_string(inner_.size());
      const Dm span = width_;
      switch (random_.Between(0, 3)) {
        case 0: {  // a stub from one side
          const Dm length = 10 * random_.Between(3, (span - kMinPassage) / 10);
          const Dm side = random_.Chance(50) ? 1 : -1;
          inner_.push_back({name, side * (HalfWidth() - length / 2), z, length, kWallThickness});
          break;
        }
        case 1: {  // from both sides, a gap between
          const Dm gap = 10 * random_.Between(kMinPassage / 10, kMinPassage / 10 + 2);
          const Dm gapCentre = 10 * random_.Between(-(span - gap) / 20 + 2, (span - gap) / 20 - 2);
          const Dm leftLength = gapCentre - gap / 2 + HalfWidth();
          const Dm rightLength = HalfWidth() - (gapCentre + gap / 2);
          if (leftLength >= 20) {
            inner_.push_back({name, -HalfWidth() + leftLength / 2, z, leftLength, kWallThickness});
          }
          if (rightLength >= 20) {
            inner_.push_back({"Inner" + std::to_string(inner_.size()),
                              HalfWidth() - rightLength / 2, z, rightLength, kWallThickness});
          }
          break;
        }
        case 2: {  // a free piece in the middle
          const Dm length = 10 * random_.Between(3, 5);
          const Dm x = 10 * random_.Between(-2, 2);
          inner_.push_back({name, x, z, length, kWallThickness});
          break;
        }
        default: {  // a corridor: two walls along the field
          const Dm apart = 10 * random_.Between(3, 4);
          const Dm length = 10 * random_.Between(5, 8);
          if (HalfWidth() - apart < kMinPassage) {
            break;
          }
          const Dm centre = z + length / 2 - 20;
          if (centre + length / 2 > HalfDepth() - 20) {
            break;
          }
          inner_.push_back({name, -apart, centre, kWallThickness, length});
          inner_.push_back(
              {"Inner" + std::to_string(inner_.size()), apart, centre, kWallThickness, length});
          break;
        }
      }
    }
  }

  bool SpawnFits(Point p) const {
    if (!InsideField(p, kEdgeMargin) || !ClearOfInnerWalls(p, kInnerWallMargin) ||
        !InSight(p, start_) || DistanceSq(p, start_) < Sq(kStartSightMargin) ||
        p.z < start_.z + 30) {
      return false;
    }
    for (Point other : spawns_) {
      if (DistanceSq(p, other) < Sq(kSpawnSpacing)) {
        return false;
      }
    }
    return true;
  }

  Point RandomPoint() {
    return Point{5 * random_.Between(-HalfWidth() / 5, HalfWidth() / 5),
                 start_.z + 5 * random_.Between(6, kSightFar / 5)};
  }

  // Groups of enemies: a ring round a centre (the loop can take them together), or spread over
  // the field one by one.
  void PlaceSpawns() {
    int32_t remaining = random_.Between(shape_.enemiesMin, shape_.enemiesMax);
    int guard = 0;
    while (remaining > 0 && guard++ < 200) {
      if (remaining >= 3 && random_.Chance(shape_.clusterPercent)) {
        const int32_t members = std::min(remaining, random_.Between(3, 5));
        const Point centre = RandomPoint();
        // Ring offsets for 3 to 5 members at radius 1.5, rounded to the grid.
        static constexpr Point kRing3[] = {{0, 15}, {13, -8}, {-13, -8}};
        static constexpr Point kRing4[] = {{11, 11}, {11, -11}, {-11, -11}, {-11, 11}};
        static constexpr Point kRing5[] = {{0, 15}, {14, 5}, {9, -12}, {-9, -12}, {-14, 5}};
        const Point* ring = members == 3 ? kRing3 : members == 4 ? kRing4 : kRing5;
        std::vector<Point> group;
        for (int32_t i = 0; i < members; ++i) {
          group.push_back({centre.x + ring[i].x, centre.z + ring[i].z});
        }
        bool fits = true;
        for (size_t i = 0; i < group.size() && fits; ++i) {
          fits = SpawnFits(group[i]);
          for (size_t k = 0; k < i && fits; ++k) {
            fits = DistanceSq(group[i], group[k]) >= Sq(kSpawnSpacing);
          }
        }
        if (fits) {
          spawns_.insert(spawns_.end(), group.begin(), group.end());
          clusters_.push_back(centre);
          remaining -= members;
        }
        continue;
      }
      const Point p = RandomPoint();
      if (SpawnFits(p)) {
        spawns_.push_back(p);
        --remaining;
      }
    }
  }

  bool ObstacleFits(Point p) const {
    if (!InsideField(p, kEdgeMargin) || !ClearOfInnerWalls(p, kInnerWallMargin) ||
        !InSight(p, start_) || DistanceSq(p, start_) < Sq(kStartToObstacle)) {
      return false;
    }
    for (Point s : spawns_) {
      if (DistanceSq(p, s) < Sq(kObstacleToSpawn)) {
        return false;
      }
    }
    for (const Obstacle& o : obstacles_) {
      if (DistanceSq(p, o.at) < Sq(kObstacleSpacing)) {
        return false;
      }
    }
    return true;
  }

  // Obstacles stand at the middle of a ring (they fall with it), between the start and an enemy
  // (shelter: the enemy's sight ray stops at it), or anywhere on the field.
  void PlaceObstacles() {
    const int32_t count = random_.Between(shape_.obstaclesMin, shape_.obstaclesMax);
    int guard = 0;
    while (static_cast<int32_t>(obstacles_.size()) < count && guard++ < 200) {
      Point p;
      const int32_t use = random_.Between(0, 2);
      if (use == 0 && !clusters_.empty()) {
        p = clusters_[random_.Between(0, static_cast<int32_t>(clusters_.size()) - 1)];
      } else if (use == 1 && !spawns_.empty()) {
        const Point s = spawns_[random_.Between(0, static_cast<int32_t>(spawns_.size()) - 1)];
        p = Point{s.x + (start_.x - s.x) / 4 / 10 * 10, s.z + (start_.z - s.z) / 4 / 10 * 10};
      } else {
        p = RandomPoint();
      }
      if (ObstacleFits(p)) {
        const int32_t pick = random_.Between(0, 4);
        obstacles_.push_back({p, theme_->obstacles[pick < 3 ? 0 : pick - 2]});
      }
    }
  }

  static Json WallObject(const std::string& name, Dm x, Dm z, Dm sizeX, Dm sizeZ) {
    Json mesh = {
        {"name", "Mesh"},
        {"scale", Vec(sizeX, 10, sizeZ)},
        {"components",
         Json::array({{{"type", "MeshFilter"}, {"mesh", "cube"}},
                      {{"type", "MeshRenderer"}, {"material", {{"asset", "materials/wall"}}}}})}};
    return {
        {"name", name},
        {"layer", 8},
        {"position", Vec(x, 10, z)},
        {"components", Json::array({{{"type", "BoxCollider"}, {"size", Vec(sizeX, 10, sizeZ)}}})},
        {"children", Json::array({mesh})}};
  }

  Json Write() const {
    const Dm outerX = HalfWidth() + kWallThickness / 2;
    const Dm outerZ = HalfDepth() + kWallThickness / 2;
    Json walls = Json::array({
        WallObject("North", 0, outerZ, width_ + 2 * kWallThickness, kWallThickness),
        WallObject("South", 0, -outerZ, width_ + 2 * kWallThickness, kWallThickness),
        WallObject("East", outerX, 0, kWallThickness, depth_),
        WallObject("West", -outerX, 0, kWallThickness, depth_),
    });
    for (const Wall& wall : inner_) {
      walls.push_back(WallObject(wall.name, wall.x, wall.z, wall.sizeX, wall.sizeZ));
    }
    Json groundMesh = {
        {"name", "Mesh"},
        {"scale", Vec(width_, 10, depth_)},
        {"components",
         Json::array({{{"type", "MeshFilter"}, {"mesh", "cube"}},
                      {{"type", "MeshRenderer"}, {"material", {{"asset", "materials/ground"}}}}})}};
    Json ground = {
        {"name", "Ground"},
        {"position", Vec(0, -5, 0)},
        {"components",
         Json::array({{{"type", "BoxCollider"}, {"size", Vec(width_, 10, depth_)}},
                      {{"type", "NavMeshSurface"}, {"agentRadius", 0.4}, {"cellSize", 0.25}}})},
        {"children", Json::array({groundMesh, {{"name", "Walls"}, {"children", walls}}})}};

    Json enemies = Json::array();
    for (size_t i = 0; i < spawns_.size(); ++i) {
      enemies.push_back({{"name", "Spawn" + std::to_string(i)},
                         {"position", Vec(spawns_[i].x, 0, spawns_[i].z)}});
    }
    Json obstacles = Json::array();
    for (size_t i = 0; i < obstacles_.size(); ++i) {
      obstacles.push_back({{"instance", obstacles_[i].prefab},
                           {"name", "Obstacle" + std::to_string(i)},
                           {"position", Vec(obstacles_[i].at.x, 0, obstacles_[i].at.z)}});
    }
    Json level = {{"type", "LevelComponent"},
                  {"level", request_.levelNumber},
                  {"playerStart", {{"ref", "PlayerStart"}}},
                  {"enemiesParent", {{"ref", "Enemies"}}},
                  {"ObstacleParent", {{"ref", "Obstacles"}}}};
    Json field = {{"type", "FieldComponent"},
                  {"navMeshSurface", {{"ref", "Ground"}, {"component", "NavMeshSurface"}}}};
    Json root = {
        {"name", "Level" + std::to_string(request_.levelNumber)},
        {"components",
         Json::array({{{"type", "EntityComponent"}, {"components", Json::array({level, field})}}})},
        {"children",
         Json::array({ground,
                      {{"name", "PlayerStart"}, {"position", Vec(start_.x, 0, start_.z)}},
                      {{"name", "Enemies"}, {"children", enemies}},
                      {{"name", "Obstacles"}, {"children", obstacles}}})}};
    return {{"$schema", "../../schema/prefab.schema.json"}, {"root", root}};
  }

  LevelRequest request_;
  LayoutRandom random_;
  BandShape shape_;
  const Theme* theme_ = nullptr;
  Dm width_ = 0;
  Dm depth_ = 0;
  Point start_;
  std::vector<Wall> inner_;
  std::vector<Point> spawns_;
  std::vector<Point> clusters_;
  std::vector<Obstacle> obstacles_;
};

}  // namespace

std::string GenerateLevelJson(const LevelRequest& request) {
  return Layout(request).Build().dump(1) + "\n";
}
