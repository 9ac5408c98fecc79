/*
 * Checks the text format that ties keys, pad buttons and pad axes to game axes or to other keys.
 * Text is applied on top of a table, where an entry replaces or removes the one with the same
 * source. The tests cover direct use, where one bad entry rejects the whole text, and the path
 * through the settings, where it is logged and dropped alone.
 */
#include "engine/input/devices/input_bindings.h"

#include "engine/core/log.h"
#include "engine/input/devices/input_settings.h"
#include "engine/platform/settings.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Returns the first entry for the key, or null. The pointer leads into the table, so it should not
// be kept across an apply.
const InputBinding* bindingOf(const InputBindings& b, Key k) {
  for (const auto& e : b.entries()) {
    if (e.source == InputBinding::Source::Key && e.key == k) return &e;
  }
  return nullptr;
}

// A small built-in table of the kind the game ships.
InputBindings builtIn() {
  InputBindings b;
  std::string error;
  EXPECT_TRUE(b.apply("W: Vertical +1\nS: Vertical -1\nR: craneArm +1\npad.a: key Return\npad.leftx: Horizontal", error)) << error;
  return b;
}

TEST(InputBindingsTest, EntriesReplaceAndRemoveBuiltInOnesBySource) {
  InputBindings b = builtIn();
  ASSERT_NE(bindingOf(b, Key::W), nullptr);
  EXPECT_EQ(bindingOf(b, Key::W)->axis, "Vertical");
  std::string error;
  // Entries may be parted by a semicolon or a line break, and lines starting with # are skipped.
  // "none" removes the W entry instead of binding it to something.
  ASSERT_TRUE(b.apply("W: none; Q: craneArm -1\npad.a: key Space\n# comment\npad.leftx: Horizontal digital invert", error)) << error;
  EXPECT_EQ(bindingOf(b, Key::W), nullptr);
  ASSERT_NE(bindingOf(b, Key::Q), nullptr);
  EXPECT_EQ(bindingOf(b, Key::Q)->value, -1.0f);
  // Counts the entries for the button, because a new one added beside the old would also carry
  // Key::Space.
  int padA = 0;
  for (const auto& e : b.entries()) {
    if (e.source == InputBinding::Source::PadButton && e.button == PadButton::A) {
      ++padA;
      EXPECT_EQ(e.asKey, Key::Space);
    }
    if (e.source == InputBinding::Source::PadAxis && e.padAxis == PadAxis::LeftX) {
      EXPECT_TRUE(e.digital);
      EXPECT_TRUE(e.invert);
    }
  }
  EXPECT_EQ(padA, 1);
}

TEST(InputBindingsTest, ABadEntryIsNamedAndNothingIsApplied) {
  const char* bad[] = {"W Vertical +1", "Nokey: Vertical +1", "W: Vertical 0.5", "pad.turbo: key A",
                       "W: key Escape", "pad.leftx: Horizontal sideways", "W:"};
  for (const char* entry : bad) {
    InputBindings b = builtIn();
    const std::size_t before = b.entries().size();
    std::string error;
    // The valid "R: none" comes first. Had it been applied before the bad entry was met, the table
    // would be one entry shorter.
    EXPECT_FALSE(b.apply(std::string("R: none; ") + entry, error)) << entry;
    EXPECT_NE(error.find(entry), std::string::npos) << error;
    EXPECT_EQ(b.entries().size(), before) << entry;
  }
}

TEST(InputSettingsTest, TheSettingsChangeTheBuiltInControlsAndABrokenEntryIsDroppedAlone) {
  Settings s;
  std::string error;
  ASSERT_TRUE(s.set("input.bindings", "W: none", "--set", error)) << error;
  ASSERT_TRUE(s.set("input.gamepad_dead_zone", "0.4", "--set", error)) << error;
  // The second argument is the built-in table; the settings go on top of it, so "W: none" empties
  // it.
  InputBindings b = bindingsFromSettings(s, "W: Vertical +1");
  EXPECT_EQ(bindingOf(b, Key::W), nullptr);
  EXPECT_FLOAT_EQ(b.deadZone, 0.4f);

  LogCapture log;
  // Setting the value again replaces "W: none", so W falls back to its built-in binding when its
  // new entry proves bad.
  ASSERT_TRUE(s.set("input.bindings", "Q: ropeup +1; W: Vertical sideways; E: ropedown +1", "--set", error)) << error;
  b = bindingsFromSettings(s, "W: Vertical +1");
  ASSERT_NE(bindingOf(b, Key::W), nullptr);
  EXPECT_EQ(bindingOf(b, Key::W)->axis, "Vertical") << "the bad entry changed nothing";
  EXPECT_NE(bindingOf(b, Key::Q), nullptr) << "the good entries around it still hold";
  EXPECT_NE(bindingOf(b, Key::E), nullptr);
  // One line for one bad entry: the good ones on either side cause no message.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find("W: Vertical sideways"), std::string::npos) << log.lines()[0].text;
}

}  // namespace
}  // namespace engine
