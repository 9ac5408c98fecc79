// Draws small scenes offscreen and checks what a player would see: sky at the top, lit faces
// brighter than shadowed ground, fog towards the horizon, hidden renderers gone, cameras in
// depth order, the UI on top. Properties of the picture, not a golden image.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_system.h"
#include "engine/render/render_types.h"
#include "engine/render/texture.h"
#include "tests/support/test_window.h"
#include "tests/support/test_world.h"
#include "tests/support/yaml_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

using engine::Color;
using engine::Vec3;

float luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

class RenderImage : public ::testing::TestWithParam<engine::GraphicsApi> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::RenderOptions opt = testing_support::testWindow(320, 180);
    opt.shadowMapSize = 1024;
    opt.keepFrames = true;
    opt.api = GetParam();
    renderer = &w.world.addSystem<engine::RenderSystem>(w.world, opt);
    if (!renderer->ok()) {
      GTEST_SKIP() << "no GL context here: " << renderer->error();
    }
    if (GetParam() == engine::GraphicsApi::Gles) {
      ASSERT_TRUE(renderer->isGles());
    }
  }

  engine::GameObject& prim(const char* name, const char* mesh, const char* material, Vec3 pos, Vec3 scale) {
    auto& go = w.world.createObject(name);
    go.transform().setLocalPosition(pos);
    go.transform().setLocalScale(scale);
    auto* r = go.addComponent<engine::MeshRenderer>();
    r->setMesh(engine::builtinMesh(mesh));
    r->setMaterial(engine::builtinMaterial(material));
    return go;
  }

  // A grey floor, a white block and a sun from the upper left, seen from above and behind.
  void buildYard() {
    prim("Floor", "plane", "#a0a0a0", {0, 0, 0}, {400, 1, 400});
    block = &prim("Block", "box", "#ffffff", {0, 1, 10}, {2, 2, 2});
    auto& sun = w.world.createObject("Sun");
    sun.transform().setLocalEulerAngles({50.0f, 60.0f, 0.0f});  // light travels +X, +Z and down
    sun.addComponent<engine::Light>()->shadowStrength = 0.8f;
    auto& env = w.world.createObject("Environment");
    auto* e = env.addComponent<engine::RenderEnvironment>();
    e->fogStart = 20.0f;
    e->fogEnd = 150.0f;
    e->fogColor = {0.9f, 0.2f, 0.9f, 1.0f};  // a colour nothing else has
    camObject = &w.world.createObject("Camera");
    camObject->transform().setLocalPosition({0, 6, -4});
    camObject->transform().setLocalEulerAngles({18.0f, 0.0f, 0.0f});
    cam = camObject->addComponent<engine::Camera>();
  }

  engine::Image frame() {
    w.step();
    engine::Image img;
    EXPECT_TRUE(renderer->readFrame(img));
    return img;
  }

  // Where a world point lands in the picture (top-left origin).
  engine::Vec2 pixelOf(const Vec3& p) const {
    const engine::Vec2 size = renderer->drawableSize();
    const engine::Vec4 clip = cam->projectionMatrix(size.x / size.y) * cam->viewMatrix() * engine::Vec4(p, 1.0f);
    const engine::Vec2 ndc = engine::Vec2(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * size.x, (0.5f - ndc.y * 0.5f) * size.y};
  }
  Color at(const engine::Image& img, const Vec3& p) const {
    const engine::Vec2 px = pixelOf(p);
    return img.at(static_cast<int>(px.x), static_cast<int>(px.y));
  }

  testing_support::TestWorld w;
  engine::RenderSystem* renderer = nullptr;
  engine::GameObject* block = nullptr;
  engine::GameObject* camObject = nullptr;
  engine::Camera* cam = nullptr;
};

