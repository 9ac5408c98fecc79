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

namespace {

using namespace engine::ui;

// Members declared in a base class, as members of the registered type.
template <class T, class M, class B>
M T::*as(M B::*member) {
  return static_cast<M T::*>(member);
}

template <class T>
void graphicFields(TypeBuilder<T>& b) {
  b.field("color", as<T>(&Graphic::color)).field("raycastTarget", as<T>(&Graphic::raycastTarget));
}

template <class T>
void controlFields(TypeBuilder<T>& b) {
  b.field("interactable", as<T>(&UiControl::interactable));
}

}  // namespace

void registerUiTypes(TypeRegistry& r) {
  registerUiCall(r);
  registerPressAction();
  r.addEnum<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
  r.addEnum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                       {"Vertical", FillMethod::Vertical},
                                       {"Radial360", FillMethod::Radial360}});
  r.addEnum<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                 {"RightToLeft", SliderDirection::RightToLeft},
                                                 {"BottomToTop", SliderDirection::BottomToTop},
                                                 {"TopToBottom", SliderDirection::TopToBottom}});
  r.addEnum<UiTextAlign>("TextAnchor", {{"UpperLeft", UiTextAlign::UpperLeft},
                                        {"UpperCenter", UiTextAlign::UpperCenter},
                                        {"UpperRight", UiTextAlign::UpperRight},
                                        {"MiddleLeft", UiTextAlign::MiddleLeft},
                                        {"MiddleCenter", UiTextAlign::MiddleCenter},
                                        {"MiddleRight", UiTextAlign::MiddleRight},
                                        {"LowerLeft", UiTextAlign::LowerLeft},
                                        {"LowerCenter", UiTextAlign::LowerCenter},
                                        {"LowerRight", UiTextAlign::LowerRight}});

  r.add<Canvas>("Canvas")
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .field("scaleFactor", &Canvas::scaleFactor);

  r.add<RectTransform>("RectTransform")
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);

  r.add<CanvasGroup>("CanvasGroup")
      .field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);

  {
    auto b = r.add<Image>("Image");
    graphicFields(b);
    b.field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillAmount", &Image::fillAmount)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise);
  }
  {
    auto b = r.add<RawImage>("RawImage");
    graphicFields(b);
    b.field("texture", &RawImage::texture).field("uvRect", &RawImage::uvRect);
  }
  {
    auto b = r.add<Text>("Text");
    graphicFields(b);
    b.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("bold", &Text::bold)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("lineSpacing", &Text::lineSpacing);
  }
  {
    auto b = r.add<Button>("Button");
    controlFields(b);
    b.field("onClick", &Button::onClick)
        .field("shortcut", &Button::shortcut)
        .field("moreShortcuts", &Button::moreShortcuts)
        .field("navigable", &Button::navigable)
        .field("focusFirst", &Button::focusFirst)
        .method("click", &Button::click);
  }
  {
    auto b = r.add<Slider>("Slider");
    controlFields(b);
    b.field("value", &Slider::value)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("setValue", &Slider::setValue)
        .method("nudge", &Slider::nudge);
  }
  {
    auto b = r.add<HoldButton>("HoldButton");
    controlFields(b);
    b.field("axisName", &HoldButton::axisName).field("direction", &HoldButton::direction);
  }
  {
    auto b = r.add<Joystick>("Joystick");
    controlFields(b);
    b.field("horizontalAxis", &Joystick::horizontalAxis)
        .field("verticalAxis", &Joystick::verticalAxis)
        .field("knob", &Joystick::knob)
        .field("range", &Joystick::range)
        .field("deadZone", &Joystick::deadZone)
        .field("digital", &Joystick::digital);
  }
}

}  // namespace engine
