#pragma once
// Tweens of UI values: fade a graphic's colour alpha or a canvas group's opacity, fill an image.
// Like every tween: game time, ease-out quadratic unless another easing is chosen, the start
// value read when the tween starts (after any delay), the end value set exactly before the
// completion callback runs once, and the tween dies silently with its target.
//
//   engine::tweens::fill(world, *Filler, 1.0f, 5.0f).onComplete([this] { world().loadScene("GamePlay"); });

#include "engine/core/tween.h"

namespace engine::ui {
class Graphic;
class Image;
class CanvasGroup;
}  // namespace engine::ui

namespace engine::tweens {

/// The colour alpha of an image, raw image or text.
Tween fade(World& world, ui::Graphic& graphic, float toAlpha, float duration);
/// The opacity of a canvas group.
Tween fade(World& world, ui::CanvasGroup& group, float toAlpha, float duration);
/// The fill amount of an image (0..1).
Tween fill(World& world, ui::Image& image, float toAmount, float duration);

}  // namespace engine::tweens