TEST_P(RenderImage, SkyLightShadowAndFog) {
  buildYard();
  const engine::Image img = frame();
  if (std::getenv("RC_RENDER_TEST_SHOTS")) engine::writePng("/tmp/rc_yard.png", img);
  ASSERT_EQ(img.width, 320);
  ASSERT_EQ(img.height, 180);

  const Color sky = img.at(160, 2);
  EXPECT_GT(sky.b, sky.r) << "the sky is blue at the top";

  // The block's top face (in full sun) is brighter than the floor in its shadow, which lies
  // on the far side away from the sun (+X, +Z).
  const Color top = at(img, {0.0f, 2.0f, 10.0f});
  const Color shadowed = at(img, {1.6f, 0.0f, 11.3f});
  const Color sunlit = at(img, {-2.5f, 0.0f, 7.5f});
  EXPECT_GT(luma(top), luma(shadowed) + 0.2f);
  EXPECT_GT(luma(sunlit), luma(shadowed) + 0.1f) << "the floor is darker in the block's shadow";

  // Towards the horizon the floor turns to the fog colour.
  const Color near = at(img, {0.0f, 0.0f, 4.0f});
  const Color far = at(img, {0.0f, 0.0f, 140.0f});
  auto fogness = [](const Color& c) { return c.r + c.b - 2.0f * c.g; };
  EXPECT_GT(fogness(far), fogness(near) + 0.4f);
}

// Shadow casters are the ones whose shadow can fall into the view, whether or not the camera
// sees them: the light travels +X, +Z and down, so a plate high up to the left and behind
// shadows the floor in view, and a low box under the lower edge of the view casts its short
// shadow out of sight.
TEST_P(RenderImage, ShadowCastersAreTheOnesWhoseShadowCanFallInView) {
  buildYard();
  const Vec3 underPlate{-11.0f, 0.0f, 16.8f};  // where the plate's shadow lands, in view
  const engine::Image bare = frame();
  const int bareTriangles = renderer->stats().triangles;

  prim("BelowTheView", "box", "#ffffff", {0.0f, 0.5f, -2.0f}, Vec3(1.0f));
  frame();
  EXPECT_EQ(renderer->stats().triangles, bareTriangles) << "its shadow cannot reach the view, nor can the camera see it";

  prim("HighPlate", "box", "#ffffff", {-40.0f, 40.0f, 0.0f}, {4.0f, 1.0f, 4.0f});
  frame();
  EXPECT_EQ(renderer->stats().triangles, bareTriangles + 12) << "drawn into the shadow map only";
  const engine::Image shaded = frame();  // the frame after: a pass samples the map drawn the frame before
  EXPECT_GT(luma(at(bare, underPlate)), luma(at(shaded, underPlate)) + 0.1f) << "its shadow lies on the floor in view";
}

// A pass samples the shadow map drawn the frame before, so a moved caster's shadow follows one
// frame late; after a cut to somewhere else the map is that frame's own, never a stale one.
TEST_P(RenderImage, ShadowsTrailAMovedCasterByOneFrameAndACutShowsItsOwn) {
  buildYard();
  const Vec3 shadowOffset{1.6f, -1.0f, 1.3f};  // from a block's centre to a floor point in its shadow
  const Vec3 first = block->transform().position();
  const Vec3 moved = first - Vec3(4.0f, 0.0f, 0.0f);  // leftwards, so it hides none of its shadow
  auto shadowed = [&](const engine::Image& img, const Vec3& blockAt) {
    return luma(at(img, blockAt + shadowOffset)) < luma(at(img, blockAt + Vec3(-2.5f, -1.0f, -2.5f))) - 0.1f;
  };
  EXPECT_TRUE(shadowed(frame(), first)) << "the first frame waits for its own map";
  block->transform().setLocalPosition(moved);
  const engine::Image next = frame();
  EXPECT_TRUE(shadowed(next, first)) << "one frame late";
  EXPECT_FALSE(shadowed(next, moved));
  EXPECT_TRUE(shadowed(frame(), moved));

  // The same camera jumps 100 m to a second block: its shadow is there in the frame of the jump.
  const Vec3 far = moved + Vec3(100.0f, 0.0f, 0.0f);
  prim("FarBlock", "box", "#ffffff", far, {2, 2, 2});
  camObject->transform().setLocalPosition(camObject->transform().position() + Vec3(100.0f, 0.0f, 0.0f));
  EXPECT_TRUE(shadowed(frame(), far));
}

