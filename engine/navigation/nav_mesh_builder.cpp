/*
 * Turns loose walkable triangles into a tiled Detour navigation mesh. BuildNavMesh checks the
 * settings and the extent of the geometry, works out the tile grid, and sets up the tile cache,
 * mesh and query in that order. A first pass runs RasteriseTile on each tile, which voxelises the
 * nearby triangles and stores the resulting floors in the tile cache as layers. A second pass has
 * the cache turn those layers into polygons. The work accumulates in one NavMeshData, so an early
 * return frees what was made so far and leaves the reason in the error string.
 */
#include "engine/navigation/nav_mesh_builder.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/log.h"

namespace engine::nav_detail {
namespace {

// Tile layers (floors stacked in one column of a tile) the caches are sized for.
constexpr int kLayersPerTile = 4;
// Detour packs salt, tile and polygon into 32 bits and wants at least 10 bits of salt.
constexpr int kTileAndPolyBits = 22;
constexpr int kMaxTileBits = 12;  // leaves 10 bits, 1024 polygons, per tile
// Upper bound on the nodes one path search may visit; a search that runs out returns the best
// partial path it found.
constexpr int kQueryNodes = 2048;

// Forwards the build's error messages to the diagnostic log.
class BuildContext final : public rcContext {
 public:
  // The base constructor switches on both logging and timing; only logging is wanted here.
  BuildContext() : rcContext(true) { enableTimer(false); }

 protected:
  // Recast passes the length with the text, so the string is built from both. Progress and warning
  // messages are dropped.
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR) {
      Log::Error("navigation mesh build: " + std::string(msg, static_cast<size_t>(len)));
    }
  }
};

// The arguments reach printf as doubles, so each placeholder must be a floating-point one such as
// %g, even for values that are integers at the call. Text beyond 199 characters is cut off.
std::string Format(const char* format, double a, double b = 0) {
  char buffer[200];
  std::snprintf(buffer, sizeof(buffer), format, a, b);
  return buffer;
}

struct TileConfig {
  int walkableHeight;  // voxels
  int walkableClimb;   // voxels
  int walkableRadius;  // voxels
  int borderSize;      // voxels around the tile rasterised so that its edges match the neighbours
  int width;           // tile plus borders, voxels
};

// Converts agent sizes to voxels, rounding against the agent: height and radius go up, climb goes
// down, so the voxel mesh never promises more room than was asked for. With the defaults, height
// 2.0 / 0.2 gives 10, climb 0.4 / 0.2 gives 2 and radius 0.5 / 0.3 = 1.67 gives 2.
TileConfig MakeTileConfig(const NavMeshBuildSettings& s) {
  TileConfig c{};
  c.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  c.walkableClimb = static_cast<int>(std::floor(s.maxClimb / s.cellHeight));
  c.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  // The border must be wider than the erosion radius, or the cut at the tile's edge would be
  // eroded like a wall and leave a gap between tiles. With a radius of 2 the border is 5, and a
  // tile of 48 is 58 voxels wide.
  c.borderSize = c.walkableRadius + 3;
  c.width = s.tileSize + 2 * c.borderSize;
  return c;
}

