// Loading scene and prefab text: every field kind, references, prefab instances with overrides,
// templates, and the one clear error a broken file stops with.

#include "engine/data/scene_dump.h"
#include "engine/data/scene_loader.h"
#include "tests/engine/data/probe_components.h"
#include "tests/support/yaml_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

using data_test::Probe;
using testing_support::loadYaml;
using testing_support::TestWorld;

// Gives each test a fresh TestWorld with the probe types registered. gtest builds a new fixture
// object per test, so objects and log lines of one test never reach another, while the type
// registry is shared by the whole process; registerProbeTypes returns at once on later calls, so
// SetUp can call it every time.
class SceneLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { data_test::registerProbeTypes(); }

  // Looks an object up by its scene path and returns its Probe. The second argument of find lets
  // inactive objects be found too, so a test can inspect an object that was loaded switched off.
  // Where an object carries several Probes, the tests use getComponents instead.
  Probe& probeAt(const std::string& path) {
    engine::GameObject* go = w.world.find(path, true);
    EXPECT_NE(go, nullptr) << path;
    Probe* p = go ? go->getComponent<Probe>() : nullptr;
    EXPECT_NE(p, nullptr) << path;
    return *p;
  }

  TestWorld w;
};

// One scene sets a value for nearly every field of Probe, and the values differ from the defaults
// in probe_components.h, so a field the loader skipped would show up as its default. The prefab
// field is left to the template test, since it needs a prefab file.
TEST_F(SceneLoaderTest, EveryFieldKindLoads) {
  const auto error = loadYaml(w, R"(
objects:
  - name: Crane
    tag: Player
    layer: 8
    transform: {position: [1, 2, 3], rotation: [0, 90, 0], scale: [2, 2, 2]}
    components:
      - type: Probe
        fields:
          flag: true
          count: -42
          speed: 2.5
          precise: 0.125
          title: "Level 1"
          v2: [1, 2]
          v3: [1, 2, 3]
          v4: [1, 2, 3, 4]
          tint: "#FF000080"
          mode: Lift
          mask: [0, 8]
          key: Alpha7
          texture: road
          target: /Crane/Hook
          anchor: /Crane/Hook
          other: {path: /Crane/Hook, type: Probe}
          list: [/Crane, /Crane/Hook, null]
          route: [{wait: 2, target: /Crane/Hook}, {wait: 5}]
      - type: Marker
        enabled: false
        fields: {id: 7}
    children:
      - name: Hook
        active: false
        components: [{type: Probe}]
)");
  ASSERT_FALSE(error) << error->text();
  engine::GameObject* crane = w.world.find("/Crane");
  ASSERT_NE(crane, nullptr);
  EXPECT_EQ(crane->tag(), "Player");
  EXPECT_EQ(crane->layer(), 8);
  EXPECT_EQ(crane->transform().localPosition(), engine::Vec3(1, 2, 3));
  EXPECT_NEAR(crane->transform().localEulerAngles().y, 90.0f, 1e-3f);
  EXPECT_EQ(crane->transform().localScale(), engine::Vec3(2.0f));
  // Hook is inactive, so a plain find would not do here; the references below must reach it all
  // the same.
  engine::GameObject* hook = w.world.find("/Crane/Hook", true);
  ASSERT_NE(hook, nullptr);
  EXPECT_FALSE(hook->activeSelf());

  Probe& p = probeAt("/Crane");
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.count, -42);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_DOUBLE_EQ(p.precise, 0.125);
  EXPECT_EQ(p.title, "Level 1");
  EXPECT_EQ(p.v2, engine::Vec2(1, 2));
  EXPECT_EQ(p.v3, engine::Vec3(1, 2, 3));
  EXPECT_EQ(p.v4, engine::Vec4(1, 2, 3, 4));
  EXPECT_FLOAT_EQ(p.tint.r, 1.0f);
  EXPECT_FLOAT_EQ(p.tint.g, 0.0f);
  // The last two hex digits are alpha: 80 is 128 of 255, about 0.502.
  EXPECT_NEAR(p.tint.a, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(p.mode, data_test::Mode::Lift);
  // The list names layer numbers, not a bit pattern: [0, 8] sets bits 0 and 8, which makes 257.
  EXPECT_EQ(p.mask.bits, (1u << 0) | (1u << 8));
  EXPECT_EQ(p.key, engine::Key::Alpha7);
  ASSERT_TRUE(p.texture);
  EXPECT_EQ(p.texture.name, "road");
  EXPECT_EQ(p.target.get(), hook);
  // A plain path serves for a component reference as well: the field's type decides that
  // /Crane/Hook means the Transform of that object here and the object itself for target.
  EXPECT_EQ(p.anchor.get(), &hook->transform());
  EXPECT_EQ(p.other.get(), hook->getComponent<Probe>());
  ASSERT_EQ(p.list.size(), 3u);
  EXPECT_EQ(p.list[0].get(), crane);
  EXPECT_EQ(p.list[1].get(), hook);
  // A null in a list keeps its place as an empty reference, so the list still has three elements
  // and later indexes do not shift.
  EXPECT_FALSE(p.list[2]);
  ASSERT_EQ(p.route.size(), 2u);
  EXPECT_EQ(p.route[0].wait, 2);
  EXPECT_EQ(p.route[0].target.get(), hook);
  EXPECT_FALSE(p.route[1].target);
  auto* marker = crane->getComponent<data_test::Marker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->id, 7);
  EXPECT_FALSE(marker->enabled());

  // Awake ran for the active object only, once the whole scene existed and its references were set.
  EXPECT_TRUE(w.log.contains("awake /Crane"));
  // Probe::awake writes this line only if target already leads somewhere, so its presence shows
  // that references were filled in before the first awake.
  EXPECT_TRUE(w.log.contains("/Crane sees /Crane/Hook"));
  EXPECT_FALSE(w.log.contains("awake /Crane/Hook"));
}

