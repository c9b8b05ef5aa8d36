/*
 * Registers the fields of the ignored-pair record and the settings asset with reflection, under
 * the names that authored content uses for them.
 */
#include "engine/physics/physics_settings.h"
#include "engine/scene/reflection.h"

LT_REFLECT(engine::IgnoredLayerPair, "IgnoredLayerPair",
           t.Field("layerA", &engine::IgnoredLayerPair::layerA)
               .Field("layerB", &engine::IgnoredLayerPair::layerB);)

LT_REFLECT(engine::PhysicsSettings, "PhysicsSettings",
           t.Field("gravity", &engine::PhysicsSettings::gravity)
               .Field("queriesHitTriggers", &engine::PhysicsSettings::queriesHitTriggers)
               .Field("ignoredLayerPairs", &engine::PhysicsSettings::ignoredLayerPairs);)
