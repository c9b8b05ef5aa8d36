#include "engine/animation/pose.h"

namespace engine {

void Pose::Resize(int count) {
  size_t n = static_cast<size_t>(count);
  localPositions.assign(n, Vec3::Zero());
  localRotations.assign(n, Quat::Identity());
  modelPositions.assign(n, Vec3::Zero());
  modelRotations.assign(n, Quat::Identity());
}

void Pose::UpdateModel(const std::vector<int>& parents, int first) {
  int count = boneCount();
  for (int i = first < 0 ? 0 : first; i < count; ++i) {
    size_t b = static_cast<size_t>(i);
    int parent = parents[b];
    if (parent < 0) {
      modelPositions[b] = localPositions[b];
      modelRotations[b] = localRotations[b];
    } else {
      size_t p = static_cast<size_t>(parent);
      modelPositions[b] = modelPositions[p] + modelRotations[p] * localPositions[b];
      modelRotations[b] = (modelRotations[p] * localRotations[b]).Normalized();
    }
  }
}

void RigidMatrix(Quat q, Vec3 p, float out[16]) {
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  out[0] = 1 - 2 * (yy + zz);
  out[1] = 2 * (xy + wz);
  out[2] = 2 * (xz - wy);
  out[3] = 0;
  out[4] = 2 * (xy - wz);
  out[5] = 1 - 2 * (xx + zz);
  out[6] = 2 * (yz + wx);
  out[7] = 0;
  out[8] = 2 * (xz + wy);
  out[9] = 2 * (yz - wx);
  out[10] = 1 - 2 * (xx + yy);
  out[11] = 0;
  out[12] = p.x;
  out[13] = p.y;
  out[14] = p.z;
  out[15] = 1;
}

void Pose::LocalMatrix(int bone, float out[16]) const {
  size_t b = static_cast<size_t>(bone);
  RigidMatrix(localRotations[b], localPositions[b], out);
}

void Pose::ModelMatrix(int bone, float out[16]) const {
  size_t b = static_cast<size_t>(bone);
  RigidMatrix(modelRotations[b], modelPositions[b], out);
}

void BlendLocalPoses(const Pose& a, const Pose& b, float t, Pose& out) {
  size_t count = out.localPositions.size();
  for (size_t i = 0; i < count; ++i) {
    out.localPositions[i] = Lerp(a.localPositions[i], b.localPositions[i], t);
    out.localRotations[i] =
        Slerp(a.localRotations[i], b.localRotations[i], Clamp01(t)).Normalized();
  }
}

}  // namespace engine