// Voxelises the triangles that overlap one tile and adds the tile's layers to the cache.
bool RasteriseTile(rcContext& ctx, NavMeshData& data, const WalkableGeometry& geometry,
                   const TileConfig& tc, int tx, int tz, std::vector<int>& tris,
                   std::vector<unsigned char>& areas, std::string& error) {
  const NavMeshBuildSettings& s = data.settings;
  const float tileWorld = static_cast<float>(s.tileSize) * s.cellSize;
  const float border = static_cast<float>(tc.borderSize) * s.cellSize;
  // The box grows by the border on x and z only. Vertically each tile spans the whole geometry, so
  // heights in different tiles count from the same base.
  float bmin[3] = {data.origin.x + static_cast<float>(tx) * tileWorld - border,
                   geometry.boundsMin.y,
                   data.origin.z + static_cast<float>(tz) * tileWorld - border};
  float bmax[3] = {data.origin.x + static_cast<float>(tx + 1) * tileWorld + border,
                   geometry.boundsMax.y,
                   data.origin.z + static_cast<float>(tz + 1) * tileWorld + border};

  tris.clear();
  const float* v = geometry.vertices.data();
  // Keeps the triangles whose bounding box meets the tile on x and z. The test may let through a
  // triangle that only passes near the tile; the rasteriser clips it.
  for (size_t t = 0; t + 2 < geometry.triangles.size(); t += 3) {
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    for (int k = 0; k < 3; ++k) {
      const float* p = v + 3 * geometry.triangles[t + static_cast<size_t>(k)];
      minX = std::min(minX, p[0]);
      maxX = std::max(maxX, p[0]);
      minZ = std::min(minZ, p[2]);
      maxZ = std::max(maxZ, p[2]);
    }
    if (maxX < bmin[0] || minX > bmax[0] || maxZ < bmin[2] || minZ > bmax[2]) {
      continue;
    }
    tris.insert(tris.end(), geometry.triangles.begin() + static_cast<std::ptrdiff_t>(t),
                geometry.triangles.begin() + static_cast<std::ptrdiff_t>(t + 3));
  }
  const int nt = static_cast<int>(tris.size() / 3);
  // A tile without geometry is a success that adds no layer, so holes in the level do not fail the
  // build.
  if (nt == 0) {
    return true;
  }
  // Counts the vertices of the whole geometry, because the indices copied into tris still refer to
  // the full array.
  const int nv = static_cast<int>(geometry.vertices.size() / 3);

  HeightfieldPtr solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, tc.width, tc.width, bmin, bmax, s.cellSize,
                                     s.cellHeight)) {
    error = "out of memory for the heightfield";
    return false;
  }
  // Recast only marks the triangles that are flat enough and leaves the other entries alone, so
  // the reused array has to be reset for each tile. Steep triangles keep RC_NULL_AREA but are
  // still rasterised, and so block the way as solid matter.
  areas.assign(static_cast<size_t>(nt), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, s.maxSlope, v, nv, tris.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, v, nv, tris.data(), areas.data(), nt, *solid, tc.walkableClimb)) {
    error = "rasterising the walkable geometry failed";
    return false;
  }
  // The order matters: the first filter makes low obstacles such as kerbs walkable again, and
  // would undo the ledge filter if it ran after it. The last one removes floors with too little
  // headroom.
  rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *solid);

  CompactHeightfieldPtr chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *solid, *chf)) {
    error = "out of memory for the compact heightfield";
    return false;
  }
  // The compact heightfield holds what the later steps need, so the solid one is freed before the
  // layers are allocated.
  solid.reset();
  if (tc.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, tc.walkableRadius, *chf)) {
    error = "eroding the walkable area failed";
    return false;
  }
  // A tile cache layer holds one height per cell, so overlapping floors, such as a bridge and the
  // road below it, are split into separate layers. The border is trimmed off here, after erosion
  // has made use of it.
  LayerSetPtr layers(rcAllocHeightfieldLayerSet());
  if (!layers || !rcBuildHeightfieldLayers(&ctx, *chf, tc.borderSize, tc.walkableHeight, *layers)) {
    error = "splitting the heightfield into layers failed";
    return false;
  }

  for (int i = 0; i < layers->nlayers; ++i) {
    const rcHeightfieldLayer& layer = layers->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    // Detour's tile grid is two-dimensional, so its y is the world's z; miny and maxy below follow
    // the same convention.
    header.ty = tz;
    header.tlayer = i;
    dtVcopy(header.bmin, layer.bmin);
    dtVcopy(header.bmax, layer.bmax);
    // The layer is without borders, so its width is at most tileSize; the limit of 128 in
    // ValidateBuildSettings keeps it within a byte.
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);

    unsigned char* tileData = nullptr;
    int tileDataSize = 0;
    dtStatus status = dtBuildTileCacheLayer(&data.compressor, &header, layer.heights, layer.areas,
                                            layer.cons, &tileData, &tileDataSize);
    if (dtStatusFailed(status)) {
      error = "packing a tile layer failed";
      return false;
    }
    // With this flag the cache takes over tileData, but only if the call succeeds; after a failure
    // the buffer is still owned here and has to be freed.
    status = data.tileCache->addTile(tileData, tileDataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr);
    if (dtStatusFailed(status)) {
      dtFree(tileData);
      // More floors stacked in one tile than the cache was sized for: the extra ones are left
      // out rather than failing the whole level.
      Log::Error(
          Format("navigation mesh build: tile (%g, %g) has more stacked floors than one tile "
                 "can hold",
                 tx, tz));
      break;
    }
  }
  return true;
}

}  // namespace