TEST_P(RenderImage, ASwitchedOffRendererIsNotDrawn) {
  buildYard();
  block->getComponent<engine::MeshRenderer>()->material = {};
  block->getComponent<engine::MeshRenderer>()->setMaterial(engine::builtinMaterial("#ff0000:unlit"));
  const Vec3 centre{0.0f, 1.0f, 10.0f};
  Color c = at(frame(), centre);
  EXPECT_GT(c.r, 0.9f);
  EXPECT_LT(c.g, 0.1f);
  block->getComponent<engine::MeshRenderer>()->setEnabled(false);
  c = at(frame(), centre);
  EXPECT_LT(c.r, 0.9f);
  block->getComponent<engine::MeshRenderer>()->setEnabled(true);
  block->setActive(false);
  c = at(frame(), centre);
  EXPECT_LT(c.r, 0.9f);
}

TEST_P(RenderImage, CamerasDrawInDepthOrderAndHideWithTheirObject) {
  buildYard();
  auto& cutscene = w.world.createObject("CutsceneCam");
  auto* over = cutscene.addComponent<engine::Camera>();
  over->depth = 1.0f;
  over->clearFlags = engine::CameraClear::SolidColor;
  over->backgroundColor = {0.0f, 1.0f, 0.0f, 1.0f};
  over->viewport = {0.5f, 0.0f, 0.5f, 1.0f};  // the right half
  cutscene.transform().setLocalPosition({0, 500, 0});  // looking at nothing but its background
  engine::Image img = frame();
  EXPECT_GT(img.at(300, 90).g, 0.95f);
  EXPECT_LT(img.at(300, 90).r, 0.05f);
  EXPECT_LT(img.at(20, 90).g, 0.95f);
  EXPECT_EQ(renderer->stats().cameras, 2);

  over->depth = -1.0f;  // now drawn first, under the main camera
  img = frame();
  EXPECT_LT(img.at(300, 90).g, 0.95f);
  over->depth = 1.0f;
  cutscene.setActive(false);
  img = frame();
  EXPECT_LT(img.at(300, 90).g, 0.95f);
  EXPECT_EQ(renderer->stats().cameras, 1);
}

TEST_P(RenderImage, ObjectsSharingMeshAndMaterialAreDrawnTogether) {
  buildYard();
  for (int i = 0; i < 200; ++i) prim("Crate", "box", "yellow", {static_cast<float>(i % 20) - 10.0f, 0.5f, 15.0f + static_cast<float>(i / 20)}, Vec3(0.5f));
  frame();
  const engine::FrameStats& s = renderer->stats();
  EXPECT_GT(s.renderers, 150);
  EXPECT_LT(s.drawCalls, 12);  // shadow + sky + a few batches, not one per crate
}