TEST_F(SceneLoaderTest, FieldsOfARegisteredBaseApply) {
  // count is declared in Probe and size in BigProbe. The loader can set both on one component
  // because BigProbe is registered with inherits<Probe>().
  const auto error = loadYaml(w, "objects: [{name: A, components: [{type: BigProbe, fields: {count: 3, size: 2}}]}]");
  ASSERT_FALSE(error) << error->text();
  auto* big = w.world.find("/A")->getComponent<data_test::BigProbe>();
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->count, 3);
  EXPECT_FLOAT_EQ(big->size, 2.0f);
}

// Loads a scene, dumps it, loads the dump into a second world and dumps that one. The two dumps
// are compared with each other and not with the source, so the dump is free to order or format
// things in its own way. The title "a: b" is there because a colon and a space would read as a key
// if it were written without quotes.
TEST_F(SceneLoaderTest, DumpReadsBackAsTheSameScene) {
  const auto error = loadYaml(w, R"(
objects:
  - name: Root
    transform: {position: [0.5, 0, -2], rotation: [20, 45, 0]}
    components:
      - {type: Probe, fields: {title: "a: b", mode: Drive, mask: [3], key: Escape, texture: t1, target: /Root/Kid,
                               other: {path: /Root/Kid, type: BigProbe}, route: [{wait: 1, target: /Root}]}}
    children:
      - {name: Kid, active: false, components: [{type: BigProbe, enabled: false, fields: {size: 3}}]}
)");
  ASSERT_FALSE(error) << error->text();
  const std::string first = engine::dumpScene(w.world);
  // The second world starts empty. Loading the dump into the first would meet objects that already
  // hold the paths /Root and /Root/Kid.
  TestWorld again;
  const auto reload = loadYaml(again, first);
  ASSERT_FALSE(reload) << reload->text() << "\n" << first;
  EXPECT_EQ(engine::dumpScene(again.world), first);
}

// One row of the table: a broken text and the error it must give. With a token, the expected
// position is worked out from the text; without one, line and column are used as written. An empty
// objectPath or field means the error must leave that part empty, and message need only be a part
// of the full message.
struct BrokenCase {
  const char* what;
  const char* yaml;
  const char* file;   // the file the message names
  const char* token;  // the text the message points at, in that file (nullptr: use line and column)
  const char* objectPath;  // nullptr: not checked
  const char* field;
  const char* message;
  int line = 0;
  int column = 0;
};