// Returns the message for the first field that fails. NavMeshSurface splits the text at the first
// ": " to get the field name, so each message must start with the name followed by that separator.
// Both cell sizes are checked before the ratios at the end divide by them.
std::string ValidateBuildSettings(const NavMeshBuildSettings& s) {
  // Written as !(x > limit) so that NaN fails too.
  if (!(s.cellSize > 0) || !std::isfinite(s.cellSize)) {
    return Format("cellSize: expected a number greater than 0, got %g", s.cellSize);
  }
  if (!(s.cellHeight > 0) || !std::isfinite(s.cellHeight)) {
    return Format("cellHeight: expected a number greater than 0, got %g", s.cellHeight);
  }
  if (!(s.agentRadius >= 0) || !std::isfinite(s.agentRadius)) {
    return Format("agentRadius: expected a number of 0 or more, got %g", s.agentRadius);
  }
  if (!(s.agentHeight > 0) || !std::isfinite(s.agentHeight)) {
    return Format("agentHeight: expected a number greater than 0, got %g", s.agentHeight);
  }
  if (!(s.maxClimb >= 0) || !std::isfinite(s.maxClimb)) {
    return Format("maxClimb: expected a number of 0 or more, got %g", s.maxClimb);
  }
  // Needs no isfinite: NaN fails both comparisons and infinity fails the upper bound.
  if (!(s.maxSlope >= 0 && s.maxSlope < 90)) {
    return Format("maxSlope: expected degrees from 0 up to, not including, 90, got %g", s.maxSlope);
  }
  if (s.tileSize < 16 || s.tileSize > 128) {
    return Format("tileSize: expected a number of cells from 16 to 128, got %g", s.tileSize);
  }
  if (s.maxObstacles < 1 || s.maxObstacles > 4096) {
    return Format("maxObstacles: expected a number from 1 to 4096, got %g", s.maxObstacles);
  }
  // Bounds the border: 60 voxels of radius give a border of 63, so even a tile of 128 is 254 wide
  // with both borders, within the 255 that BuildNavMesh accepts.
  if (s.agentRadius / s.cellSize > 60) {
    return Format("cellSize: expected at least 1/60 of agentRadius %g, got %g", s.agentRadius,
                  s.cellSize);
  }
  // Limits the clearance in voxels. An agentHeight of 2 with a cellHeight of 0.005 would be 400
  // voxels and is refused.
  if (s.agentHeight / s.cellHeight > 250) {
    return Format("cellHeight: expected at least 1/250 of agentHeight %g, got %g", s.agentHeight,
                  s.cellHeight);
  }
  if (s.maxClimb / s.cellHeight > 250) {
    return Format("cellHeight: expected at least 1/250 of maxClimb %g, got %g", s.maxClimb,
                  s.cellHeight);
  }
  return "";
}

