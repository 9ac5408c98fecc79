// The game-list reader on well-formed, odd and hostile documents.
#include "ads/promo/feed_reader.h"

#include <gtest/gtest.h>

namespace {

using ads::FeedDocument;

// Feeds XML text to FeedDocument::parse and checks what it selects, what it refuses and how
// numbers are read from it. A malformed or too deeply nested document gives no result but a
// reason. A well-formed one offers the count and game nodes that sit directly under a games root.
// From there readGameCount works through the count nodes, and toInt16 turns text into numbers
// strictly.
TEST(FeedReader, SelectsCountAndGameNodesInDocumentOrder) {
  auto doc = FeedDocument::parse(R"(<?xml version="1.0"?>
<games>
  <count id="2"/>
  <game id="1"><promoText> Tugs </promoText><Link>http://a</Link><other/></game>
  <extra><game id="9"/></extra>
  <count id="5"/>
  <game id="2"><promoText>A &amp; B<b>old</b><![CDATA[ <raw> ]]></promoText><promoText>second</promoText></game>
</games>)");
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->countNodes().size(), 2u);
  EXPECT_EQ(doc->countNodes()[1].attribute("id"), "5");
  ASSERT_EQ(doc->gameNodes().size(), 2u);  // only children of the root
  EXPECT_EQ(doc->gameNodes()[0].attribute("id"), "1");
  EXPECT_EQ(doc->gameNodes()[0].childText("promoText"), " Tugs ");  // untrimmed
  EXPECT_EQ(doc->gameNodes()[0].childText("other"), "");
  // A child that is missing gives nullopt, while the empty element above gives an empty string, so
  // a caller can tell the two apart.
  EXPECT_EQ(doc->gameNodes()[0].childText("thumbURL"), std::nullopt);
  EXPECT_EQ(doc->gameNodes()[0].attribute("missing"), std::nullopt);
  // The whole text of the first child of that name, nested and CDATA text included.
  EXPECT_EQ(doc->gameNodes()[1].childText("promoText"), "A & Bold <raw> ");
}

TEST(FeedReader, NamesAreCaseSensitiveAndAnotherRootSelectsNothing) {
  auto doc = FeedDocument::parse(R"(<games><Count id="1"/><GAME id="1"/></games>)");
  ASSERT_TRUE(doc);
  EXPECT_TRUE(doc->countNodes().empty());
  EXPECT_TRUE(doc->gameNodes().empty());
  // A different root is not a parse error. The document is returned, and it simply has no nodes to
  // select.
  auto other = FeedDocument::parse(R"(<feed><count id="1"/><game id="1"/></feed>)");
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->gameNodes().empty());
}