// Prefab texts by bare name; in errors the same texts go by the file name prefabs/<name>.yaml. The
// broken ones harm just the rows that place them, though the whole map is handed to each case.
const std::map<std::string, std::string> kPrefabs = {
    {"loop", "object: {name: L, children: [{prefab: loop}]}"},
    {"truck", "object: {name: Truck, children: [{name: Hook, components: [{type: Probe}]}]}"},
    {"bad", "object:\n  name: B\n  components: [{type: Probe, fields: {count: many}}]\n"},
};

/// 1-based line and column of the first `token` in `text`.
std::pair<int, int> positionOf(const std::string& text, const std::string& token) {
  const std::size_t at = text.find(token);
  EXPECT_NE(at, std::string::npos) << token;
  // The search for the line start begins one character before the match. At offset 0 the
  // subtraction would wrap round to a huge number and search the whole text, hence the special
  // case.
  const std::size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
  const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
  // With no newline before the token it is on the first line, and the column is simply the offset
  // plus one.
  const int column = static_cast<int>(at - (lineStart == std::string::npos ? 0 : lineStart + 1)) + 1;
  return {line, column};
}

// Joins the fixture with a table row, so each row runs as a test of its own with its own world.
class BrokenSceneTest : public SceneLoaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneTest, StopsWithOneClearMessageAndBuildsNothing) {
  const BrokenCase& c = GetParam();
  const auto error = loadYaml(w, c.yaml, kPrefabs, "scenes/broken.yaml");
  ASSERT_TRUE(error) << c.what;
  int line = c.line, column = c.column;
  // Working the position out from the token keeps the rows right when their text is edited. Rows
  // with a null token must have their numbers corrected by hand.
  if (c.token) {
    const std::string file = c.file;
    // Cuts the prefab name out of the file name: "prefabs/" takes 8 characters and ".yaml" 5, so
    // from the 16 of "prefabs/bad.yaml" the 3 at offset 8 remain, "bad". A name that is not in
    // kPrefabs makes at() throw.
    const std::string text = file == "scenes/broken.yaml" ? std::string(c.yaml) : kPrefabs.at(file.substr(8, file.size() - 13));
    std::tie(line, column) = positionOf(text, c.token);
  }
  EXPECT_EQ(error->file, c.file) << c.what << ": " << error->text();
  EXPECT_EQ(error->line, line) << c.what << ": " << error->text();
  EXPECT_EQ(error->column, column) << c.what << ": " << error->text();
  if (c.objectPath) {
    EXPECT_EQ(error->objectPath, c.objectPath) << c.what << ": " << error->text();
  }
  EXPECT_EQ(error->field, c.field) << c.what << ": " << error->text();
  EXPECT_NE(error->message.find(c.message), std::string::npos) << c.what << ": " << error->text();
  const std::string where = std::string(c.file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": ";
  // rfind from position 0 can match only at the very start, so this tests a prefix: the text must
  // open with file, line and column in that order.
  EXPECT_EQ(error->text().rfind(where, 0), 0u) << error->text();

  // Nothing of the broken file runs: no object is left, no component woke.
  w.step();
  // Counted after a full step, so an object left half built would have had its chance to wake and
  // log.
  EXPECT_EQ(w.world.objectCount(), 0u) << c.what;
  for (const auto& logged : w.log.texts()) EXPECT_EQ(logged.rfind("awake", 0), std::string::npos) << logged;
}

// Must stay equal to the file name the test passes to loadYaml and compares with; otherwise the
// token would be looked up among the prefabs.
constexpr const char* kScene = "scenes/broken.yaml";

// Tokens are cut to make their first match the right one: "A}}" finds the reference and passes
// over "name: A", and "x}" finds the bad number and no other x. For the duplicate paths no short
// token would do, as the first match is the valid object, so they give numbers: in "      - name:
// B" the B is at column 15.
const BrokenCase kBroken[] = {
    {"syntax", "objects:\n  - name: [A\n", kScene, nullptr, "", "", "YAML syntax", 3, 1},
    {"unknown type", "objects:\n  - name: A\n    components:\n      - type: Probee\n", kScene, "Probee", "/A", "",
     "unknown component type 'Probee'"},
    {"unknown field", "objects:\n  - name: A\n    components:\n      - type: Probe\n        fields: {speeed: 1}\n", kScene,
     "speeed", "/A", "Probe.speeed", "Probe has no field 'speeed'"},
    {"wrong value type", "objects:\n  - name: A\n    components: [{type: Probe, fields: {count: 2.5}}]\n", kScene, "2.5", "/A",
     "Probe.count", "expected an integer"},
    {"int out of range", "objects:\n- {name: A, components: [{type: Probe, fields: {count: 3000000000}}]}\n", kScene,
     "3000000000", "/A", "Probe.count", "out of range"},
    {"bad enum name", "objects:\n- {name: A, components: [{type: Probe, fields: {mode: Fly}}]}\n", kScene, "Fly", "/A",
     "Probe.mode", "'Fly' is not a value of Mode"},
    {"wrong vector size", "objects:\n- {name: A, components: [{type: Probe, fields: {v3: [1, 2]}}]}\n", kScene, "[1, 2]", "/A",
     "Probe.v3", "list of 3 numbers"},
    {"array element", "objects:\n- name: A\n  components:\n  - type: Probe\n    fields:\n      route: [{wait: 1}, {wait: x}]\n",
     kScene, "x}", "/A", "Probe.route[1].wait", "expected an integer"},
    {"dangling reference", "objects:\n  - name: A\n    components:\n      - type: Probe\n        fields: {target: /A/Nope}\n",
     kScene, "/A/Nope", "/A", "Probe.target", "no object at path /A/Nope"},
    {"reference to a missing component", "objects:\n- {name: A, components: [{type: Probe, fields: {other: /B}}]}\n- {name: B}\n",
     kScene, "/B}", "/A", "Probe.other", "no component on /B fits"},
    {"reference of the wrong type",
     "objects:\n- {name: A, components: [{type: Probe, fields: {other: {path: /B, type: Marker}}}]}\n"
     "- {name: B, components: [{type: Marker}]}\n",
     kScene, "/B,", "/A", "Probe.other", "a Marker does not fit"},
    {"relative path", "objects:\n- {name: A, components: [{type: Probe, fields: {target: A}}]}\n", kScene, "A}}", "/A",
     "Probe.target", "starts with '/'"},
    {"duplicate path", "objects:\n  - name: A\n    children:\n      - name: B\n      - name: B\n", kScene, nullptr, "/A/B", "",
     "duplicate path /A/B", 5, 15},
    {"duplicate root", "objects:\n  - name: A\n  - {name: A}\n", kScene, nullptr, "/A", "", "duplicate path /A", 3, 12},
    {"duplicate key", "objects:\n  - name: A\n    layer: 1\n    layer: 2\n", kScene, "layer: 2", "/A", "", "appears twice"},
    {"alias that holds itself", "objects:\n  - &a {name: A, children: [*a]}\n", kScene, "&a", nullptr, "", "nested more than"},
    {"unknown object key", "objects:\n  - name: A\n    activ: false\n", kScene, "activ", "/A", "", "unknown key 'activ'"},
    {"field set twice", "objects:\n- name: A\n  components:\n  - type: Probe\n    fields:\n      count: 1\n      count: 2\n",
     kScene, "count: 2", "/A", "Probe.count", "set twice"},
    {"missing asset", "objects:\n- {name: A, components: [{type: Probe, fields: {texture: missing}}]}\n", kScene, "missing", "/A",
     "Probe.texture", "cannot load texture 'missing'"},
    {"missing prefab", "objects:\n  - prefab: crane\n", kScene, "crane", "", "prefab", "no prefab 'crane'"},
    {"prefab cycle", "objects:\n  - prefab: loop\n", "prefabs/loop.yaml", "loop}", "/L", "prefab", "contains itself"},
    {"override of a missing object", "objects:\n- prefab: truck\n  overrides: [{path: Hock}]\n", kScene, "Hock", "/Truck",
     "path", "no object at 'Hock'"},
    {"override of a missing component",
     "objects:\n- prefab: truck\n  overrides: [{path: Hook, components: [{type: Marker}]}]\n", kScene, "Marker", "/Truck/Hook",
     "", "no Marker on /Truck/Hook"},
    {"error inside a prefab file", "objects:\n- prefab: bad\n", "prefabs/bad.yaml", "many", "/B", "Probe.count",
     "expected an integer"},
    {"missing template", "objects:\n- {name: A, components: [{type: Probe, fields: {prefab: nothing}}]}\n", kScene, "nothing",
     "/A", "Probe.prefab", "no prefab 'nothing'"},
};

// gtest accepts only letters, digits and underscores in these names, so "unknown type" becomes
// "unknown_type". Names must also be unique: two rows may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Table, BrokenSceneTest, ::testing::ValuesIn(kBroken), [](const auto& info) {
  std::string n = info.param.what;
  // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
  for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

// Places the same prefab twice, once renamed and overridden and once plain. The plain one keeps
// the name Truck, so a reference in Truck4 that still followed the prefab's own /Truck/Hook would
// land on the wrong object without any error; comparing pointers shows the difference.
TEST_F(SceneLoaderTest, PrefabInstancesTakeOverridesAndKeepTheirReferencesInside) {
  const std::map<std::string, std::string> prefabs = {{"truck", R"(
object:
  name: Truck
  components:
    - type: Probe
      fields: {count: 1, speed: 3, target: /Truck/Hook, list: [/Truck/Hook]}
  children:
    - name: Hook
      components:
        - {type: Probe, fields: {title: hook}}
        - {type: Probe, fields: {title: second}}
)"}};
  const auto error = loadYaml(w, R"(
objects:
  - name: Pillar
  - prefab: truck
    name: Truck4
    transform: {position: [10, 0, 3]}
    components: [{type: Marker, fields: {id: 4}}]
    overrides:
      - path: ""
        components: [{type: Probe, fields: {count: 9, list: [/Pillar, /Truck4/Hook]}}]
      - path: Hook
        active: false
        components: [{type: Probe, index: 1, fields: {title: changed, target: /Pillar}}]
    children: [{name: Light}]
  - prefab: truck
  - name: Watcher
    components: [{type: Probe, fields: {target: /Truck4/Hook, other: /Truck}}]
)",
                              prefabs);
  ASSERT_FALSE(error) << error->text();
  engine::GameObject* t4 = w.world.find("/Truck4");
  engine::GameObject* t = w.world.find("/Truck");
  ASSERT_NE(t4, nullptr);
  ASSERT_NE(t, nullptr);
  engine::GameObject* hook4 = w.world.find("/Truck4/Hook", true);
  engine::GameObject* hook = w.world.find("/Truck/Hook");
  ASSERT_NE(hook4, nullptr);
  ASSERT_NE(hook, nullptr);
  ASSERT_NE(w.world.find("/Truck4/Light"), nullptr);
  EXPECT_EQ(t4->transform().localPosition(), engine::Vec3(10, 0, 3));
  EXPECT_EQ(t4->getComponent<data_test::Marker>()->id, 4);

  Probe& p4 = probeAt("/Truck4");
  EXPECT_EQ(p4.count, 9);              // overridden
  EXPECT_FLOAT_EQ(p4.speed, 3.0f);     // from the prefab
  EXPECT_EQ(p4.target.get(), hook4);   // the prefab's own reference points into this instance
  // An overriding list replaces the prefab's list and is not added to it: one element in the
  // prefab and two in the override give two. Its paths are those of the scene, so it can name
  // /Pillar outside the prefab and must say /Truck4, not /Truck.
  ASSERT_EQ(p4.list.size(), 2u);
  EXPECT_EQ(p4.list[0].get(), w.world.find("/Pillar"));
  EXPECT_EQ(p4.list[1].get(), hook4);
  EXPECT_FALSE(hook4->activeSelf());
  auto hookProbes = hook4->getComponents<Probe>();
  // Hook has two Probes, and index: 1 in the override picks the second, counting from 0. The first
  // must keep its title from the prefab.
  ASSERT_EQ(hookProbes.size(), 2u);
  EXPECT_EQ(hookProbes[0]->title, "hook");
  EXPECT_EQ(hookProbes[1]->title, "changed");
  EXPECT_EQ(hookProbes[1]->target.get(), w.world.find("/Pillar"));

  Probe& plain = probeAt("/Truck");  // the second instance is untouched by the first's overrides
  EXPECT_EQ(plain.count, 1);
  EXPECT_EQ(plain.target.get(), hook);
  EXPECT_EQ(hook->getComponents<Probe>()[1]->title, "second");

  Probe& watcher = probeAt("/Watcher");
  EXPECT_EQ(watcher.target.get(), hook4);
  EXPECT_EQ(watcher.other.get(), &plain);
}

// An instance marked optional whose prefab cannot be built leaves only itself out: an inactive
// stand-in keeps its path, references into it read empty, and the rest of the scene loads. A
// plain instance, a broken reference outside it, and a check of the files stay strict.
TEST_F(SceneLoaderTest, AnOptionalInstanceThatFailsIsLeftOutAlone) {
  // Level1 builds, Level2 fails on a reference inside its prefab, and the last names a prefab that
  // does not exist. Keep points at and into them, so its fields show what each kind of reference
  // reads afterwards.
  const std::string scene = R"(
objects:
  - name: Levels
    children:
      - {prefab: level, optional: true, name: Level1}
      - {prefab: broken, optional: true, name: Level2, overrides: [{path: Pad, components: [{type: Probe, fields: {target: /Keep}}]}]}
      - {prefab: missing, optional: true}
  - name: Keep
    components:
      - {type: Probe, fields: {target: /Levels/Level2/Pad, other: /Levels/Level2, list: [/Levels/Level2, /Levels/Level1/Pad, /Levels/missing/Deep]}}
)";
  const std::map<std::string, std::string> prefabs = {
      {"level", "object: {name: L, children: [{name: Pad, components: [{type: Probe}]}]}\n"},
      {"broken", "object: {name: L, children: [{name: Pad, components: [{type: Probe, fields: {target: /L/Nope}}]}]}\n"},
  };
  {
    engine::LogCapture capture(true);
    const auto error = loadYaml(w, scene, prefabs);
    ASSERT_FALSE(error) << error->text();
    std::vector<std::string> errors;
    for (const engine::LogLine& l : capture.lines()) {
      if (l.level == engine::LogLevel::Error) errors.push_back(l.text);
    }
    // One error for each instance left out, in scene order; Level1 adds none.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("no object at path /L/Nope; /Levels/Level2 is left out of the scene"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("no prefab 'missing'"), std::string::npos) << errors[1];
  }
  w.step();
  engine::GameObject* standIn = w.world.find("/Levels/Level2", true);
  ASSERT_NE(standIn, nullptr);
  EXPECT_FALSE(standIn->activeSelf());
  EXPECT_EQ(standIn->transform().childCount(), 0) << "nothing of the broken build is left";
  ASSERT_NE(standIn->getComponent<engine::LeftOutPrefab>(), nullptr);
  EXPECT_EQ(standIn->getComponent<engine::LeftOutPrefab>()->prefab, "broken");
  ASSERT_NE(w.world.find("/Levels/missing", true), nullptr);
  EXPECT_EQ(w.world.find("/Levels", true)->transform().childCount(), 3);
  Probe& keep = probeAt("/Keep");
  EXPECT_EQ(keep.target.get(), nullptr);
  EXPECT_EQ(keep.other.get(), nullptr);  // a component of the stand-in: there is none
  ASSERT_EQ(keep.list.size(), 3u);
  EXPECT_EQ(keep.list[0].get(), standIn);
  EXPECT_EQ(keep.list[1].get(), w.world.find("/Levels/Level1/Pad"));
  EXPECT_EQ(keep.list[2].get(), nullptr);
  // The override that sets target belongs to Level2; nothing of it may end up on the Pad of
  // Level1.
  EXPECT_EQ(probeAt("/Levels/Level1/Pad").target.get(), nullptr);

