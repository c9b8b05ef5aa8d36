/*
 * Reflects the box's two fields, which NavMeshSurface reads while collecting geometry.
 */
#include "engine/navigation/nav_mesh_source.h"
#include "engine/scene/reflection.h"

LT_REFLECT(
    engine::NavMeshSource, "NavMeshSource",
    t.Field("center", &engine::NavMeshSource::center).Field("size", &engine::NavMeshSource::size);)
