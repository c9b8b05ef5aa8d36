#include "engine/render/line_renderer.h"
#include "engine/scene/reflection.h"

#include <algorithm>
#include <cmath>

namespace engine {

LT_REFLECT(LineRenderer, "LineRenderer",
           t.Base<Renderer>()
               .Field("width", &LineRenderer::width)
               .Field("fadeLength", &LineRenderer::fadeLength)
               .Field("positions", &LineRenderer::positions);)

void LineRenderer::SetPositionCount(int count) {
  positions.resize(static_cast<size_t>(std::max(count, 0)));
}

void LineRenderer::SetPositions(const Vec3* points, int count) {
  count = points == nullptr ? 0 : std::max(count, 0);
  positions.assign(points, points + count);
}

void LineRenderer::SetPosition(int index, Vec3 point) {
  positions.at(static_cast<size_t>(index)) = point;
}

const Mesh& LineRenderer::ribbon() {
  // The points are a public field that content and code may write directly, so the ribbon is
  // compared with the points it was built from rather than trusting a dirty flag.
  if (builtWidth_ != width || builtFade_ != fadeLength || builtFrom_ != positions) {
    RebuildRibbon();
  }
  return *ribbon_;
}

namespace {

// Unit direction of a segment on the ground plane, or false for a segment with no horizontal
// length (a point repeated, or a vertical step).
bool GroundDirection(Vec3 from, Vec3 to, Vec3& out) {
  Vec3 d{to.x - from.x, 0, to.z - from.z};
  out = d.Normalized();
  return out.SqrLength() > 0;
}

// Left of a ground direction, seen from above.
Vec3 LeftOf(Vec3 dir) {
  return {-dir.z, 0, dir.x};
}

}  // namespace

void LineRenderer::RebuildRibbon() {
  builtFrom_ = positions;
  builtWidth_ = width;
  builtFade_ = fadeLength;
  const size_t n = positions.size();
  std::vector<Vec3>& vertices = ribbon_->EditVertices();
  std::vector<Vec3>& normals = ribbon_->EditNormals();
  std::vector<Color>& colors = ribbon_->EditColors();
  std::vector<Vec2>& uvs = ribbon_->EditUvs();
  std::vector<int>& triangles = ribbon_->EditTriangles();
  vertices.clear();
  normals.clear();
  colors.clear();
  uvs.clear();
  triangles.clear();
  if (n < 2) {
    ribbon_->RecalculateBounds();
    return;
  }

  // Direction of the segment leaving each point; a degenerate segment inherits the direction of
  // the last good one (or of the first good one for a leading run of repeated points).
  Vec3 firstGood{0, 0, 1};
  for (size_t i = 0; i + 1 < n; ++i) {
    Vec3 d;
    if (GroundDirection(positions[i], positions[i + 1], d)) {
      firstGood = d;
      break;
    }
  }
  const float halfWidth = width * 0.5f;
  Vec3 incoming = firstGood;
  float along = 0;
  for (size_t i = 0; i < n; ++i) {
    Vec3 outgoing = incoming;
    if (i + 1 < n) {
      Vec3 d;
      if (GroundDirection(positions[i], positions[i + 1], d)) {
        outgoing = d;
      }
    }
    if (i == 0) {
      incoming = outgoing;
    }
    // Miter: the side offset bisects the two segment normals and is lengthened so the ribbon
    // keeps its width across the corner, up to twice the width at hairpin turns.
    Vec3 leftIn = LeftOf(incoming);
    Vec3 miter = (leftIn + LeftOf(outgoing)).Normalized();
    if (miter.SqrLength() == 0) {
      miter = leftIn;  // a full reversal
    }
    float scale = 1.0f / std::max(Dot(miter, leftIn), 0.5f);
    Vec3 offset = miter * (halfWidth * scale);

    if (i > 0) {
      along += Distance(positions[i - 1], positions[i]);
    }
    float alpha = fadeLength > 0 ? std::min(along / fadeLength, 1.0f) : 1.0f;
    const Vec3 p = positions[i];
    vertices.push_back(p + offset);
    vertices.push_back(p - offset);
    normals.push_back(Vec3::Up());
    normals.push_back(Vec3::Up());
    colors.push_back({1, 1, 1, alpha});
    colors.push_back({1, 1, 1, alpha});
    uvs.push_back({along, 0});
    uvs.push_back({along, 1});
    incoming = outgoing;
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    int a = static_cast<int>(2 * i);
    // Left-right-next: a flat quad facing up for a trail running along +z.
    triangles.insert(triangles.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
  }
  ribbon_->RecalculateBounds();
}

}  // namespace engine
