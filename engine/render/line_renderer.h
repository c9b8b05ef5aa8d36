#pragma once

#include <memory>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

// A trail through world points, drawn as a flat ribbon `width` wide lying in the horizontal
// plane of the points (a trail on the ground is seen from above). The ribbon has two vertices
// per point, left and right of it, and two triangles per segment; its far end fades in over
// the first `fadeLength` units so the tail of a trail looks soft.
class LineRenderer : public Renderer {
 public:
  LT_REFLECT_DECLARE()

  float width = 0.3f;           // world units
  float fadeLength = 0.8f;      // world units from the first point over which the ribbon fades in
  std::vector<Vec3> positions;  // world points, drawn in order

  // Keeps the first `count` points (new ones at the origin); negative counts are taken as 0.
  void SetPositionCount(int count);
  // Replaces the points by `count` points from `points` (the count becomes `count`).
  void SetPositions(const Vec3* points, int count);
  void SetPosition(int index, Vec3 point);
  int positionCount() const { return static_cast<int>(positions.size()); }
  // Throws std::out_of_range for an index outside [0, positionCount()).
  Vec3 GetPosition(int index) const { return positions.at(static_cast<size_t>(index)); }

  // The ribbon in world space, rebuilt when the points or the width differ from the last
  // build. Reuses its buffers: no allocation once they have grown to the trail's length.
  const Mesh& ribbon();

 private:
  void RebuildRibbon();

  std::shared_ptr<Mesh> ribbon_ = std::make_shared<Mesh>();
  std::vector<Vec3> builtFrom_;
  float builtWidth_ = -1;
  float builtFade_ = -1;
};

}  // namespace engine
