/*
 * Makes the UI known to the engine by name, in one call. The event call type and the script press
 * action go first, then the enums, then the components that have fields of those types. Each
 * component lists its own fields in its registerType, so a new component needs only its line at
 * the end here, while a new enumerator needs its own pair.
 */
#include "engine/ui/register_ui_types.h"

#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/hold_button.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/script_press.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {


void registerUiTypes(TypeRegistry& r) {
  using namespace engine::ui;
  registerUiCall(r);
  // Takes no registry, because the press action joins the script actions and not the types in r.
  registerPressAction();
  // Each string is tied to its enumerator by hand, so reordering the enum does not change what a
  // name means.
  r.addEnum<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
  r.addEnum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                       {"Vertical", FillMethod::Vertical},
                                       {"Radial360", FillMethod::Radial360}});
  r.addEnum<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                 {"RightToLeft", SliderDirection::RightToLeft},
                                                 {"BottomToTop", SliderDirection::BottomToTop},
                                                 {"TopToBottom", SliderDirection::TopToBottom}});
  // The registered name differs from the C++ one: lookups by name must use "TextAnchor", not
  // UiTextAlign.
  r.addEnum<UiTextAlign>("TextAnchor", {{"UpperLeft", UiTextAlign::UpperLeft},
                                        {"UpperCenter", UiTextAlign::UpperCenter},
                                        {"UpperRight", UiTextAlign::UpperRight},
                                        {"MiddleLeft", UiTextAlign::MiddleLeft},
                                        {"MiddleCenter", UiTextAlign::MiddleCenter},
                                        {"MiddleRight", UiTextAlign::MiddleRight},
                                        {"LowerLeft", UiTextAlign::LowerLeft},
                                        {"LowerCenter", UiTextAlign::LowerCenter},
                                        {"LowerRight", UiTextAlign::LowerRight}});

  Canvas::registerType(r);
  RectTransform::registerType(r);
  CanvasGroup::registerType(r);
  Image::registerType(r);
  RawImage::registerType(r);
  Text::registerType(r);
  Button::registerType(r);
  Slider::registerType(r);
  HoldButton::registerType(r);
  Joystick::registerType(r);
}

}  // namespace engine
