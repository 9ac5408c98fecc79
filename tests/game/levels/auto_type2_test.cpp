// The instruction line: letter by letter in game time, the hold, hiding the panel, two
// messages at once, and letters that take more than one byte.
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/ui/text.h"
#include "game/levels/auto_type2.h"
#include "game/levels/level_types.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AutoType2Test : public ::testing::Test {
 protected:
  AutoType2Test() {
    panel = &w.world.createObject("InstPanel");
    engine::GameObject& line = w.world.createObject("RuntimeInst", &panel->transform());
    text = line.addComponent<engine::ui::Text>();
    typer = line.addComponent<game::AutoType2>();
    panel->setActive(false);
  }

  testing_support::TestWorld w;
  engine::GameObject* panel = nullptr;
  engine::ui::Text* text = nullptr;
  game::AutoType2* typer = nullptr;
};

TEST_F(AutoType2Test, TypesLetterByLetterHoldsThenHidesThePanel) {
  typer->letterPause = 0.2f;
  const std::string line = "Enemies have attack on our city";  // 31 letters
  typer->PrintMessage(line, 2.0f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(text->text, "E") << "the first letter at once";
  w.advance(4.0);
  EXPECT_GT(text->text.size(), 10u);
  EXPECT_LT(text->text.size(), line.size()) << "still typing 4 s later";
  EXPECT_EQ(line.rfind(text->text, 0), 0u) << "a prefix of the line";
  w.advance(3.0);  // 31 letters of about 0.217 s each end near 6.7 s
  EXPECT_EQ(text->text, line);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(w.log.contains("Disable"));
  w.advance(2.0);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(w.log.count("Disable"), 1u);
}

TEST_F(AutoType2Test, ASecondMessageInterleavesAndTheFirstHidesAtItsOwnTime) {
  typer->letterPause = 0.05f;  // four frames a letter
  typer->PrintMessage("abcdefghij", 1.0f);  // typed by about 0.67 s, hidden at about 1.67 s
  w.advance(0.2);
  const std::size_t firstSoFar = text->text.size();
  ASSERT_GT(firstSoFar, 1u);
  ASSERT_LT(firstSoFar, 10u);
  typer->PrintMessage("0123456789", 5.0f);
  w.advance(0.6);
  // Both routines append to the one line: the rest of the first and the start of the second.
  EXPECT_NE(text->text.find_first_of("abcdefghij"), std::string::npos);
  EXPECT_NE(text->text.find_first_of("0123456789"), std::string::npos);
  EXPECT_EQ(text->text.size(), 20u - firstSoFar) << "no letter lost or doubled";
  w.advance(1.0);
  EXPECT_FALSE(panel->activeSelf()) << "the first message's hold ends the line";
  EXPECT_EQ(w.log.count("Disable"), 1u);
  w.advance(6.0);
  EXPECT_EQ(w.log.count("Disable"), 1u) << "hiding the panel also ended the second routine";
}

TEST_F(AutoType2Test, AnEmptyMessageShowsThePanelForTheHold) {
  typer->PrintMessage("", 1.0f);
  EXPECT_TRUE(panel->activeSelf());
  w.advance(0.9);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(text->text, "");
  w.advance(0.2);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(AutoType2Test, PausedGameStopsTheLetters) {
  typer->letterPause = 0.1f;
  typer->PrintMessage("paused line", 1.0f);
  w.advance(0.3);
  const std::string before = text->text;
  w.world.setTimeScale(0.0f);
  w.advance(5.0);
  EXPECT_EQ(text->text, before);
  EXPECT_TRUE(panel->activeSelf());
  w.world.setTimeScale(1.0f);
  w.advance(2.0);
  EXPECT_EQ(text->text, "paused line");
}

TEST_F(AutoType2Test, MultiByteLettersAreTypedWhole) {
  typer->letterPause = 0.0f;
  const std::string line = "Brücke ë 橋 🚧!";
  typer->PrintMessage(line, 1.0f);
  for (int frame = 0; frame < 40 && text->text != line; ++frame) {
    // Every prefix shown is a whole number of code points: no lead byte without its tail.
    const std::string& shown = text->text;
    ASSERT_EQ(line.rfind(shown, 0), 0u);
    if (shown.size() < line.size()) {
      EXPECT_NE(static_cast<unsigned char>(line[shown.size()]) & 0xC0u, 0x80u) << "cut inside a letter: " << shown;
    }
    w.step();
  }
  EXPECT_EQ(text->text, line);
  EXPECT_EQ(game::utf8SequenceLength(std::string("\xF0\x9F"), 0), 2u) << "a cut sequence is not read past the end";
}

}  // namespace
