#pragma once
// A clip-based transform animation player: set a clip, a wrap mode (once or loop), play.
// A clip holds tracks; each track moves one transform (the player's own, or a child by path)
// through keyframes of local position, rotation (Euler degrees) and scale, linearly.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

#include <string>
#include <vector>

namespace engine {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct AnimationKey {
  float time = 0.0f;
  Vec3 position{0.0f};
  Vec3 rotation{0.0f};   ///< local Euler angles, degrees
  Vec3 scale{1.0f};
};

struct AnimationTrack {
  std::string path;          ///< child path from the player's object; empty: the object itself
  bool animatePosition = true;
  bool animateRotation = true;
  bool animateScale = false;
  std::vector<AnimationKey> keys;  ///< by time
};

struct AnimationClip {
  std::string name;
  WrapMode wrapMode = WrapMode::Loop;
  std::vector<AnimationTrack> tracks;
  float length() const;
};

class Animation : public Behaviour {
 public:
  /// Registers the type with its fields and methods.
  static void registerType(TypeRegistry& r);
  std::vector<AnimationClip> clips;
  std::string clip;                    ///< the current clip's name
  bool playAutomatically = true;
  float speed = 1.0f;

  /// Plays the current clip from its start; false if there is no such clip.
  bool play();
  /// Makes name the current clip and plays it.
  bool play(const std::string& name);
  void stop();
  /// play() for buttons and delayed calls (no result).
  void playCurrent() { play(); }
  bool isPlaying() const { return playing_; }
  void setWrapMode(WrapMode mode) { wrapOverride_ = mode; hasWrapOverride_ = true; }
  float time() const { return time_; }
  void addClip(AnimationClip c) { clips.push_back(std::move(c)); }

  void start() override;
  void update() override;
  /// Plays the current clip as if it had been playing for t seconds (a clip that ended by then
  /// holds its end as its wrap mode says); false if there is no such clip.
  bool seek(float t);
  /// Applies the current clip at time t (seconds) without changing the play state.
  void sample(float t);

 private:
  const AnimationClip* current() const;
  /// Samples the clip at the play time, by the wrap mode (ends a Once clip that is over).
  void applyTime();
  bool playing_ = false;
  float time_ = 0.0f;
  WrapMode wrapOverride_ = WrapMode::Loop;
  bool hasWrapOverride_ = false;
};

}  // namespace engine