// Beyond farDistance from a camera a renderer draws its far mesh, or nothing without one; the
// camera's shadow map makes the same choice, and each camera makes its own. The triangles in
// the frame stats say which mesh each pass drew.
TEST_P(RenderImage, FarMeshesTakeOverBeyondTheirDistanceInEveryPassOfThatCamera) {
  engine::registerRenderTypes(engine::registry());
  buildYard();
  auto error = testing_support::loadYaml(w, R"(
objects:
  - name: Post
    components:
      - type: MeshRenderer
        fields: {mesh: box, material: white, farMesh: sphere, farDistance: 30}
  - name: Pebble
    components:
      - type: MeshRenderer
        fields: {mesh: box, material: white, farDistance: 30}
)");
  ASSERT_FALSE(error.has_value()) << error->text();
  engine::GameObject* post = w.world.find("/Post");
  engine::GameObject* pebble = w.world.find("/Pebble");
  // A second camera over the right half, 10 m short of where the far cases stand.
  auto& closeObject = w.world.createObject("CloseCam");
  closeObject.transform().setLocalPosition({0.0f, 2.0f, 50.0f});
  auto* close = closeObject.addComponent<engine::Camera>();
  close->depth = 1.0f;
  close->viewport = {0.5f, 0.0f, 0.5f, 1.0f};

  post->setActive(false);
  pebble->setActive(false);
  struct Stats {
    int triangles, renderers;
  };
  auto bare = [&](bool closeOn) {
    closeObject.setActive(closeOn);
    frame();
    return Stats{renderer->stats().triangles, renderer->stats().renderers};
  };
  const Stats bareStats[2] = {bare(false), bare(true)};
  const int box = 12;
  const int sphere = static_cast<int>(engine::builtinMesh("sphere")->triangleCount());
  ASSERT_NE(sphere, box);

  const struct Case {
    const char* what;
    engine::GameObject* object;
    float z;  // the main camera stands at z = -4, 6 m up: 24.5 m to z = 20, 64 m to z = 60
    bool closeOn;
    int nearPasses, farPasses, renderers;
  } cases[] = {
      {"near: the near mesh in view and in the shadow map", post, 20.0f, false, 2, 0, 1},
      {"far: the far mesh in both", post, 60.0f, false, 0, 2, 1},
      {"far without a far mesh: nothing", pebble, 60.0f, false, 0, 0, 0},
      {"the close camera draws the near mesh in both of its passes", post, 60.0f, true, 2, 2, 2},
  };
  for (const Case& c : cases) {
    closeObject.setActive(c.closeOn);
    c.object->transform().setLocalPosition({0.0f, 1.0f, c.z});
    c.object->setActive(true);
    frame();
    const Stats& base = bareStats[c.closeOn ? 1 : 0];
    EXPECT_EQ(renderer->stats().triangles - base.triangles, c.nearPasses * box + c.farPasses * sphere) << c.what;
    EXPECT_EQ(renderer->stats().renderers - base.renderers, c.renderers) << c.what;
    c.object->setActive(false);
  }
}

TEST_P(RenderImage, UiQuadsFillsAndTextAreDrawnOverTheScene) {
  buildYard();
  engine::UiDrawList* list = w.world.get<engine::UiDrawList>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->screenSize, engine::Vec2(320, 180));
  // Filled by hand here, as the UI does after OnGUI each frame.
  engine::UiQuad panel;
  panel.rect = {10, 10, 100, 40};
  panel.color = {1, 0, 0, 1};
  engine::UiQuad half = panel;
  half.rect = {200, 10, 100, 40};
  half.color = {0, 0, 1, 1};
  half.fill = engine::UiFillMethod::Horizontal;
  half.fillAmount = 0.5f;
  engine::UiQuad dial = panel;  // a quarter of a radial timer, clockwise from the top
  dial.rect = {200, 60, 80, 80};
  dial.color = {0, 1, 0, 1};
  dial.fill = engine::UiFillMethod::Radial360;
  dial.fillAmount = 0.25f;
  engine::UiText label;
  label.text = "Level Complete";
  label.size = 20;
  label.color = {1, 1, 1, 1};
  label.rect = {10, 100, 300, 40};
  label.align = engine::UiTextAlign::MiddleCenter;
  list->clear();
  list->add(panel);
  list->add(half);
  list->add(dial);
  list->add(label);
  const engine::Image img = frame();
  EXPECT_GT(img.at(60, 30).r, 0.95f);
  EXPECT_LT(img.at(60, 30).g, 0.05f);
  EXPECT_GT(img.at(220, 30).b, 0.95f);   // the filled half
  EXPECT_GT(img.at(280, 30).r, 0.3f);    // the empty half shows the scene
  EXPECT_GT(img.at(260, 80).g, 0.95f);   // top-right quarter of the dial
  EXPECT_LT(img.at(220, 80).g, 0.95f);
  EXPECT_LT(img.at(260, 120).g, 0.95f);
  int bright = 0;
  for (int y = 100; y < 140; ++y) {
    for (int x = 10; x < 310; ++x) bright += luma(img.at(x, y)) > 0.97f ? 1 : 0;
  }
  EXPECT_GT(bright, 50) << "text pixels in the label's box";

  const engine::Vec2 shortText = list->measure(label);
  label.text = "Level Complete, well done";
  EXPECT_GT(list->measure(label).x, shortText.x);
  EXPECT_NEAR(shortText.y, 24.0f, 6.0f);
}

