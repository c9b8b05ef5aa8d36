#include "framework/ecs/mono_behavior_component.h"

LT_REFLECT(RuvoUtility::MonoBehaviorComponent, "MonoBehaviorComponent", )
