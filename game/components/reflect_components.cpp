// Reflection of the game's component records: the fields content authors and clones copy.
#include "engine/animation/animator.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/reflection.h"
#include "framework/ecs/entity_component.h"
#include "game/components/character_component.h"
#include "game/components/cutter_component.h"
#include "game/components/enemy_component.h"
#include "game/components/enemy_kind.h"
#include "game/components/field_component.h"
#include "game/components/hole_component.h"
#include "game/components/ik_component.h"
#include "game/components/level_component.h"
#include "game/components/line_component.h"
#include "game/components/obstacle_component.h"
#include "game/components/player_component.h"

// In these chains Required and Range apply to the Field named just before them, so a new field
// goes after that whole group: put between animator and its Required, it would take the mark and
// leave animator optional. References are Required unless null has a meaning, as with EnemyKind's
// bodyMat (the default material) and HoleComponent's parentObj (no hole open). A member left out
// of its list is neither authored nor copied: EnemyKind's hopClock and airTime are left out, so a
// clone of an enemy in mid-hop starts at 0 and -1, on the ground.
LT_REFLECT(CharacterComponent, "CharacterComponent",
           t.Field("name", &CharacterComponent::name)
               .Field("animator", &CharacterComponent::animator)
               .Required()
               .Field("meshRenderer", &CharacterComponent::meshRenderer)
               .Required())

LT_REFLECT(CutterComponent, "CutterComponent",
           t.Field("rb", &CutterComponent::rb)
               .Required()
               .Field("boxCollider", &CutterComponent::boxCollider)
               .Required()
               .Field("animator", &CutterComponent::animator)
               .Required())

LT_REFLECT(EnemyComponent, "EnemyComponent",
           t.Field("agent", &EnemyComponent::agent)
               .Required()
               .Field("rb", &EnemyComponent::rb)
               .Required()
               .Field("isFound", &EnemyComponent::isFound)
               .Field("isDrop", &EnemyComponent::isDrop)
               .Field("dropTime", &EnemyComponent::dropTime))

LT_REFLECT(EnemyKind, "EnemyKind",
           t.Field("bodyMat", &EnemyKind::bodyMat)
               .Field("eyeLen", &EnemyKind::eyeLen)
               .Range(0, 100)
               .Field("hopEvery", &EnemyKind::hopEvery)
               .Range(0, 3600)
               .Field("hopSeconds", &EnemyKind::hopSeconds)
               .Range(0, 60)
               .Field("hopHeight", &EnemyKind::hopHeight)
               .Range(0, 100)
               .Field("sound", &EnemyKind::sound))

LT_REFLECT(FieldComponent, "FieldComponent",
           t.Field("navMeshSurface", &FieldComponent::navMeshSurface).Required())

LT_REFLECT(HoleComponent, "HoleComponent",
           t.Field("meshRenderer", &HoleComponent::meshRenderer)
               .Required()
               .Field("meshFilter", &HoleComponent::meshFilter)
               .Required()
               .Field("openTime", &HoleComponent::openTime)
               .Field("holePoints", &HoleComponent::holePoints)
               .Field("parentObj", &HoleComponent::parentObj)
               .Field("dots", &HoleComponent::dots))

LT_REFLECT(IKComponent, "IKComponent",
           t.Base<RuvoUtility::MonoBehaviorComponent>()
               .Field("name", &IKComponent::name)
               .Field("leftHandAnchor", &IKComponent::leftHandAnchor)
               .Required()
               .Field("rightHandAnchor", &IKComponent::rightHandAnchor)
               .Required())

LT_REFLECT(LevelComponent, "LevelComponent",
           t.Field("name", &LevelComponent::name)
               .Field("level", &LevelComponent::level)
               .Field("playerStart", &LevelComponent::playerStart)
               .Required()
               .Field("enemiesParent", &LevelComponent::enemiesParent)
               .Required()
               .Field("ObstacleParent", &LevelComponent::ObstacleParent)
               .Required())

LT_REFLECT(LineComponent, "LineComponent",
           t.Field("name", &LineComponent::name)
               .Field("lineRenderer", &LineComponent::lineRenderer)
               .Required())

LT_REFLECT(ObstacleComponent, "ObstacleComponent",
           t.Field("navMeshObstacle", &ObstacleComponent::navMeshObstacle)
               .Required()
               .Field("rb", &ObstacleComponent::rb)
               .Required())

LT_REFLECT(PlayerComponent, "PlayerComponent",
           t.Field("name", &PlayerComponent::name)
               .Field("specialCutGauge", &PlayerComponent::specialCutGauge)
               .Field("cutterMat", &PlayerComponent::cutterMat)
               .Required()
               .Field("specialCutEff", &PlayerComponent::specialCutEff)
               .Required()
               .Field("cutterEc", &PlayerComponent::cutterEc)
               .Required())