std::unique_ptr<NavMeshData> BuildNavMesh(const NavMeshBuildSettings& settings,
                                          const WalkableGeometry& geometry, std::string& error) {
  error = ValidateBuildSettings(settings);
  if (!error.empty()) {
    return nullptr;
  }
  if (geometry.empty()) {
    error = "no walkable geometry";
    return nullptr;
  }
  const TileConfig tc = MakeTileConfig(settings);
  if (tc.width > 255) {
    error = Format("tileSize %g plus the borders of agentRadius is more than 255 cells",
                   settings.tileSize);
    return nullptr;
  }
  const Vec3 size = geometry.boundsMax - geometry.boundsMin;
  // Has to come before the size is used for tile counts, which are later cast to int.
  if (!std::isfinite(size.x) || !std::isfinite(size.y) || !std::isfinite(size.z)) {
    error = "the walkable geometry has positions that are not finite";
    return nullptr;
  }
  // Recast spans keep heights in a fixed number of bits and clamp what lies above, which would
  // flatten tall levels. With a limit of 8191 and a cellHeight of 0.2 the geometry may be about
  // 1638 units tall.
  if (size.y / settings.cellHeight >= RC_SPAN_MAX_HEIGHT) {
    error = Format("the walkable geometry is %g units tall, more than %g cells of cellHeight",
                   size.y, RC_SPAN_MAX_HEIGHT);
    return nullptr;
  }
  // Tile counts stay in double until they have passed the limit below, so a huge level with tiny
  // cells cannot overflow an int.
  const double tileWorld = static_cast<double>(settings.tileSize) * settings.cellSize;
  // Taking at least one cell gives geometry with no extent along an axis one tile instead of none.
  // With the defaults a tile is 48 * 0.3 = 14.4 units, so a width of 100 needs 7 tiles.
  const double tilesX = std::ceil(std::max(size.x, settings.cellSize) / tileWorld);
  const double tilesZ = std::ceil(std::max(size.z, settings.cellSize) / tileWorld);
  // 1024 columns of four layers make 4096 tiles, which is exactly 12 bits.
  const double maxTiles = 1 << (kMaxTileBits - 2);  // kLayersPerTile = 4 uses the other 2 bits
  if (tilesX * tilesZ > maxTiles) {
    error = Format("the walkable area needs %g tiles at this cellSize and tileSize; at most %g fit",
                   tilesX * tilesZ, maxTiles);
    return nullptr;
  }

  auto data = std::make_unique<NavMeshData>();
  data->settings = settings;
  data->origin = geometry.boundsMin;
  data->tilesX = static_cast<int>(tilesX);
  data->tilesZ = static_cast<int>(tilesZ);

  // The tile cache takes the agent's sizes in world units, unlike TileConfig, which holds voxels.
  dtTileCacheParams tcParams{};
  tcParams.orig[0] = data->origin.x;
  tcParams.orig[1] = data->origin.y;
  tcParams.orig[2] = data->origin.z;
  tcParams.cs = settings.cellSize;
  tcParams.ch = settings.cellHeight;
  tcParams.width = settings.tileSize;
  tcParams.height = settings.tileSize;
  tcParams.walkableHeight = settings.agentHeight;
  tcParams.walkableRadius = settings.agentRadius;
  tcParams.walkableClimb = settings.maxClimb;
  // How far, in voxels, a simplified outline may stray from the voxel edge; lower values follow
  // the edge closer and give more polygons.
  tcParams.maxSimplificationError = 1.3f;
  tcParams.maxTiles = data->tilesX * data->tilesZ * kLayersPerTile;
  tcParams.maxObstacles = settings.maxObstacles;
  data->tileCache.reset(dtAllocTileCache());
  // The cache keeps these three pointers. They stay valid when the returned unique_ptr is moved,
  // because the NavMeshData itself stays where it is on the heap.
  if (!data->tileCache ||
      dtStatusFailed(data->tileCache->init(&tcParams, &data->allocator, &data->compressor,
                                           &data->meshProcess))) {
    error = "could not set up the tile cache";
    return nullptr;
  }

  dtNavMeshParams nmParams{};
  nmParams.orig[0] = data->origin.x;
  nmParams.orig[1] = data->origin.y;
  nmParams.orig[2] = data->origin.z;
  nmParams.tileWidth = static_cast<float>(tileWorld);
  nmParams.tileHeight = static_cast<float>(tileWorld);
  // Tiles and polygons share 22 bits. A grid of 7 by 7 needs 49 * 4 = 196 slots, rounded up to
  // 256, which takes 8 bits and leaves 14 bits, or 16384 polygons, per tile.
  const unsigned int tileSlots = dtNextPow2(static_cast<unsigned int>(tcParams.maxTiles));
  const int tileBits = static_cast<int>(dtIlog2(tileSlots));
  nmParams.maxTiles = static_cast<int>(tileSlots);
  nmParams.maxPolys = 1 << (kTileAndPolyBits - tileBits);
  data->navMesh.reset(dtAllocNavMesh());
  if (!data->navMesh || dtStatusFailed(data->navMesh->init(&nmParams))) {
    error = "could not set up the navigation mesh";
    return nullptr;
  }
  data->query.reset(dtAllocNavMeshQuery());
  // The query keeps a pointer to the mesh, so the mesh must be initialised first and outlive it.
  if (!data->query || dtStatusFailed(data->query->init(data->navMesh.get(), kQueryNodes))) {
    error = "could not set up the navigation query";
    return nullptr;
  }

  BuildContext ctx;
  // Scratch buffers shared by the tiles, so their memory is reused instead of allocated for each
  // one.
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  for (int tz = 0; tz < data->tilesZ; ++tz) {
    for (int tx = 0; tx < data->tilesX; ++tx) {
      if (!RasteriseTile(ctx, *data, geometry, tc, tx, tz, tris, areas, error)) {
        return nullptr;
      }
    }
  }
  // Builds the layers stacked at each grid position. Detour links a new tile to the neighbours
  // already present, in both directions, so the order of the tiles does not matter.
  for (int tz = 0; tz < data->tilesZ; ++tz) {
    for (int tx = 0; tx < data->tilesX; ++tx) {
      if (dtStatusFailed(data->tileCache->buildNavMeshTilesAt(tx, tz, data->navMesh.get()))) {
        error = Format("building the polygons of tile (%g, %g) failed", tx, tz);
        return nullptr;
      }
    }
  }
  return data;
}

}  // namespace engine::nav_detail