  // Strict everywhere else.
  const struct {
    const char* what;
    std::string yaml;
  } strict[] = {
      {"a plain instance", "objects: [{prefab: broken}]\n"},
      {"a broken reference outside the instance",
       "objects: [{prefab: missing, optional: true}, {name: K, components: [{type: Probe, fields: {target: /Elsewhere}}]}]\n"},
  };
  for (const auto& c : strict) {
    TestWorld fresh;
    EXPECT_TRUE(loadYaml(fresh, c.yaml, prefabs)) << c.what;
  }
  // The same scene and prefabs again, now as files in memory, because checkScene takes the name of
  // a scene file. Prefabs have to sit at prefabs/<name>.yaml to be found.
  std::map<std::string, std::string> files = {{"Scene.yaml", scene}};
  for (const auto& [name, text] : prefabs) files["prefabs/" + name + ".yaml"] = text;
  TestWorld check;
  engine::SceneFileLoader loader(check.world, engine::memorySceneFiles(files));
  const auto checked = loader.checkScene("Scene.yaml");
  ASSERT_TRUE(checked) << "the checker does not leave anything out";
  // Level2 comes before the missing prefab in the scene, so its error is the one the check stops
  // with.
  EXPECT_NE(checked->text().find("no object at path /L/Nope"), std::string::npos) << checked->text();
}

