#pragma once

#include <string>
#include <vector>

#include "engine/core/quat.h"
#include "engine/core/vec.h"
#include "engine/scene/object.h"
#include "engine/scene/reflected.h"

namespace engine {

struct Pose;
struct RigBinding;

// A keyframe of a bone's local rotation (absolute, not relative to the rest pose).
class RotationKey : public Record {
 public:
  LT_REFLECT_DECLARE()
  std::string bone;
  float time = 0;  // seconds from the start of the clip, 0..length
  Quat rotation;
};

// A keyframe of a bone's local position (absolute, model units).
class PositionKey : public Record {
 public:
  LT_REFLECT_DECLARE()
  std::string bone;
  float time = 0;
  Vec3 position;
};

// Keyframed motion of some bones of a rig, authored as data. Between keys values are
// interpolated linearly (rotations spherically); before a bone's first key and after its last
// the nearest key holds, so a looping clip should repeat its first pose at `length`. Bones
// without keys keep their rest transform.
class AnimationClip : public Asset {
 public:
  LT_REFLECT_DECLARE()
  float length = 1;  // seconds
  bool loop = true;
  RecordList keys;  // RotationKey and PositionKey records in any order
};

// A clip resolved against one rig: keys grouped per bone and sorted by time.
class BoundClip {
 public:
  // Problems are logged, naming the clip's file and the key: a key for a bone the rig lacks is
  // left out, a time outside 0..length is clamped into it, a length <= 0 makes a still pose.
  static BoundClip Bind(const AnimationClip& clip, const RigBinding& rig);

  float length() const { return length_; }
  bool loop() const { return loop_; }
  // The play time after `time` advanced by `delta` seconds: wrapped into [0, length) when
  // looping, held within [0, length] otherwise.
  float Advance(float time, float delta) const;
  // Writes the local transforms at `time` of the bones the clip animates; other bones are left
  // as they are.
  void Sample(float time, Pose& pose) const;

 private:
  struct Track {
    int bone;
    size_t first;  // into the key arrays
    size_t count;
  };
  float length_ = 0;
  bool loop_ = false;
  std::vector<Track> rotationTracks_;
  std::vector<float> rotationTimes_;
  std::vector<Quat> rotationValues_;
  std::vector<Track> positionTracks_;
  std::vector<float> positionTimes_;
  std::vector<Vec3> positionValues_;
};

}  // namespace engine