TEST(FeedReader, RefusesDocumentsThatAreNotOneWellFormedTree) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"only white space", "  \n "},
      {"not xml", "this is { not xml"},
      {"truncated", "<games><count id=\"3\"/><game id=\"1\"><Link>http://a"},
      {"two roots", "<games><count id=\"1\"/></games><games/>"},
      {"text beside the root", "<games/>trailing words"},
      {"duplicate attribute", "<games><count id=\"1\" id=\"2\"/></games>"},
      {"mismatched tags", "<games><game></games></game>"},
      {"too deep", "<games>" + std::string(40 * 3, ' ') + "</games>"},
  };
  // Build the nesting case properly: 40 levels below the root.
  cases[8].text = "<games>";
  // Index 8 is the "too deep" row, so a row added to the table must go after it. The root and 40
  // nested elements make 41 levels, and the case would parse if kMaxDepth were raised to 41.
  for (int i = 0; i < 40; ++i) cases[8].text += "<a>";
  for (int i = 0; i < 40; ++i) cases[8].text += "</a>";
  cases[8].text += "</games>";
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(FeedDocument::parse(c.text, &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

// Depth like this would exhaust the stack of a parser that called itself for each level. The
// reader has to stop with its ordinary message instead.
TEST(FeedReader, SurvivesNestingAMillionDeep) {
  std::string text = "<games>";
  constexpr int kDepth = 1000000;
  // Each level takes 7 characters, 3 to open and 4 to close, and the extra 16 cover the 15 of the
  // root's two tags.
  text.reserve(kDepth * 7 + 16);
  for (int i = 0; i < kDepth; ++i) text += "<a>";
  for (int i = 0; i < kDepth; ++i) text += "</a>";
  text += "</games>";
  std::string why;
  EXPECT_FALSE(FeedDocument::parse(text, &why));
  EXPECT_EQ(why, "elements nested too deep");
}

TEST(FeedReader, AcceptsNestingUpToTheBound) {
  std::string text = "<games><game id=\"1\"><Link>";
  // games, game and Link are levels 1 to 3, so the loop adds kMaxDepth - 3 elements and the
  // innermost lies exactly at the bound.
  for (int i = 3; i < FeedDocument::kMaxDepth; ++i) text += "<a>";
  text += "x";
  for (int i = 3; i < FeedDocument::kMaxDepth; ++i) text += "</a>";
  text += "</Link></game></games>";
  auto doc = FeedDocument::parse(text);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->gameNodes()[0].childText("Link"), "x");
}

TEST(FeedReader, RefusesOneLevelBeyondTheBound) {
  std::string text = "<games><game id=\"1\"><Link>";
  // The <= adds one element more than the accepting test does, which puts the innermost at
  // kMaxDepth + 1.
  for (int i = 3; i <= FeedDocument::kMaxDepth; ++i) text += "<a>";
  for (int i = 3; i <= FeedDocument::kMaxDepth; ++i) text += "</a>";
  text += "</Link></game></games>";
  std::string why;
  EXPECT_FALSE(FeedDocument::parse(text, &why));
  EXPECT_EQ(why, "elements nested too deep");
}

TEST(FeedReader, GameCountIsTheLastCountAndABadOneStopsTheReading) {
  struct Case {
    const char* counts;
    bool ok;
    std::int32_t count;  // starts at 3
  } cases[] = {
      {"", true, 3},
      {R"(<count id="2"/><count id="5"/>)", true, 5},
      {R"(<count id="2"/><count id="x"/><count id="7"/>)", false, 2},
      {R"(<count/>)", false, 3},
  };
  for (const Case& c : cases) {
    auto doc = FeedDocument::parse(std::string("<games>") + c.counts + "</games>");
    ASSERT_TRUE(doc) << c.counts;
    std::int32_t count = 3;
    // The count is read and written in place. For ids 2, x and 7 it becomes 2, the x ends the
    // reading with false, and the 7 is never reached. With no count node it keeps its starting 3
    // and the call succeeds.
    EXPECT_EQ(ads::readGameCount(doc->countNodes(), count), c.ok) << c.counts;
    EXPECT_EQ(count, c.count) << c.counts;
  }
}

TEST(ToInt16, ConvertsOnlyWholeSixteenBitNumbers) {
  struct Case {
    const char* text;
    std::optional<std::int16_t> value;
  } cases[] = {
      {"0", 0},        {"3", 3},         {"-7", -7},     {"+12", 12},         {" 42 ", 42},
      {"32767", 32767}, {"-32768", -32768}, {"007", 7},
      {"32768", std::nullopt}, {"-32769", std::nullopt}, {"99999999999999999999", std::nullopt},
      {"12abc", std::nullopt}, {"", std::nullopt},       {" ", std::nullopt},   {"1.0", std::nullopt},
      {"0x10", std::nullopt},  {"--1", std::nullopt},    {"+", std::nullopt},   {"1 2", std::nullopt},
      {"abc", std::nullopt},   {"+-1", std::nullopt},
  };
  // Numbers just outside the range, such as 32768, must be refused and not wrap round to -32768.
  // Spaces are accepted around a number but not inside it, and no more than one sign may stand
  // before it.
  for (const Case& c : cases) EXPECT_EQ(ads::toInt16(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
