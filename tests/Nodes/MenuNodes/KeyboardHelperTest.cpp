// The text-entry helper: typed characters of every script (two-unit characters kept whole), the
// capacity, the cursor and its edits, Enter and Escape, the pad's daisy wheel with its sets, start
// delay and cursor repeat, word wrap with the screen font, and the last of the 400 line records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/InputActions.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/VirtualKeys.h"
#include "MenusTestSupport.h"
#include "Nodes/MenuNodes/KeyboardHelper.h"

namespace {

using KH = KeyboardHelper;

class KeyboardHelperTest : public MenuPieceTest {
 protected:
  void SetUp() override {
    MenuPieceTest::SetUp();
    MakeFonts(0);
    m_Input = std::make_unique<PlatformInputMgr>();
    m_Helper = std::make_unique<KH>(nullptr);
  }
  void TearDown() override {
    m_Helper.reset();
    m_Input.reset();
    MenuPieceTest::TearDown();
  }
  std::u16string Text() const { return std::u16string(m_Buffer.c_str()); }
  void Begin(const std::u16string& text, u32 capacity = 16, u32 mode = KH::kSingleLine, i32 pad = 0) {
    m_Buffer.assign(capacity, 0);
    for (size_t i = 0; i < text.size() && i + 1 < capacity; ++i) m_Buffer[i] = text[i];
    m_Helper->Begin(pad, mode, m_Buffer.data(), capacity, nullptr, u"Level Name");
  }
  // As the window procedure passes typed characters and keys: to the active helper, if any.
  void Type(const std::u32string& text) {
    for (char32_t c : text)
      if (g_KeyboardHelper) g_KeyboardHelper->OnChar(u32(c));
  }
  void Key(u32 virtualKey, int times = 1) {
    for (int i = 0; i < times; ++i)
      if (g_KeyboardHelper) g_KeyboardHelper->OnKeyDown(virtualKey);
  }
  f32 Width(u32 start, u32 count) const {
    const std::u16string part = m_Buffer.substr(start, count);
    f32 w = 0, h = 0;
    g_ScreenFontMgr->GetTextExtent(0, part.c_str(), &w, &h, 1.0f, 1.0f, true);
    return w;
  }
  // One update of the helper with raw inputs of pad 0 held.
  i32 Frame(std::initializer_list<u32> raws = {}, f32 dt = 1.0f / 60.0f) {
    m_Input->BeginFrame();
    for (u32 raw : raws) m_Input->FeedRawInput(0, raw, 1.0f);
    return m_Helper->Update(dt);
  }

  std::unique_ptr<PlatformInputMgr> m_Input;
  std::unique_ptr<KH> m_Helper;
  std::u16string m_Buffer;
};

}  // namespace

TEST_F(KeyboardHelperTest, TypedTextOfEveryScriptGoesInUpToTheCapacity) {
  Begin(u"");
  EXPECT_EQ(g_KeyboardHelper, m_Helper.get());
  Type(U"Zoë ひらがな 한글");
  EXPECT_EQ(Text(), u"Zoë ひらがな 한글");
  // Control characters, a lone surrogate half and noncharacters are no text.
  Type(U"\u0007\u007F\u0085\uFFFE");
  m_Helper->OnChar(0xD800);
  EXPECT_EQ(Text(), u"Zoë ひらがな 한글");
  // A character beyond the first plane takes two units, and goes in only whole.
  Type(U"😀x");
  EXPECT_EQ(m_Helper->GetLength(), 14u);
  Type(U"😀");
  EXPECT_EQ(m_Helper->GetLength(), 14u) << "one unit of room is not enough";
  Type(U"y");
  EXPECT_EQ(m_Helper->GetLength(), 15u);
  Type(U"z");
  EXPECT_EQ(m_Helper->GetLength(), 15u) << "the 16th character of a capacity of 16 is refused";
  EXPECT_EQ(Text(), u"Zoë ひらがな 한글😀xy");
  // Backspace takes the two-unit character whole.
  Key(kVkBack, 3);
  EXPECT_EQ(Text(), u"Zoë ひらがな 한글");
}

TEST_F(KeyboardHelperTest, TheCursorMovesAndEditsWhereItStands) {
  Begin(u"abc😀def");
  EXPECT_EQ(m_Helper->GetCursor(), 8u) << "the cursor starts after the text";
  Key(kVkLeft, 3);
  EXPECT_EQ(m_Helper->GetCursor(), 5u);
  Key(kVkLeft);
  EXPECT_EQ(m_Helper->GetCursor(), 3u) << "over the two-unit character in one step";
  Type(U"X");
  EXPECT_EQ(Text(), u"abcX😀def");
  Key(kVkDelete);
  EXPECT_EQ(Text(), u"abcXdef") << "Delete takes the character after the cursor";
  Key(kVkBack);
  EXPECT_EQ(Text(), u"abcdef");
  EXPECT_EQ(m_Helper->GetCursor(), 3u);
  Key(kVkLeft, 5);
  EXPECT_EQ(m_Helper->GetCursor(), 0u);
  Key(kVkBack);
  EXPECT_EQ(Text(), u"abcdef") << "nothing before the first character";
  Key(kVkRight, 9);
  EXPECT_EQ(m_Helper->GetCursor(), 6u);
  Key(kVkDelete);
  EXPECT_EQ(Text(), u"abcdef") << "nothing after the last";
}

