/*
 * Turns the two winch axes into changes of the rope's rest length. The length cursor is looked up
 * once in start; each update then reads its current length and asks for a new one. Without a
 * cursor nothing moves, though the log lines still appear.
 */
#include "game/machines/cursor_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/rope.h"
#include "game/machines/axes.h"

namespace game {

void CursorController::start() {
  cursor = gameObject().getComponentInChildren<engine::RopeCursor>(true);
  if (!cursor) engine::Log::error("CursorController on " + gameObject().path() + ": no rope length cursor on it or below it");
}

void CursorController::update() {
  engine::Input& input = world().input();
  // A line on every frame a button is held: the log then shows how long the winch ran.
  if (input.axis(axes::kRopeUp) > 0.0f) {
    engine::Log::info("Rope Up");
    LiftRopeUp();
  }
  // Not an else: with both axes held, the raise runs first and then the lowering.
  if (input.axis(axes::kRopeDown) > 0.0f) {
    engine::Log::info("Rope down");
    DropRopeDown();
  }
}

void CursorController::LiftRopeUp() {
  engine::RopeCursor* c = cursor.get();
  if (!c) return;
  const float length = c->restLength();
  // At length 0.11 with minLength 0.1 and a 0.02 s frame the test passes and asks for 0.09; from
  // there raising stops.
  if (length > minLength) c->changeLength(length - world().time().deltaTime);
}

void CursorController::DropRopeDown() {
  engine::RopeCursor* c = cursor.get();
  if (!c) return;
  c->changeLength(c->restLength() + world().time().deltaTime);
}

void CursorController::registerType(engine::TypeRegistry& registry) {
  registry.add<CursorController>("CursorController").field("minLength", &CursorController::minLength);
}

}  // namespace game
