/*
 * Registers EnemySpawn with its template reference.
 */
#include "game/components/enemy_spawn.h"

#include "engine/scene/reflection.h"
#include "framework/ecs/entity_component.h"

// Not Required, because null stands for the default enemy.
LT_REFLECT(EnemySpawn, "EnemySpawn", t.Field("enemy", &EnemySpawn::enemy))
