/*
 * Poses transforms from keyframed clips. Each update adds scaled frame time to one running clock,
 * applyTime folds that clock into the clip by its wrap mode, and sample writes the blended pose.
 * The clip is looked up by name at every step, so changing the name during play switches clips
 * without resetting the clock, and an unknown name ends play at the next update.
 */
#include "engine/render/animation.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// Looks at every key, so the result does not depend on key order; a clip without keys has length
// 0.
float AnimationClip::length() const {
  float len = 0.0f;
  for (const AnimationTrack& t : tracks) {
    for (const AnimationKey& k : t.keys) len = std::max(len, k.time);
  }
  return len;
}

// The first of several clips with the same name wins. The pointer goes into clips, so adding a
// clip can invalidate it; callers look it up afresh instead of storing it.
const AnimationClip* Animation::current() const {
  for (const AnimationClip& c : clips) {
    if (c.name == clip) return &c;
  }
  return nullptr;
}

bool Animation::play() {
  if (!current()) {
    Log::error("Animation on \"{}\": no clip \"{}\"", gameObject().path(), clip);
    playing_ = false;
    return false;
  }
  time_ = 0.0f;
  playing_ = true;
  // Shows the first pose at once instead of leaving the old one until the next update.
  sample(0.0f);
  return true;
}

bool Animation::play(const std::string& name) {
  clip = name;
  return play();
}

void Animation::stop() { playing_ = false; }

bool Animation::seek(float t) {
  // play() resets the clock, so the wanted time is set after it. Seeking to 5 in a 2 second Once
  // clip shows the last pose, clears playing_ and still returns true.
  if (!play()) return false;
  time_ = std::max(0.0f, t);
  applyTime();
  return true;
}

void Animation::start() {
  // A clip already playing before start keeps its place.
  if (playAutomatically && !clip.empty() && !playing_) play();
}

void Animation::update() {
  if (!playing_) return;
  const AnimationClip* c = current();
  if (!c) {
    playing_ = false;
    return;
  }
  time_ += world().time().deltaTime * speed;
  applyTime();
}

void Animation::applyTime() {
  const AnimationClip* c = current();
  if (!c) return;
  const WrapMode mode = hasWrapOverride_ ? wrapOverride_ : c->wrapMode;
  const float len = c->length();
  float t = time_;
  // Handled first because fmod by a zero length gives NaN, which would reach the transforms.
  if (len <= 0.0f) {
    t = 0.0f;
    if (mode == WrapMode::Once) playing_ = false;
  } else if (mode == WrapMode::Loop) {
    t = std::fmod(time_, len);
    // fmod keeps the sign of the clock, which a negative speed can take below zero: with length 2,
    // -0.5 becomes 1.5.
    if (t < 0.0f) t += len;
  } else if (mode == WrapMode::PingPong) {
    const float m = std::fmod(time_, 2.0f * len);
    // The second half of the double period runs backwards: with length 2, time 3 gives 4 - 3 = 1.
    t = m <= len ? m : 2.0f * len - m;
  } else if (time_ >= len) {
    t = len;
    // Once ends on its last pose; ClampForever keeps holding it while "playing".
    if (mode == WrapMode::Once) playing_ = false;
  }
  sample(t);
}

void Animation::sample(float t) {
  const AnimationClip* c = current();
  if (!c) return;
  for (const AnimationTrack& track : c->tracks) {
    if (track.keys.empty()) continue;
    Transform* target = track.path.empty() ? &transform() : transform().find(track.path);
    if (!target) continue;
    // Keys are authored in time order; find the pair around t.
    const auto& keys = track.keys;
    // hi ends at the first key not before t. With keys at 0, 1 and 3, t = 1.5 blends keys 1 and 3
    // at 0.25. Outside the keys a and b are the same key, so the span is 0 and f = 1 holds that
    // end pose.
    std::size_t hi = 0;
    while (hi < keys.size() && keys[hi].time < t) ++hi;
    const AnimationKey& b = keys[std::min(hi, keys.size() - 1)];
    const AnimationKey& a = keys[hi == 0 ? 0 : hi - 1];
    const float span = b.time - a.time;
    const float f = span > 1e-6f ? std::clamp((t - a.time) / span, 0.0f, 1.0f) : 1.0f;
    if (track.animatePosition) target->setLocalPosition(glm::mix(a.position, b.position, f));
    if (track.animateRotation) {
      target->setLocalRotation(glm::slerp(quatFromEuler(a.rotation), quatFromEuler(b.rotation), f));
    }
    if (track.animateScale) target->setLocalScale(glm::mix(a.scale, b.scale, f));
  }
}

// "Play" binds playCurrent because play is overloaded and its bare address would be ambiguous
// here.
void Animation::registerType(TypeRegistry& r) {
  r.add<Animation>("Animation")
      .field("clips", &Animation::clips)
      .field("clip", &Animation::clip)
      .field("playAutomatically", &Animation::playAutomatically)
      .field("speed", &Animation::speed)
      .method("Play", &Animation::playCurrent)
      .method("Stop", &Animation::stop);
}

}  // namespace engine
