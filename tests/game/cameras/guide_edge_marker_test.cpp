// The guide's sign at the screen's edge: hidden while the target is in view, at the edge on the
// target's side with its distance while it is behind the camera or beside the view.
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/cameras/guide_edge_marker.h"
#include "tests/support/sandbox.h"
#include "tests/support/yaml_world.h"

namespace {

TEST(GuideEdgeMarkerTest, ShowsWhichWayAndHowFarWhileTheTargetIsOutOfView) {
  struct Case {
    const char* name;
    engine::Vec3 target;
    bool shows;
    const char* reading;
    float x, y;  // sign of the place on the canvas
  };
  const Case cases[] = {
      {"ahead, in view", {0, 0, 40}, false, "", 0, 0},
      {"behind the camera", {0, 0, -40}, true, "\u2193 40 m", 0, -1},
      {"behind and to the right", {30, 0, -30}, true, "\u2198 42 m", 1, -1},
      {"far to the left, beside the view", {-60, 0, 10}, true, "\u2190 61 m", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::Sandbox s;
    ASSERT_FALSE(testing_support::loadYaml(s, R"(objects:
  - name: Arrow
    transform: {position: [0, 6, 0]}
    components: [{type: LookatTarg, fields: {lean: 45, Target: /Crack}}]
  - name: Crack
  - name: Chase
    transform: {position: [0, 8, -12], rotation: [20, 0, 0]}
    components: [{type: Camera}]
  - name: Canvas
    components: [{type: Canvas, fields: {referenceResolution: [1280, 720]}}]
    children:
      - name: Sign
        components:
          - {type: RectTransform}
          - {type: Text}
          - {type: GuideEdgeMarker}
)"));
    s.world.find("/Crack")->transform().setPosition(c.target);
    s.step(2);
    engine::GameObject& sign = *s.world.find("/Canvas/Sign");
    const auto* marker = sign.getComponent<game::GuideEdgeMarker>();
    EXPECT_EQ(marker->showing(), c.shows);
    EXPECT_EQ(sign.getComponent<engine::ui::Text>()->enabled(), c.shows);
    if (!c.shows) continue;
    EXPECT_EQ(marker->reading(), c.reading);
    const engine::Vec2 at = sign.getComponent<engine::ui::RectTransform>()->anchoredPosition;
    for (int i = 0; i < 2; ++i) {
      const float want = i == 0 ? c.x : c.y;
      if (want == 0) {
        EXPECT_LT(std::abs(at[i]), 120.0f) << "axis " << i;
      } else {
        EXPECT_GT(at[i] * want, 150.0f) << "axis " << i;
      }
    }
  }
}

}  // namespace