// A prefab named in a field becomes a template: an object outside the scene that does not wake and
// serves as the source for instantiate. The test follows one from loading to a live copy.
TEST_F(SceneLoaderTest, TemplatesAreInertAndInstantiateWithTheirReferences) {
  const std::map<std::string, std::string> prefabs = {{"bomb", R"(
object:
  name: Bomb
  components: [{type: Probe, fields: {target: /Bomb/Fuse, prefab: bomb}}]
  children: [{name: Fuse}]
)"}};
  const auto error = loadYaml(w, "objects: [{name: Spawner, components: [{type: Probe, fields: {prefab: bomb}}]}]", prefabs);
  ASSERT_FALSE(error) << error->text();
  Probe& spawner = probeAt("/Spawner");
  ASSERT_TRUE(spawner.prefab);
  engine::GameObject* tmpl = spawner.prefab.get();
  EXPECT_EQ(w.world.find("/Bomb", true), nullptr);  // a template is outside every scene
  EXPECT_FALSE(w.log.contains("awake /Bomb"));
  Probe* tp = tmpl->getComponent<Probe>();
  ASSERT_NE(tp, nullptr);
  // The field leads back to the same template, so naming itself does not build copies without end.
  // A prefab that places itself as a child has no such way out and is the "prefab cycle" error in
  // the table.
  EXPECT_EQ(tp->prefab.get(), tmpl);  // a prefab may spawn copies of itself

  engine::GameObject& copy = w.world.instantiate(*tmpl, engine::Vec3(1, 0, 0), engine::Quat(1, 0, 0, 0));
  w.step();
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_TRUE(w.log.contains("awake /Bomb"));
  Probe* cp = copy.getComponent<Probe>();
  ASSERT_NE(cp, nullptr);
  ASSERT_TRUE(cp->target);
  // The copy's target must be its own Fuse. Had the reference been copied as it stood, it would
  // lead to the Fuse of the template, whose root is another object.
  EXPECT_EQ(&cp->target->transform().root(), &copy.transform());
}

TEST_F(SceneLoaderTest, ReferencesToDestroyedObjectsReadEmpty) {
  const auto error = loadYaml(w, R"(
objects:
  - name: A
    components: [{type: Probe, fields: {target: /B, other: /B, anchor: /B, list: [/B]}}]
  - name: B
    components: [{type: Probe}]
)");
  ASSERT_FALSE(error) << error->text();
  Probe& a = probeAt("/A");
  // All four must be set first; otherwise the checks after the destroy would pass on references
  // that never led anywhere.
  ASSERT_TRUE(a.target && a.other && a.anchor && a.list[0]);
  w.world.destroy(*w.world.find("/B"));
  w.step();
  // Read after a full step, so this says nothing about what the references give during the rest of
  // the frame in which destroy is called.
  EXPECT_FALSE(a.target);
  EXPECT_FALSE(a.other);
  EXPECT_FALSE(a.anchor);
  EXPECT_FALSE(a.list[0]);
  EXPECT_EQ(a.target.get(), nullptr);
}

}  // namespace
