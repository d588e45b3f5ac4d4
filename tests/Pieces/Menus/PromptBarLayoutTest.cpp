// The prompt bar as the menus lay it out, in every language with its own font and on both devices:
// on a pad only the labels show, each on its box (the pad's button icons are the bar's art); with
// keyboard prompts each key's name stands on its cap beside its prompt. Every box, every label and
// every cap lies inside the screen, each label inside its own box, and no two of the boxes and caps
// overlap, for every pair of prompts the menus show and every form of the player set-up's row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/StringIds.h"
#include "LanguageFontsTestSupport.h"
#include "Pieces/Menus/MenuButtonsPiece.h"

namespace {

using Span = MenuButtonsPiece::Span;
constexpr f32 kScreenHalfWidth = 16.0f / 9.0f;
constexpr f32 kSlack = 1e-4f;
constexpr i32 kTextStats = 1095;  // the leaderboards' right prompt

struct Part {
  Span span;
  std::string what;
};

// Checks the prompts laid out for one device.
void CheckPrompts(const PromptDraw* d, u32 n, bool keyboard, const std::string& layout) {
  std::vector<Part> parts;
  for (u32 i = 0; i < n; ++i) {
    const std::string id = std::to_string(d[i].stringId);
    const Span box = MenuButtonsPiece::BoxSpan(d[i]), label = MenuButtonsPiece::LabelSpan(d[i]);
    EXPECT_GE(label.left, box.left - kSlack) << layout << ": label " << id << " leaves its box";
    EXPECT_LE(label.right, box.right + kSlack) << layout << ": label " << id << " leaves its box";
    parts.push_back({box, "box " + id});
    if (!keyboard) continue;
    for (u32 k = 0; k < d[i].slot->keyCount; ++k)
      parts.push_back({MenuButtonsPiece::KeyCapSpan(d[i], k), "key cap " + std::to_string(k) + " of " + id});
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_GE(parts[i].span.left, -kScreenHalfWidth) << layout << ": " << parts[i].what;
    EXPECT_LE(parts[i].span.right, kScreenHalfWidth) << layout << ": " << parts[i].what;
    for (size_t j = i + 1; j < parts.size(); ++j)
      EXPECT_TRUE(parts[i].span.right <= parts[j].span.left + kSlack || parts[j].span.right <= parts[i].span.left + kSlack)
          << layout << ": " << parts[i].what << " [" << parts[i].span.left << ", " << parts[i].span.right
          << "] overlaps " << parts[j].what << " [" << parts[j].span.left << ", " << parts[j].span.right << "]";
  }
}

}  // namespace

TEST(PromptBarLayout, KeyCapsLabelsAndBoxesNeverOverlapInAnyLanguageOnEitherDevice) {
  ForEveryLanguageFont([](u32) {
    for (bool keyboard : {false, true}) {
      SCOPED_TRACE(keyboard ? "keyboard" : "pad");
      for (i32 left : {-1, kTextBack, kTextCancel})
        for (i32 right : {-1, kTextContinue, kTextReady, kTextSelect, kTextStats}) {
          PromptDraw d[2];
          const u32 n = MenuButtonsPiece::LayoutPrompts(left, right, -960000, nullptr, d);
          ASSERT_EQ(n, u32(left >= 0) + u32(right >= 0));
          CheckPrompts(d, n, keyboard, "prompts " + std::to_string(left) + " and " + std::to_string(right));
        }
      for (u8 trophy : {0, 1})
        for (u8 hideTeam : {0, 1})
          for (u8 back : {0, 1}) {
            PromptDraw d[3];
            const u32 n = MenuButtonsPiece::LayoutPromptRow(trophy, hideTeam, back, -960000, nullptr, d);
            CheckPrompts(d, n, keyboard,
                         "set-up row " + std::to_string(trophy) + std::to_string(hideTeam) + std::to_string(back));
          }
    }
  });
}
