#pragma once
// The ears of the scene: put one on the camera object. Spatial sources are heard from the
// position and facing of the most recently enabled active listener; with none, from the
// origin facing +Z.

#include "engine/core/component.h"

namespace engine {

class AudioSystem;

class AudioListener final : public Behaviour {
 public:
  AudioListener() = default;
  AudioListener(const AudioListener& other) : Behaviour(other) {}
  ~AudioListener() override;

  void onEnable() override;
  void onDisable() override;

 private:
  friend class AudioSystem;
  AudioSystem* system_ = nullptr;
};

}  // namespace engine