TEST_F(KeyboardHelperTest, EnterAcceptsAndEscapeCancels) {
  Begin(u"Old");
  EXPECT_EQ(Frame(), KH::kEditing);
  Key(kVkReturn);
  EXPECT_EQ(g_KeyboardHelper, nullptr) << "the ended entry is no longer the active one";
  EXPECT_EQ(Frame(), KH::kAccepted);
  Type(U"z");
  EXPECT_EQ(Text(), u"Old");
  Begin(u"Old");
  Key(kVkEscape);
  EXPECT_EQ(Frame(), KH::kCancelled);
  EXPECT_EQ(m_Helper->GetResult(), KH::kCancelled);
}

TEST_F(KeyboardHelperTest, ThePadTypesThroughTheWheel) {
  Begin(u"");
  // Five updates after Begin take no pad input.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame({kRawStart}), KH::kEditing);
  // Up (the first petal) and X: "a"; with the left trigger held, capitals; with the right, numbers.
  Frame({kRawLeftStickUp});
  Frame({kRawLeftStickUp, kRawX});
  Frame({kRawLeftStickUp, kRawLeftTrigger});
  Frame({kRawLeftStickUp, kRawLeftTrigger, kRawY});
  Frame({kRawLeftStickUp, kRawRightTrigger});
  Frame({kRawLeftStickUp, kRawRightTrigger, kRawA});
  EXPECT_EQ(Text(), u"aB4");
  EXPECT_EQ(m_Helper->GetPetal(), 1u);
  // The down-right petal's X has no number.
  Frame({kRawLeftStickDown, kRawLeftStickRight, kRawRightTrigger});
  EXPECT_EQ(m_Helper->GetPetal(), 4u);
  Frame({kRawLeftStickDown, kRawLeftStickRight, kRawRightTrigger, kRawX});
  EXPECT_EQ(Text(), u"aB4");
  // With a petal chosen, start is no accept; the shoulders insert a blank and take a character.
  Frame({kRawLeftStickLeft, kRawStart});
  EXPECT_EQ(m_Helper->GetResult(), KH::kEditing);
  Frame({kRawLeftStickLeft, kRawRightShoulder});
  Frame({kRawLeftStickLeft});
  Frame({kRawLeftStickLeft, kRawLeftShoulder});
  Frame({kRawLeftStickLeft});
  Frame({kRawLeftStickLeft, kRawRightShoulder});
  EXPECT_EQ(Text(), u"aB4 ");
  // Without a petal, A accepts.
  Frame();
  EXPECT_EQ(Frame({kRawA}), KH::kAccepted);
  EXPECT_EQ(KH::WheelCharacter(1, 7, 2), u'?');
  EXPECT_EQ(KH::WheelCharacter(2, 4, 0), 0);
}

TEST_F(KeyboardHelperTest, AHeldPadDirectionRepeatsAfterAQuarterSecond) {
  Begin(u"abcdefghij");
  for (int i = 0; i < 5; ++i) Frame();
  Key(kVkLeft, 10);
  ASSERT_EQ(m_Helper->GetCursor(), 0u);
  // Steps of 0.03 s keep every repeat time clear of a step's end.
  const f32 dt = 0.03f;
  Frame({kRawDpadRight}, dt);
  EXPECT_EQ(m_Helper->GetCursor(), 1u) << "at once";
  for (int i = 0; i < 8; ++i) Frame({kRawDpadRight}, dt);
  EXPECT_EQ(m_Helper->GetCursor(), 1u) << "0.24 s held";
  Frame({kRawDpadRight}, dt);
  EXPECT_EQ(m_Helper->GetCursor(), 2u) << "0.27 s held";
  Frame({kRawDpadRight}, dt);
  Frame({kRawDpadRight}, dt);
  EXPECT_EQ(m_Helper->GetCursor(), 2u) << "0.06 s after the repeat";
  Frame({kRawDpadRight}, dt);
  EXPECT_EQ(m_Helper->GetCursor(), 3u) << "0.09 s after the repeat";
  for (int i = 0; i < 3; ++i) Frame({kRawDpadRight}, dt);
  EXPECT_EQ(m_Helper->GetCursor(), 4u) << "then every 0.08 s";
  Frame({}, dt);
  Frame({kRawDpadRight}, dt);
  EXPECT_EQ(m_Helper->GetCursor(), 5u) << "a new press moves at once";
  // Another direction held starts its own count.
  Frame({kRawDpadLeft}, dt);
  EXPECT_EQ(m_Helper->GetCursor(), 4u);
}

