// The button-prompt bar along the bottom of the menu screens: its frame shows the pad-button icons, each prompt's
// label is written beside its icon on a box that grows with the text (a label wider than its slot is squeezed into
// it), and with keyboard prompts the bound key's name is drawn next to it. Texts come from string table A and are
// drawn with screen font 0 through the screen camera. The callers (menus, the level editor, the trading post) draw
// the shared template every frame. The class binds "kMainClip" when its template loads (Load: 0, or 1 when the
// animation could not be loaded).
#pragma once
#include "Core/Types.h"
#include "Pieces/BasePiece.h"
#include "Pieces/PieceClips.h"

class PlatformRenderer;

// A key drawn beside a prompt: a slot of a keyboard binding set, at (x, y).
struct PromptKey {
  u32 set;
  u32 slot;
  f32 x, y;
};

// One prompt slot of the bar: where its label, its box and its keys go.
struct PromptSlot {
  i32 stringId;  // the label; -1 when the caller names it (DrawPrompts)
  f32 maxWidth;  // a wider label is squeezed to this width
  f32 maxBox;    // the box's x scale for a squeezed label
  f32 left;      // where the label's box starts; the box is centred on left + width / 2
  f32 textX;     // where the label starts
  u32 keyCount;
  PromptKey keys[2];
};

// A label fitted into its slot.
struct PromptFit {
  f32 textScaleX;  // the label's x scale
  f32 boxScaleX;   // the box's x scale
  f32 boxX;        // the box's x translation
};

// One prompt as the bar draws it: the label fitted into its slot, and the depths of its box, its
// text and its keys.
struct PromptDraw {
  const PromptSlot* slot;
  i32 stringId;
  f32 width;  // the label's measured width at (sx, sy)
  f32 sy;
  PromptFit fit;
  f32 boxDepth;
  f32 textDepth;
  f32 keyDepth;
  f32 keyShift;  // added to the slot's key x so the keys stay clear of the box (0 or less)
};

// Measures a label's width in screen units at the scales (the bar measures with screen font 0).
using PromptMeasure = f32 (*)(const char16_t* text, f32 sx, f32 sy);

class MenuButtonsPiece : public BasePiece {
 public:
  static i32 kMainClip;
  static const PieceClipSet kClipSet;
  [[nodiscard]] int Load(PlatformRenderer* owner, const char* fileName);

  // The smallest x scale of a prompt's box, for the shortest labels.
  static constexpr f32 kMinBoxScale = 0.2f;
  // A key's name is fitted into this width around its x (DrawKeyPrompt at scale 1), and keeps this
  // gap from its prompt's box; the box spans its x scale around its x.
  static constexpr f32 kKeyWidth = 0.1f, kKeyGap = 0.01f;
  // With keyboard prompts each key's name stands on a cap: the key's room and half the gap to its
  // label's box wide, centred on the key's x.
  static constexpr f32 kKeyCapWidth = kKeyWidth + kKeyGap / 2;

  // Every drawing operation returns the bar's draw result (0 drawn, 1 without animation); without
  // an animation nothing at all is drawn.

  // The two-prompt bar; a negative id leaves that side without a prompt. Boxes lie 2000 behind
  // depth, texts and keys at depth.
  int DrawPrompts(i32 leftId, i32 rightId, f32 depth);
  // The prompt row of the player set-up screen: "Ready", "Toggle trophy" with showTrophy, and
  // "Team color" unless hideTeamColor, else "Back" with showBack. Boxes and keys lie at depth,
  // texts 2000 in front of it.
  int DrawPromptRow(u8 showTrophy, u8 hideTeamColor, u8 showBack, f32 depth);
  // The trading post's bar: "Change channel", and "Match wanted item" with matchWanted.
  int DrawConfirmBar(u8 matchWanted, f32 depth);
  // A bar of a layout with the labels it carries (3: "Buttons"; 21 and 22 the playlist upload's).
  int DrawBar(u32 layout, f32 depth);
  // The "Buttons" label alone; needs no animation.
  static void DrawButtonsLabel(f32 depth);

  // The bar frames and prompt layouts the drawing operations use. The layouts fill out[] in
  // drawing order and return how many prompts there are; measure null measures with the fonts.
  static u32 PromptsFrame(i32 leftId, i32 rightId);
  static u32 PromptRowFrame(u8 showTrophy, u8 hideTeamColor, u8 showBack);
  static u32 LayoutPrompts(i32 leftId, i32 rightId, f32 depth, PromptMeasure measure, PromptDraw out[2]);
  static u32 LayoutPromptRow(u8 showTrophy, u8 hideTeamColor, u8 showBack, f32 depth, PromptMeasure measure,
                             PromptDraw out[3]);
  // A label of the width fitted into a slot, with the language's label scale sx.
  static PromptFit FitPrompt(const PromptSlot& slot, f32 width, f32 sx);
  // Where a laid-out prompt's parts lie across the bar, left and right edges in screen units: its
  // box, its label's letters, and the cap of its key k (drawn only with keyboard prompts).
  struct Span {
    f32 left, right;
  };
  static Span BoxSpan(const PromptDraw& d);
  static Span LabelSpan(const PromptDraw& d);
  static Span KeyCapSpan(const PromptDraw& d, u32 key);
  // The label scales of the current language.
  static f32 LabelScaleX();
  static f32 LabelScaleY();

 private:
  int DrawBarFrame(u32 frame, f32 depth);
};
