/*
 * Reflects the two times under their member names; the inherited owner is not listed.
 */
#include "framework/ecs/life_time_component.h"
#include "engine/scene/reflection.h"

LT_REFLECT(RuvoUtility::LifeTimeComponent, "LifeTimeComponent",
           t.Field("startPlayTime", &RuvoUtility::LifeTimeComponent::startPlayTime)
               .Field("playTime", &RuvoUtility::LifeTimeComponent::playTime);)