TEST_P(RenderImage, ScreenshotIsWrittenAtItsTime) {
  buildYard();
  const auto dir = std::filesystem::temp_directory_path() / ("rc_render_shot_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string early = (dir / "early.png").string(), late = (dir / "late.png").string();
  renderer->requestScreenshot(0.0, early);
  renderer->requestScreenshot(0.5, late);
  w.step();
  EXPECT_TRUE(std::filesystem::exists(early));
  EXPECT_FALSE(std::filesystem::exists(late));
  w.advance(0.5);
  EXPECT_TRUE(std::filesystem::exists(late));
  EXPECT_EQ(renderer->pendingScreenshots(), 0u);
  const auto written = engine::loadTextureAsset(late);
  ASSERT_TRUE(written);
  const engine::Image png{written->width(), written->height(), written->pixels()};
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 180);
  EXPECT_GT(png.at(160, 2).b, png.at(160, 2).r);  // sky at the top, not upside down
  renderer->requestScreenshot(0.0, (dir / "no_such_dir" / "x.png").string());
  w.step();  // a path that cannot be written is logged, not fatal
  EXPECT_EQ(renderer->pendingScreenshots(), 0u);
  std::filesystem::remove_all(dir);
}

TEST_P(RenderImage, MirroredObjectsShowTheirOutside) {
  buildYard();
  block->transform().setLocalPosition({-2.5f, 1.0f, 10.0f});
  auto& mirrored = prim("Mirrored", "box", "#ffffff", {2.5f, 1.0f, 10.0f}, {-2.0f, 2.0f, 2.0f});
  const engine::Image img = frame();
  // Lit the same way: the camera sees the top and front faces of both, not the inside of one.
  for (const Vec3& p : {Vec3(0.0f, 2.0f, 10.0f), Vec3(0.0f, 1.0f, 9.0f)}) {
    const Color plain = at(img, block->transform().position() + p - Vec3(0.0f, 1.0f, 10.0f));
    const Color flipped = at(img, mirrored.transform().position() + p - Vec3(0.0f, 1.0f, 10.0f));
    EXPECT_NEAR(luma(plain), luma(flipped), 0.06f);
  }
}

// Textured and untextured materials draw with programs of their own: in one frame the floor
// shows its checker and the plain block stays one even colour.
TEST_P(RenderImage, TexturedAndPlainMaterialsInOneFrameEachShowTheirOwnSurface) {
  buildYard();
  auto checker = engine::makeColorMaterial({1.0f, 1.0f, 1.0f, 1.0f}, engine::Shading::Lit, "checker floor");
  checker->texture = engine::builtinTexture("checker");
  checker->tiling = {40.0f, 40.0f};  // 1.25 m squares on the 400 m floor
  w.world.find("/Floor")->getComponent<engine::MeshRenderer>()->setMaterial(checker);
  const engine::Image img = frame();
  auto spread = [&](Vec3 from, Vec3 step) {
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i <= 12; ++i) {
      const float l = luma(at(img, from + step * static_cast<float>(i)));
      lo = std::min(lo, l);
      hi = std::max(hi, l);
    }
    return hi - lo;
  };
  EXPECT_GT(spread({-4.5f, 0.0f, 6.0f}, {0.25f, 0.0f, 0.0f}), 0.12f) << "the floor's checker shows";
  EXPECT_LT(spread({-0.6f, 2.0f, 9.4f}, {0.1f, 0.0f, 0.1f}), 0.03f) << "the plain block's top is even";
}

