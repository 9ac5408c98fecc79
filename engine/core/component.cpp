/*
 * Carries a component's requests to its owner and world: routines go to the world's routine
 * scheduler, delayed calls to its invoker, and changes of the enabled switch to its activation
 * code. The owner pointer is set when a GameObject attaches the component, so code that runs
 * earlier, such as a constructor, must not call transform() or world().
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

std::string Component::typeName() const {
  if (typeInfo_) return typeInfo_->name;
  return typeid(*this).name();
}

void Behaviour::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_) owner_->world().structureChanged();
  // On an inactive object only the flag changes, with no activation or disabling here.
  if (!owner_ || !owner_->activeInHierarchy() || destroyRequested_) return;
  if (on) {
    world().activateComponent(*this);
  } else {
    world().disableBehaviour(*this);
  }
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

RoutineHandle Behaviour::startRoutine(Routine routine) {
  if (!owner_ || !owner_->activeInHierarchy()) return {};  // inactive objects run no routines
  return world().routines().start(*this, std::move(routine), world().routineClock());
}

void Behaviour::stopRoutine(RoutineHandle handle) { world().routines().stop(handle); }
void Behaviour::stopAllRoutines() { world().routines().stopOwnedBy(*this); }

void Behaviour::invoke(std::string_view method, double delaySeconds) {
  if (!owner_ || !owner_->activeInHierarchy()) return;
  world().invoker().schedule(*this, method, world().time().time + delaySeconds, -1.0);
}

void Behaviour::invokeRepeating(std::string_view method, double firstDelay, double interval) {
  if (!owner_ || !owner_->activeInHierarchy()) return;
  // Negative intervals become 0 because invoke() passes -1 for its single call. At game time 10, a
  // firstDelay of 2 makes the first call due at 12.
  world().invoker().schedule(*this, method, world().time().time + firstDelay, interval < 0.0 ? 0.0 : interval);
}

void Behaviour::cancelInvoke(std::string_view method) { world().invoker().cancel(*this, method); }
void Behaviour::cancelInvoke() { world().invoker().cancelAll(*this); }
bool Behaviour::isInvoking(std::string_view method) const { return world().invoker().pending(*this, method); }

}  // namespace engine
