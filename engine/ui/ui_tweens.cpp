/*
 * Builds each tween around one float member that a small accessor picks out: an alpha or an
 * image's fill amount. The outer callable reads the start value and returns the setter, which
 * looks its target up again at each step.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

#include <algorithm>

namespace engine::tweens {

namespace {

// A float member of a component, from its value at the start to `to`, exactly `to` at the end.
template <class T>
Tween floatTween(World& world, T& target, float to, float duration, float& (*field)(T&)) {
  Ref<T> ref(target);
  return world.tweens().add(target, duration, [ref, to, field]() -> std::function<void(float)> {
    const float from = field(*ref);
    return [ref, from, to, field](float k) {
      // At k of 1 or more the end value is assigned as given, since from + (to - from) * 1 can
      // miss it by rounding. A target that is gone is skipped.
      if (T* t = ref.get()) field(*t) = k >= 1.0f ? to : from + (to - from) * k;
    };
  });
}

}  // namespace

Tween fade(World& world, ui::Graphic& graphic, float toAlpha, float duration) {
  return floatTween<ui::Graphic>(world, graphic, toAlpha, duration, [](ui::Graphic& g) -> float& { return g.color.a; });
}

Tween fade(World& world, ui::CanvasGroup& group, float toAlpha, float duration) {
  return floatTween<ui::CanvasGroup>(world, group, toAlpha, duration, [](ui::CanvasGroup& g) -> float& { return g.alpha; });
}

Tween fill(World& world, ui::Image& image, float toAmount, float duration) {
  return floatTween<ui::Image>(world, image, std::clamp(toAmount, 0.0f, 1.0f), duration,
                               [](ui::Image& i) -> float& { return i.fillAmount; });
}

}  // namespace engine::tweens
