// The main menu's news ticker: which part of the repeating text shows in the window after a
// scroll, and where it starts; what it says while no news is coming; and the build stamp under it.
#include <gtest/gtest.h>

#include <string>

#include "MenusTestSupport.h"
#include "Core/LaunchConfig.h"
#include "Core/StringTable.h"
#include "Nodes/MenuNodes/PrimaryMenuNode.h"
#include "Nodes/NewsServerNode.h"

namespace {
constexpr f32 kWindow = 1.83f;

class TickerTextTest : public MenuPieceTest {
 protected:
  void SetUp() override {
    MenuPieceTest::SetUp();
    MakeFonts(kLanguageEnglish);
  }
  f32 Width(const std::u16string& text) {
    f32 w = 0, h = 0;
    g_ScreenFontMgr->GetTextExtent(0, text.c_str(), &w, &h, 1.0f, 1.0f, true);
    return w;
  }
  std::u16string Build(f32 scroll, const char16_t* text, f32* excess) {
    char16_t buffer[512];
    *excess = PrimaryMenuNode::BuildTickerText(scroll, kWindow, text, buffer, 512);
    return buffer;
  }
};

const char16_t* kNews = u"Caperwick news: new levels this week";
}  // namespace

TEST_F(TickerTextTest, FillsTheWindowFromTheStartOfTheRepeatingText) {
  f32 excess = -1;
  const std::u16string shown = Build(0.0f, kNews, &excess);
  EXPECT_EQ(excess, 0.0f);
  const std::u16string repeating = std::u16string(kNews) + u"   " + kNews + u"   " + kNews;
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(repeating.compare(0, shown.size(), shown), 0) << "the text, its three blanks, then the text again";
  // Just full: with its last character the window is reached, without it not.
  EXPECT_GE(Width(shown), kWindow);
  EXPECT_LT(Width(shown.substr(0, shown.size() - 1)), kWindow);
}

TEST_F(TickerTextTest, AScrollSkipsWholeCharactersAndKeepsTheRemainderAsAnOffset) {
  const f32 first = Width(u"C");
  f32 excess = -1;
  // Half a character scrolled: the first character is taken whole, half of it is the offset.
  std::u16string shown = Build(first * 0.5f, kNews, &excess);
  EXPECT_EQ(shown.substr(0, 8), u"aperwick");
  EXPECT_NEAR(excess, first * 0.5f, 1e-4f);
  // One whole period later the same text shows again.
  const f32 period = Width(std::u16string(kNews) + u"   ");
  f32 again = -1;
  EXPECT_EQ(Build(period + first * 0.5f, kNews, &again).substr(0, 8), u"aperwick");
  EXPECT_NEAR(again, excess, 1e-3f);
}

TEST_F(TickerTextTest, NothingToShowGivesAnEmptyBuffer) {
  f32 excess = -1;
  EXPECT_TRUE(Build(3.0f, u"", &excess).empty());
  EXPECT_EQ(excess, 0.0f);
  EXPECT_TRUE(Build(3.0f, nullptr, &excess).empty());
}

TEST_F(TickerTextTest, WithoutAWebServiceTheTickerSaysTheServiceIsNotAvailable) {
  ASSERT_EQ(CreateStringTables(kLanguageEnglish), 0u);
  const std::u16string unavailable = u"The Caperwick service is not available. Please try again later.";
  EXPECT_EQ(std::u16string(PrimaryMenuNode::TickerText()), unavailable) << "no news node";
  {
    NewsServerNode node;
    g_NewsServerNode = &node;
    EXPECT_EQ(std::u16string(PrimaryMenuNode::TickerText()), u"Downloading latest news.  Please stand by...")
        << "before the news is asked for";
    node.Update(1.0f / 60);  // no web service host is set: the request cannot be sent
    EXPECT_TRUE(node.IsNewsUnavailable());
    EXPECT_EQ(std::u16string(PrimaryMenuNode::TickerText()), unavailable);
  }
  EXPECT_EQ(g_NewsServerNode, nullptr);
}

TEST_F(TickerTextTest, TheBuildStampWritesTheDateEveryLanguageReads) {
  BuildDateString();
  for (u32 language : {kLanguageEnglish, kLanguageGerman, kLanguageJapanese}) {
    ASSERT_EQ(CreateStringTables(language), 0u);
    const std::u16string stamp = PrimaryMenuNode::BuildStamp();
    // yyyy-mm-dd hh:mm in the language's wording, never the compiler's English month.
    ASSERT_GE(stamp.size(), 16u) << language;
    const std::u16string date = stamp.substr(stamp.size() - 16);
    EXPECT_EQ(date[4], u'-');
    EXPECT_EQ(date[7], u'-');
    EXPECT_EQ(date[13], u':');
    EXPECT_EQ(stamp.find(u"Built"), language == kLanguageEnglish ? 0u : std::u16string::npos) << language;
  }
  ASSERT_EQ(CreateStringTables(kLanguageEnglish), 0u);
}
