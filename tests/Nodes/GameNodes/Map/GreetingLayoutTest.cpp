// The first hall's greeting as the player walks from the room's left end towards its far doors and
// the camera follows: in every language with its own font, for views from the camera's narrowest
// to the width of the whole room, each of its three lines lies whole inside the view, a margin from
// its edges, and the block is drawn over the room's left end whenever the view shows it.
#include <gtest/gtest.h>

#include <algorithm>

#include "Nodes/GameNodes/GameCameraNode.h"
#include "LanguageFontsTestSupport.h"
#include "Nodes/GameNodes/Map/MapNode.h"

namespace {

// The first hall: 40 columns (its far door stands at column 33).
constexpr u32 kRoomColumns = 40;
constexpr f32 kAnchorColumn = 4.05f;
constexpr f32 kSlack = 1e-4f;

f32 WorldX(f32 column) { return (column - f32(kRoomColumns / 2)) * MapNode::kCellWidth; }

}  // namespace

TEST(GreetingLayout, TheFirstHallsGreetingStaysInsideTheViewAsThePlayerWalksInAnyLanguage) {
  ForEveryLanguageFont([](u32) {
    const f32 anchor = WorldX(kAnchorColumn);
    const f32 roomLeft = WorldX(0), roomRight = WorldX(f32(kRoomColumns));
    for (f32 width = GameCameraNode::kMinViewWidth; width <= roomRight - roomLeft + kSlack; width += 0.2f) {
      // The view slides from the room's left end to its right end, as the camera follows the walk.
      for (f32 left = roomLeft; left + width <= roomRight + kSlack; left += 0.05f) {
        const FloatRect view(left, left + width, 0.5f, -0.5f);
        MapNode::GreetingLayout layout;
        ASSERT_TRUE(MapNode::LayoutGreeting(anchor, view, &layout));
        const f32 margin = 0.02f * width;
        for (u32 k = 0; k < MapNode::kGreetingLines; ++k) {
          ASSERT_LT(layout.left[k], layout.right[k]) << "line " << k << " has no width";
          EXPECT_GE(layout.left[k], view.left + margin - kSlack) << "line " << k << ", view " << left << " + " << width;
          EXPECT_LE(layout.right[k], view.right - margin + kSlack) << "line " << k << ", view " << left << " + " << width;
        }
        // While the view shows the whole block over the room's left end, it stands there.
        f32 half = 0;
        for (u32 k = 0; k < MapNode::kGreetingLines; ++k) half = std::max(half, (layout.right[k] - layout.left[k]) / 2);
        if (anchor - half >= view.left + margin && anchor + half <= view.right - margin) {
          EXPECT_NEAR(layout.centreX, anchor, kSlack) << "view " << left << " + " << width;
        }
      }
    }
  });
}
