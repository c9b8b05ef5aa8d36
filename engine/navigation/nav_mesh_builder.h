#pragma once

#include <memory>
#include <string>

#include "engine/core/vec.h"
#include "engine/navigation/recast_handles.h"
#include "engine/navigation/tile_cache_support.h"
#include "engine/navigation/walkable_geometry.h"

namespace engine::nav_detail {

// How the walkable geometry is voxelised; lengths in world units, angles in degrees. The names
// are those of the NavMeshSurface fields they come from.
struct NavMeshBuildSettings {
  float cellSize = 0.3f;     // horizontal voxel size
  float cellHeight = 0.2f;   // vertical voxel size
  float agentRadius = 0.5f;  // walkable area is kept this far from walls and edges
  float agentHeight = 2.0f;  // minimum clearance above a walkable cell
  float maxClimb = 0.4f;     // highest step an agent walks up
  float maxSlope = 45.0f;    // steepest walkable slope
  int tileSize = 48;         // cells along a tile side; obstacles rebuild whole tiles
  int maxObstacles = 256;    // obstacles the tile cache holds at once
};

// "" when the settings can build a mesh, else "field: expected ..., got ...".
std::string ValidateBuildSettings(const NavMeshBuildSettings& settings);

// A built navigation mesh with its tile cache. Members are declared in the order they must be
// made: the tile cache uses the allocator, compressor and mesh process until it is freed.
struct NavMeshData {
  NavMeshBuildSettings settings;
  LinearAllocator allocator{256 * 1024};
  PassThroughCompressor compressor;
  WalkableFlagsProcess meshProcess;
  TileCachePtr tileCache;
  NavMeshPtr navMesh;
  NavQueryPtr query;
  Vec3 origin{};  // corner of tile (0, 0)
  int tilesX = 0, tilesZ = 0;
};

// Voxelises `geometry` tile by tile into a tile cache and builds every tile's polygons. Returns
// null and sets `error` when the settings or the geometry cannot give a mesh.
std::unique_ptr<NavMeshData> BuildNavMesh(const NavMeshBuildSettings& settings,
                                          const WalkableGeometry& geometry, std::string& error);

}  // namespace engine::nav_detail