TEST_F(KeyboardHelperTest, LongTextWrapsAtBlanksAndBreaksAWordWiderThanALine) {
  std::u16string text;
  for (int i = 0; i < 30; ++i) text += u"words and more ";
  const u32 wordStart = u32(text.size());
  text += std::u16string(120, u'x') + u" end";
  Begin(text, 8000, KH::kSeveralLines);
  ASSERT_GT(m_Helper->GetLineCount(), 12u);
  u32 covered = 0, xs = 0;
  for (u32 i = 0; i < m_Helper->GetLineCount(); ++i) {
    const KH::LineRecord& line = m_Helper->GetLine(i);
    SCOPED_TRACE(testing::Message() << "line " << i);
    EXPECT_NE(m_Buffer[line.start], u' ') << "a wrapped line shows no blank first";
    EXPECT_GE(line.start, covered) << "lines do not overlap";
    for (u32 k = covered; k < line.start; ++k) EXPECT_EQ(m_Buffer[k], u' ') << "only blanks fall between lines";
    EXPECT_LE(line.length, KH::kMaxLineLength);
    covered = line.start + line.length;
    if (covered >= text.size()) continue;
    EXPECT_LT(Width(line.start, line.length - 1), KH::kLineWidth) << "no line is longer than it needs";
    if (line.start >= wordStart && covered <= wordStart + 120) {
      // Inside the long word, which has no blank to go back to: the line is as wide as a line.
      xs += line.length;
      EXPECT_GE(Width(line.start, line.length), KH::kLineWidth);
    } else if (covered < wordStart) {
      EXPECT_EQ(m_Buffer[covered], u' ') << "a line of words ends before a blank";
      EXPECT_GE(Width(line.start, line.length + 8), KH::kLineWidth) << "and holds as many words as fit";
    }
  }
  EXPECT_EQ(covered, text.size());
  EXPECT_GE(xs, 60u) << "the long word runs over lines of its own";
  // The cursor, at the end, is on the last line; Page Up goes 10 lines up, and a line down keeps
  // the cursor on its line and among the lines shown.
  EXPECT_EQ(m_Helper->GetCursorLine(), m_Helper->GetLineCount() - 1);
  Key(kVkPrior);
  EXPECT_EQ(m_Helper->GetCursorLine() + 10, m_Helper->GetLineCount() - 1);
  Key(kVkDown);
  const KH::LineRecord& line = m_Helper->GetLine(m_Helper->GetCursorLine());
  EXPECT_GE(m_Helper->GetCursor(), line.start);
  EXPECT_LE(m_Helper->GetCursor(), line.start + line.length + 1);
  EXPECT_LE(m_Helper->GetCursorLine(), m_Helper->GetFirstVisibleLine() + KH::kShownLines - 1);
}

TEST_F(KeyboardHelperTest, TheLastLineRecordHasNoLineAfterIt) {
  // Words of 17 capitals: two never fit one line, so every line is one word, and the text holds
  // more words than there are line records.
  const std::u16string word = std::u16string(KH::kFirstChunk + 1, u'W') + u" ";
  const auto width = [](const std::u16string& t) {
    f32 w = 0, h = 0;
    g_ScreenFontMgr->GetTextExtent(0, t.c_str(), &w, &h, 1.0f, 1.0f, true);
    return w;
  };
  ASSERT_LT(width(word), KH::kLineWidth);
  ASSERT_GE(width(word + word.substr(0, KH::kFirstChunk + 1)), KH::kLineWidth);
  std::u16string text;
  while (text.size() + word.size() < 7999) text += word;
  Begin(text, 8000, KH::kSeveralLines);
  ASSERT_EQ(m_Helper->GetLineCount(), KH::kLineRecords);
  EXPECT_EQ(m_Helper->GetLine(KH::kLineRecords - 1).length, KH::kFirstChunk + 1);
  // To the last record's line; down and right go no further.
  Key(kVkLeft);
  Key(kVkNext, 45);
  for (u32 i = 0; i < KH::kLineRecords && m_Helper->GetCursorLine() < KH::kLineRecords - 1; ++i) Key(kVkDown);
  ASSERT_EQ(m_Helper->GetCursorLine(), KH::kLineRecords - 1);
  const u32 cursor = m_Helper->GetCursor();
  Key(kVkDown);
  EXPECT_EQ(m_Helper->GetCursorLine(), KH::kLineRecords - 1);
  EXPECT_EQ(m_Helper->GetCursor(), cursor);
  Key(kVkRight, 3 * KH::kFirstChunk);
  EXPECT_EQ(m_Helper->GetCursorLine(), KH::kLineRecords - 1);
  const u32 last = m_Helper->GetLine(KH::kLineRecords - 1).start;
  EXPECT_EQ(m_Helper->GetCursor(), last + KH::kFirstChunk + 2) << "at most past the blank after the last line";
  EXPECT_EQ(m_Helper->GetFirstVisibleLine(), KH::kLineRecords - KH::kShownLines);
  // Typing there still goes into the text.
  Type(U"Q");
  EXPECT_EQ(m_Buffer[last + KH::kFirstChunk + 2], u'Q');
}