TEST_P(RenderImage, ParticlesShowUp) {
  buildYard();
  auto& fx = w.world.createObject("Fire");
  fx.transform().setLocalPosition({-3, 1, 8});
  auto* e = fx.addComponent<engine::ParticleEmitter>();
  e->startColor = e->midColor = {1, 0, 0, 1};
  e->endColor = {1, 0, 0, 1};
  e->startSize = e->endSize = 1.5f;
  e->sizeRandom = 0.0f;
  e->speed = 0.0f;
  e->rate = 0.0f;
  e->burst(5);
  const Color c = at(frame(), {-3, 1, 8});
  EXPECT_GT(c.r, 0.8f);
  EXPECT_LT(c.g, 0.4f);
  EXPECT_EQ(renderer->stats().particles, 5);
}

// A red block in the sun before a camera that clears to blue: the scene of the whole-window tests.
void redBlockOnBlue(engine::World& world) {
  auto& block = world.createObject("Block");
  block.transform().setLocalPosition({0, 0, 6});
  auto* r = block.addComponent<engine::MeshRenderer>();
  r->setMesh(engine::builtinMesh("box"));
  r->setMaterial(engine::builtinMaterial("#ff0000"));
  world.createObject("Sun").addComponent<engine::Light>();
  auto* cam = world.createObject("Camera").addComponent<engine::Camera>();
  cam->clearFlags = engine::CameraClear::SolidColor;
  cam->backgroundColor = {0, 0, 1, 1};
}

// A 3D view drawn smaller than the window (with and without multisampling) is stretched over
// the whole window: the picture matches the full-size one apart from its edges, and the UI is
// still drawn on top.
TEST(RenderScale, AScaledViewFillsTheWindowUnderTheUi) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  auto draw = [](float scale, int msaa, engine::Image& out) {
    testing_support::TestWorld w;
    engine::RenderOptions opt = testing_support::testWindow(320, 180);
    opt.msaa = msaa;
    opt.renderScale = scale;
    opt.keepFrames = true;
    auto& renderer = w.world.addSystem<engine::RenderSystem>(w.world, opt);
    if (!renderer.ok()) return false;
    redBlockOnBlue(w.world);
    engine::UiQuad corner;
    corner.rect = {0, 0, 40, 40};
    corner.color = {0, 1, 0, 1};
    renderer.uiDrawList().add(corner);
    w.step();
    return renderer.readFrame(out);
  };
  engine::Image full;
  if (!draw(1.0f, 0, full)) GTEST_SKIP() << "no GL context here";
  for (const auto& [scale, msaa] : {std::pair{0.5f, 0}, std::pair{0.5f, 4}, std::pair{0.25f, 2}}) {
    engine::Image scaled;
    ASSERT_TRUE(draw(scale, msaa, scaled));
    ASSERT_EQ(scaled.width, full.width);
    ASSERT_EQ(scaled.height, full.height);
    EXPECT_GT(scaled.at(160, 90).r, 0.3f) << "block in the middle at scale " << scale;
    EXPECT_GT(scaled.at(300, 170).b, 0.9f) << "background in the far corner at scale " << scale;
    EXPECT_GT(scaled.at(20, 20).g, 0.9f) << "UI on top at scale " << scale;
    int differing = 0;
    for (int y = 0; y < full.height; ++y) {
      for (int x = 0; x < full.width; ++x) {
        if (std::abs(luma(full.at(x, y)) - luma(scaled.at(x, y))) > 0.25f) ++differing;
      }
    }
    EXPECT_LT(differing, full.width * full.height / 20) << "pixels unlike the full-size view at scale " << scale;
  }
}

