/*
 * Reflects the behaviour base with no fields of its own.
 */
#include "framework/ecs/mono_behavior_component.h"
#include "engine/scene/reflection.h"

LT_REFLECT(RuvoUtility::MonoBehaviorComponent, "MonoBehaviorComponent", )
