/*
 * Wraps Detour and Recast objects in unique_ptr types whose deleters call the library's matching
 * free function, because plain delete would bypass the library's own allocator. The deleters hold
 * no state, and unique_ptr skips them when the handle is null.
 */
#pragma once

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <Recast.h>

#include <memory>

namespace engine::nav_detail {

// Owning handles for the library's objects, which are made and freed by its own functions.
struct TileCacheDeleter {
  void operator()(dtTileCache* p) const { dtFreeTileCache(p); }
};
struct NavMeshDeleter {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
// A query points at the mesh it was initialised with but does not own it, so it must not be used
// once that mesh is freed.
struct NavQueryDeleter {
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
// A crowd also refers to its mesh without owning it, which is why ReleaseMesh resets crowd_ before
// data_.
struct CrowdDeleter {
  void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};
struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactHeightfieldDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetDeleter {
  void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

using TileCachePtr = std::unique_ptr<dtTileCache, TileCacheDeleter>;
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;
using NavQueryPtr = std::unique_ptr<dtNavMeshQuery, NavQueryDeleter>;
using CrowdPtr = std::unique_ptr<dtCrowd, CrowdDeleter>;
using HeightfieldPtr = std::unique_ptr<rcHeightfield, HeightfieldDeleter>;
using CompactHeightfieldPtr = std::unique_ptr<rcCompactHeightfield, CompactHeightfieldDeleter>;
using LayerSetPtr = std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter>;

}  // namespace engine::nav_detail