/// Pixels that differ between two pictures of the same size (all of them if the sizes differ).
int differingPixels(const engine::Image& a, const engine::Image& b) {
  if (a.width != b.width || a.height != b.height) return a.width * a.height + b.width * b.height;
  int n = 0;
  for (std::size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
    n += std::equal(a.rgba.begin() + static_cast<std::ptrdiff_t>(i), a.rgba.begin() + static_cast<std::ptrdiff_t>(i + 4),
                    b.rgba.begin() + static_cast<std::ptrdiff_t>(i)) ? 0 : 1;
  }
  return n;
}

// Frames shown late (a software renderer drawing into a window) reach the window whole and in
// order: each is drawn as it would be straight into the window, the first is shown at once and
// every later one a frame after it was drawn. Offscreen here, with showing late asked for.
TEST(PresentLate, EachFrameReachesTheWindowWholeOneFrameLate) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  struct Case {
    float scale;
    int msaa;
  };
  for (const Case c : {Case{1.0f, 0}, Case{0.5f, 0}, Case{1.0f, 4}}) {
    // Three frames of a red block on blue, with a corner that turns red, green, then white.
    auto play = [&c](bool late, std::vector<engine::Image>& drawn, std::vector<engine::Image>& shown) {
      testing_support::TestWorld w;
      engine::RenderOptions opt = testing_support::testWindow(320, 180);
      opt.msaa = c.msaa;
      opt.renderScale = c.scale;
      opt.keepFrames = true;
      opt.presentLate = late;
      auto& renderer = w.world.addSystem<engine::RenderSystem>(w.world, opt);
      if (!renderer.ok()) return false;
      redBlockOnBlue(w.world);
      for (const Color corner : {Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{1, 1, 1, 1}}) {
        engine::UiQuad q;
        q.rect = {0, 0, 40, 40};
        q.color = corner;
        renderer.uiDrawList().clear();
        renderer.uiDrawList().add(q);
        w.step();
        engine::Image frame, onWindow;
        if (!renderer.readFrame(frame) || !renderer.readShownFrame(onWindow)) return false;
        drawn.push_back(frame);
        shown.push_back(onWindow);
      }
      return true;
    };
    std::vector<engine::Image> direct, directShown, drawn, shown;
    if (!play(false, direct, directShown)) GTEST_SKIP() << "no GL context here";
    ASSERT_TRUE(play(true, drawn, shown)) << "scale " << c.scale << " msaa " << c.msaa;
    ASSERT_EQ(drawn.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      // Multisampled, the block's outline is resolved in the scene's own target, not the
      // window's: those pixels may differ.
      const int edges = c.msaa > 1 ? drawn[i].width * drawn[i].height / 100 : 0;
      EXPECT_LE(differingPixels(drawn[i], direct[i]), edges) << "frame " << i << " drawn as straight into the window, scale "
                                                         << c.scale << " msaa " << c.msaa;
      EXPECT_EQ(differingPixels(directShown[i], direct[i]), 0) << "shown at once when not late";
    }
    EXPECT_EQ(differingPixels(shown[0], drawn[0]), 0) << "the first frame is shown at once";
    EXPECT_EQ(differingPixels(shown[1], drawn[0]), 0) << "the second waits for the third";
    EXPECT_EQ(differingPixels(shown[2], drawn[1]), 0) << "then each a frame late";
    EXPECT_GT(shown[2].at(20, 20).g, 0.9f);
    EXPECT_GT(shown[2].at(160, 90).r, 0.3f);   // the block, the right way up and whole
    EXPECT_GT(shown[2].at(300, 170).b, 0.9f);
  }
}

INSTANTIATE_TEST_SUITE_P(Apis, RenderImage, ::testing::Values(engine::GraphicsApi::Desktop, engine::GraphicsApi::Gles),
                         [](const auto& info) { return info.param == engine::GraphicsApi::Gles ? "Gles" : "Desktop"; });

}  // namespace
