/*
 * Turns an authored list of mixed keys into flat arrays that can be sampled quickly. Bind checks
 * and resolves the keys once, and BuildTracks sorts them so that each bone owns one contiguous run
 * of times and values. After that, Advance computes a play time without storing it, and Sample
 * looks that time up in every track and writes into the caller's pose. A BoundClip keeps no
 * playback state, so several animators can share one.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animation/content_problem.h"
#include "engine/animation/pose.h"
#include "engine/animation/rig.h"
#include "engine/scene/reflection.h"

namespace engine {

LT_REFLECT(RotationKey, "RotationKey",
           t.Field("bone", &RotationKey::bone)
               .Field("time", &RotationKey::time)
               .Field("rotation", &RotationKey::rotation);)

LT_REFLECT(PositionKey, "PositionKey",
           t.Field("bone", &PositionKey::bone)
               .Field("time", &PositionKey::time)
               .Field("position", &PositionKey::position);)

LT_REFLECT(AnimationClip, "AnimationClip",
           t.Field("length", &AnimationClip::length)
               .Field("loop", &AnimationClip::loop)
               .Field("keys", &AnimationClip::keys);)

namespace {

template <class Value>
struct PendingKey {
  int bone;
  float time;
  Value value;
};

// Groups keys by bone and sorts each group by time (keys at the same time keep their order).
template <class Value, class Track>
void BuildTracks(std::vector<PendingKey<Value>>& keys, std::vector<Track>& tracks,
                 std::vector<float>& times, std::vector<Value>& values) {
  // Bone comes first in the order because the loop below opens a new track whenever the bone
  // changes. Bones 5, 2, 2 become the tracks {2, first 0, count 2} and {5, first 2, count 1}.
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
    return a.bone < b.bone || (a.bone == b.bone && a.time < b.time);
  });
  for (size_t i = 0; i < keys.size(); ++i) {
    if (tracks.empty() || tracks.back().bone != keys[i].bone) {
      tracks.push_back(Track{keys[i].bone, times.size(), 0});
    }
    times.push_back(keys[i].time);
    values.push_back(keys[i].value);
    tracks.back().count += 1;
  }
}

// Index of the last key at or before `time` within one track, and the interpolation factor
// toward the next key.
void Locate(const float* times, size_t count, float time, size_t& index, float& t) {
  // Finds the first key strictly later than `time`. With keys at 0, 0.5 and 1, time 0.75 gives
  // index 1 and t 0.5. Of several keys at the same time the last one wins, which makes an instant
  // jump possible.
  const float* next = std::upper_bound(times, times + count, time);
  if (next == times) {
    index = 0;
    t = 0;
    return;
  }
  index = static_cast<size_t>(next - times) - 1;
  if (index + 1 >= count) {
    t = 0;
    return;
  }
  float span = times[index + 1] - times[index];
  t = span > 0 ? (time - times[index]) / span : 0;
}

}  // namespace

BoundClip BoundClip::Bind(const AnimationClip& clip, const RigBinding& rig) {
  BoundClip out;
  out.loop_ = clip.loop;
  out.length_ = clip.length;
  // Written as a negation so that a NaN length is caught too. With length 0 every key time is
  // clamped to 0, so each bone shows its last listed key.
  if (!(clip.length > 0)) {
    ReportContentProblem(clip, "length", "expected a length greater than 0");
    out.length_ = 0;
  }
  std::vector<PendingKey<Quat>> rotations;
  std::vector<PendingKey<Vec3>> positions;
  for (size_t i = 0; i < clip.keys.size(); ++i) {
    std::string field = "keys[" + std::to_string(i) + "]";
    const Record* record = clip.keys[i].get();
    const auto* rotationKey = dynamic_cast<const RotationKey*>(record);
    const auto* positionKey = dynamic_cast<const PositionKey*>(record);
    // A null record fails both casts and is reported here as well.
    if (rotationKey == nullptr && positionKey == nullptr) {
      ReportContentProblem(clip, field, "expected a RotationKey or PositionKey record");
      continue;
    }
    const std::string& boneName = rotationKey ? rotationKey->bone : positionKey->bone;
    float time = rotationKey ? rotationKey->time : positionKey->time;
    int bone = rig.FindBone(boneName);
    if (bone < 0) {
      ReportContentProblem(clip, field + ".bone", "the rig has no bone \"" + boneName + "\"");
      continue;
    }
    if (!(time >= 0 && time <= out.length_)) {
      ReportContentProblem(clip, field + ".time",
                           "must lie within 0.." + std::to_string(out.length_));
      // NaN is handled apart because clamp would pass it through, and the sort needs times that
      // compare consistently.
      time = std::isnan(time) ? 0 : std::clamp(time, 0.0f, out.length_);
    }
    if (rotationKey) {
      rotations.push_back({bone, time, rotationKey->rotation.Normalized()});
    } else {
      positions.push_back({bone, time, positionKey->position});
    }
  }
  BuildTracks(rotations, out.rotationTracks_, out.rotationTimes_, out.rotationValues_);
  BuildTracks(positions, out.positionTracks_, out.positionTimes_, out.positionValues_);
  return out;
}

float BoundClip::Advance(float time, float delta) const {
  if (length_ <= 0) {
    return 0;
  }
  float next = time + delta;
  if (loop_) {
    // fmod keeps the sign of its input, so backward play needs the correction below: length 2,
    // time 0.5 and delta -1 give -0.5, then 1.5.
    next = std::fmod(next, length_);
    if (next < 0) {
      next += length_;
    }
    return next;
  }
  return std::clamp(next, 0.0f, length_);
}

// The pose must already be sized for the rig this clip was bound to, since bone indices are used
// unchecked.
void BoundClip::Sample(float time, Pose& pose) const {
  size_t index;
  float t;
  for (const Track& track : rotationTracks_) {
    Locate(&rotationTimes_[track.first], track.count, time, index, t);
    const Quat* keys = &rotationValues_[track.first];
    // The test against count keeps the last key from blending into the next bone's values, which
    // follow directly in the array.
    Quat value =
        index + 1 < track.count ? Slerp(keys[index], keys[index + 1], t).Normalized() : keys[index];
    pose.localRotations[static_cast<size_t>(track.bone)] = value;
  }
  for (const Track& track : positionTracks_) {
    Locate(&positionTimes_[track.first], track.count, time, index, t);
    const Vec3* keys = &positionValues_[track.first];
    Vec3 value = index + 1 < track.count ? Lerp(keys[index], keys[index + 1], t) : keys[index];
    pose.localPositions[static_cast<size_t>(track.bone)] = value;
  }
}

}  // namespace engine
