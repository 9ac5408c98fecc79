#pragma once
// Component types with one field of every kind, for the scene data tests.

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/data/asset_loaders.h"

#include <string>
#include <vector>

namespace data_test {

enum class Mode { Idle, Drive, Lift };

// A record rather than a component: it appears in text as a map inside a list, and a key left out
// keeps its default here.
struct Waypoint {
  std::int32_t wait = 0;
  engine::Ref<engine::GameObject> target;
};

class Probe : public engine::Behaviour {
 public:
  bool flag = false;
  std::int32_t count = 0;
  float speed = 1.0f;
  double precise = 0.0;
  std::string title;
  engine::Vec2 v2{0.0f};
  engine::Vec3 v3{0.0f};
  engine::Vec4 v4{0.0f};
  engine::Color tint;
  Mode mode = Mode::Idle;
  // Text lists layer numbers, each of which sets one bit.
  engine::LayerMask mask;
  engine::Key key = engine::Key::None;
  engine::AssetRef<engine::Texture> texture;
  engine::AssetRef<engine::GameObject> prefab;
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::Transform> anchor;
  engine::Ref<Probe> other;
  // An entry may be null in the text and still takes up its place in the list.
  std::vector<engine::Ref<engine::GameObject>> list;
  std::vector<Waypoint> route;

  void awake() override {
    engine::Log::info("awake " + gameObject().path());
    // Logged only if the reference is already set, so this line shows that references were
    // resolved before awake ran.
    if (target) engine::Log::info(gameObject().path() + " sees " + target->path());
  }
  void ping() { engine::Log::info("ping " + gameObject().path()); }
  void add(int n) { count += n; engine::Log::info("count " + std::to_string(count)); }
  void setSpeed(float s) { speed = s; }
  void say(std::string s) { engine::Log::info("say " + s); }
};

/// A second type, for component references that must pick the right one.
class Marker : public engine::Behaviour {
 public:
  std::int32_t id = 0;
};

/// A component that cannot work without the object it hitches to: a required reference, one
/// required only where another is set, one that must lead to a Marker, and a list whose every
/// element is required.
class Hitch : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> to;
  engine::Ref<engine::GameObject> spare;
  engine::Ref<engine::GameObject> next;
  engine::Ref<engine::GameObject> nextPin;
  engine::Ref<engine::GameObject> sign;
  std::vector<engine::Ref<engine::GameObject>> chain;
};

/// Derives from Probe: Probe's fields apply to it.
class BigProbe : public Probe {
 public:
  float size = 1.0f;
};

inline void registerProbeTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  auto& r = engine::registry();
  r.addEnum<Mode>("Mode", {{"Idle", Mode::Idle}, {"Drive", Mode::Drive}, {"Lift", Mode::Lift}});
  r.addRecord<Waypoint>("Waypoint").field("wait", &Waypoint::wait).field("target", &Waypoint::target);
  r.add<Hitch>("Hitch")
      .field("to", &Hitch::to).required()
      .field("spare", &Hitch::spare)
      .field("next", &Hitch::next)
      .field("nextPin", &Hitch::nextPin).requiredIfSet("next")
      .field("sign", &Hitch::sign).carrying<Marker>()
      .field("chain", &Hitch::chain).required();
  r.add<Probe>("Probe")
      .field("flag", &Probe::flag)
      .field("count", &Probe::count)
      .field("speed", &Probe::speed)
      .field("precise", &Probe::precise)
      .field("title", &Probe::title)
      .field("v2", &Probe::v2)
      .field("v3", &Probe::v3)
      .field("v4", &Probe::v4)
      .field("tint", &Probe::tint)
      .field("mode", &Probe::mode)
      .field("mask", &Probe::mask)
      .field("key", &Probe::key)
      .field("texture", &Probe::texture)
      .field("prefab", &Probe::prefab)
      .field("target", &Probe::target)
      .field("anchor", &Probe::anchor)
      .field("other", &Probe::other)
      .field("list", &Probe::list)
      .field("route", &Probe::route)
      .method("ping", &Probe::ping)
      .method("add", &Probe::add)
      .method("setSpeed", &Probe::setSpeed)
      .method("say", &Probe::say);
  r.add<Marker>("Marker").field("id", &Marker::id);
  r.add<BigProbe>("BigProbe").inherits<Probe>().field("size", &BigProbe::size);
  // Textures named "missing" do not exist; every other name loads.
  engine::assetLoaders().add("texture", [](const std::string& name) -> std::shared_ptr<void> {
    if (name == "missing") return nullptr;
    return std::make_shared<std::string>(name);
  });
}

}  // namespace data_test
