#pragma once

namespace engine {

// The ends of the four limbs that inverse kinematics can pull toward a goal.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
inline constexpr int kAvatarIKGoalCount = 4;

}  // namespace engine
