// The instruction line: letter by letter in game time, the hold, hiding the panel, a new
// message taking over from one still on the line, and letters that take more than one byte.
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

TEST_F(AutoType2Test, ANewMessageTakesOverTheLineAndItsHold) {
  // As at level 1's hand-over: a story line still held when the first instruction comes.
  typer->letterPause = 0.05f;  // four frames a letter
  for (const double startSecond : {0.2, 0.9}) {  // while the first is typing, then while it is held
    SCOPED_TRACE(startSecond);
    w.log.clear();
    typer->PrintMessage("abcdefghij", 1.0f);  // typed by about 0.67 s, hidden at about 1.67 s
    w.advance(startSecond);
    typer->PrintMessage("0123456789", 2.0f);
    EXPECT_EQ(text->text, "0");
    w.advance(0.6);
    EXPECT_EQ(text->text.find_first_of("abcdefghij"), std::string::npos) << text->text;
    w.advance(1.5);
    EXPECT_EQ(text->text, "0123456789");
    EXPECT_TRUE(panel->activeSelf()) << "the first message's hold no longer hides the line";
    EXPECT_FALSE(w.log.contains("Disable"));
    w.advance(1.0);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(w.log.count("Disable"), 1u);
  }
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
