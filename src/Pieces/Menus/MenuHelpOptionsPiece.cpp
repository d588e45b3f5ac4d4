/*
 * Shows the help and options pages, including the rows for the game's and the editor's key
 * bindings. Load binds the asset's clip names to the static ids, and the two row tables point at
 * those same ids, so a row works only after loading. Page and menu choices go through PointAt,
 * which also restarts the hand; the binding pages go through ShowRows, which rewrites each row of
 * its table and leaves the hand alone. A new key needs its id, an entry in the bound list and a
 * row under the slot it shows.
 */
#include "Pieces/Menus/MenuHelpOptionsPiece.h"

#include <iterator>

#include "Core/CameraView.h"
#include "Pieces/FlashObject.h"
#include "Pieces/MenuPieceOps.h"

using namespace menuclip;

// The ids start at -1 and get their values when a template loads. They are static, so all
// instances of the class use the same ones, and loading again rewrites them for all.
i32 MenuHelpOptionsPiece::kMainClip = -1;
i32 MenuHelpOptionsPiece::kHandBounce = -1;
i32 MenuHelpOptionsPiece::kMainMenuClip = -1;
// Enter and back belong to the menus, but the editor page lights them too: its rows for slots 25,
// 26, 28 and 29 name these four ids beside the editor's own.
i32 MenuHelpOptionsPiece::kKeyEnterClip = -1;
i32 MenuHelpOptionsPiece::kKeyEnterAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyBackClip = -1;
i32 MenuHelpOptionsPiece::kKeyBackAltClip = -1;
// An action has two ids, plain and Alt, each with its own slot: slot 1 lights kKeyUpClip and slot
// 2 kKeyUpAltClip, so one can be lit without the other.
i32 MenuHelpOptionsPiece::kKeyUpClip = -1;
i32 MenuHelpOptionsPiece::kKeyUpAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyDownClip = -1;
i32 MenuHelpOptionsPiece::kKeyDownAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyRightClip = -1;
i32 MenuHelpOptionsPiece::kKeyRightAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyLeftClip = -1;
i32 MenuHelpOptionsPiece::kKeyLeftAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyPressToTalkClip = -1;
i32 MenuHelpOptionsPiece::kKeyPressToTalkAltClip = -1;
i32 MenuHelpOptionsPiece::kKeySwapClip = -1;
i32 MenuHelpOptionsPiece::kKeySwapAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyHudClip = -1;
i32 MenuHelpOptionsPiece::kKeyHudAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyGrabClip = -1;
i32 MenuHelpOptionsPiece::kKeyGrabAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyHelpClip = -1;
i32 MenuHelpOptionsPiece::kKeyHelpAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyJumpClip = -1;
i32 MenuHelpOptionsPiece::kKeyJumpAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyAttackClip = -1;
i32 MenuHelpOptionsPiece::kKeyAttackAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyShoveClip = -1;
i32 MenuHelpOptionsPiece::kKeyShoveAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyReliefClip = -1;
i32 MenuHelpOptionsPiece::kKeyReliefAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraUpClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraUpAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraDownClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraDownAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraRightClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraRightAltClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraLeftClip = -1;
i32 MenuHelpOptionsPiece::kKeyCameraLeftAltClip = -1;
// The editor's ids. Their slot numbers overlap the game's: slot 13 is kKeyGrabClip in one table
// and kEdBlockPaletteClip in the other, so a slot means something only together with its table.
i32 MenuHelpOptionsPiece::kEdUpClip = -1;
i32 MenuHelpOptionsPiece::kEdUpAltClip = -1;
i32 MenuHelpOptionsPiece::kEdDownClip = -1;
i32 MenuHelpOptionsPiece::kEdDownAltClip = -1;
i32 MenuHelpOptionsPiece::kEdRightClip = -1;
i32 MenuHelpOptionsPiece::kEdRightAltClip = -1;
i32 MenuHelpOptionsPiece::kEdLeftClip = -1;
i32 MenuHelpOptionsPiece::kEdLeftAltClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateUpClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateUpAltClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateDownClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateDownAltClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateRightClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateRightAltClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateLeftClip = -1;
i32 MenuHelpOptionsPiece::kEdRotateLeftAltClip = -1;
i32 MenuHelpOptionsPiece::kEdPlaceBlockClip = -1;
i32 MenuHelpOptionsPiece::kEdPlaceBlockAltClip = -1;
i32 MenuHelpOptionsPiece::kEdDeleteBlockClip = -1;
i32 MenuHelpOptionsPiece::kEdDeleteBlockAltClip = -1;
i32 MenuHelpOptionsPiece::kEdBlockPaletteClip = -1;
i32 MenuHelpOptionsPiece::kEdBlockPaletteAltClip = -1;
i32 MenuHelpOptionsPiece::kEdOptionsPaletteClip = -1;
i32 MenuHelpOptionsPiece::kEdOptionsPaletteAltClip = -1;
i32 MenuHelpOptionsPiece::kEdZoomInClip = -1;
i32 MenuHelpOptionsPiece::kEdZoomInAltClip = -1;
i32 MenuHelpOptionsPiece::kEdZoomOutClip = -1;
i32 MenuHelpOptionsPiece::kEdZoomOutAltClip = -1;
i32 MenuHelpOptionsPiece::kEdPauseClip = -1;
i32 MenuHelpOptionsPiece::kEdPauseAltClip = -1;
i32 MenuHelpOptionsPiece::kEdHowToPlayClip = -1;
i32 MenuHelpOptionsPiece::kEdHowToPlayAltClip = -1;

namespace {
// This is the binding order and not the slot order: kKeyHudClip stands before kKeyGrabClip here,
// but its slot is 25 and the other's is 13. Do not work out a slot from a position in this list.
const ClipSlot kMenuHelpOptionsPieceBound[] = {
    {"kMainClip", &MenuHelpOptionsPiece::kMainClip},
    {"kHandBounce", &MenuHelpOptionsPiece::kHandBounce},
    {"kMainMenuClip", &MenuHelpOptionsPiece::kMainMenuClip},
    {"kKeyEnterClip", &MenuHelpOptionsPiece::kKeyEnterClip},
    {"kKeyEnterAltClip", &MenuHelpOptionsPiece::kKeyEnterAltClip},
    {"kKeyBackClip", &MenuHelpOptionsPiece::kKeyBackClip},
    {"kKeyBackAltClip", &MenuHelpOptionsPiece::kKeyBackAltClip},
    {"kKeyUpClip", &MenuHelpOptionsPiece::kKeyUpClip},
    {"kKeyUpAltClip", &MenuHelpOptionsPiece::kKeyUpAltClip},
    {"kKeyDownClip", &MenuHelpOptionsPiece::kKeyDownClip},
    {"kKeyDownAltClip", &MenuHelpOptionsPiece::kKeyDownAltClip},
    {"kKeyRightClip", &MenuHelpOptionsPiece::kKeyRightClip},
    {"kKeyRightAltClip", &MenuHelpOptionsPiece::kKeyRightAltClip},
    {"kKeyLeftClip", &MenuHelpOptionsPiece::kKeyLeftClip},
    {"kKeyLeftAltClip", &MenuHelpOptionsPiece::kKeyLeftAltClip},
    {"kKeyPressToTalkClip", &MenuHelpOptionsPiece::kKeyPressToTalkClip},
    {"kKeyPressToTalkAltClip", &MenuHelpOptionsPiece::kKeyPressToTalkAltClip},
    {"kKeySwapClip", &MenuHelpOptionsPiece::kKeySwapClip},
    {"kKeySwapAltClip", &MenuHelpOptionsPiece::kKeySwapAltClip},
    {"kKeyHudClip", &MenuHelpOptionsPiece::kKeyHudClip},
    {"kKeyHudAltClip", &MenuHelpOptionsPiece::kKeyHudAltClip},
    {"kKeyGrabClip", &MenuHelpOptionsPiece::kKeyGrabClip},
    {"kKeyGrabAltClip", &MenuHelpOptionsPiece::kKeyGrabAltClip},
    {"kKeyHelpClip", &MenuHelpOptionsPiece::kKeyHelpClip},
    {"kKeyHelpAltClip", &MenuHelpOptionsPiece::kKeyHelpAltClip},
    {"kKeyJumpClip", &MenuHelpOptionsPiece::kKeyJumpClip},
    {"kKeyJumpAltClip", &MenuHelpOptionsPiece::kKeyJumpAltClip},
    {"kKeyAttackClip", &MenuHelpOptionsPiece::kKeyAttackClip},
    {"kKeyAttackAltClip", &MenuHelpOptionsPiece::kKeyAttackAltClip},
    {"kKeyShoveClip", &MenuHelpOptionsPiece::kKeyShoveClip},
    {"kKeyShoveAltClip", &MenuHelpOptionsPiece::kKeyShoveAltClip},
    {"kKeyReliefClip", &MenuHelpOptionsPiece::kKeyReliefClip},
    {"kKeyReliefAltClip", &MenuHelpOptionsPiece::kKeyReliefAltClip},
    {"kKeyCameraUpClip", &MenuHelpOptionsPiece::kKeyCameraUpClip},
    {"kKeyCameraUpAltClip", &MenuHelpOptionsPiece::kKeyCameraUpAltClip},
    {"kKeyCameraDownClip", &MenuHelpOptionsPiece::kKeyCameraDownClip},
    {"kKeyCameraDownAltClip", &MenuHelpOptionsPiece::kKeyCameraDownAltClip},
    {"kKeyCameraRightClip", &MenuHelpOptionsPiece::kKeyCameraRightClip},
    {"kKeyCameraRightAltClip", &MenuHelpOptionsPiece::kKeyCameraRightAltClip},
    {"kKeyCameraLeftClip", &MenuHelpOptionsPiece::kKeyCameraLeftClip},
    {"kKeyCameraLeftAltClip", &MenuHelpOptionsPiece::kKeyCameraLeftAltClip},
    {"kEdUpClip", &MenuHelpOptionsPiece::kEdUpClip},
    {"kEdUpAltClip", &MenuHelpOptionsPiece::kEdUpAltClip},
    {"kEdDownClip", &MenuHelpOptionsPiece::kEdDownClip},
    {"kEdDownAltClip", &MenuHelpOptionsPiece::kEdDownAltClip},
    {"kEdRightClip", &MenuHelpOptionsPiece::kEdRightClip},
    {"kEdRightAltClip", &MenuHelpOptionsPiece::kEdRightAltClip},
    {"kEdLeftClip", &MenuHelpOptionsPiece::kEdLeftClip},
    {"kEdLeftAltClip", &MenuHelpOptionsPiece::kEdLeftAltClip},
    {"kEdRotateUpClip", &MenuHelpOptionsPiece::kEdRotateUpClip},
    {"kEdRotateUpAltClip", &MenuHelpOptionsPiece::kEdRotateUpAltClip},
    {"kEdRotateDownClip", &MenuHelpOptionsPiece::kEdRotateDownClip},
    {"kEdRotateDownAltClip", &MenuHelpOptionsPiece::kEdRotateDownAltClip},
    {"kEdRotateRightClip", &MenuHelpOptionsPiece::kEdRotateRightClip},
    {"kEdRotateRightAltClip", &MenuHelpOptionsPiece::kEdRotateRightAltClip},
    {"kEdRotateLeftClip", &MenuHelpOptionsPiece::kEdRotateLeftClip},
    {"kEdRotateLeftAltClip", &MenuHelpOptionsPiece::kEdRotateLeftAltClip},
    {"kEdPlaceBlockClip", &MenuHelpOptionsPiece::kEdPlaceBlockClip},
    {"kEdPlaceBlockAltClip", &MenuHelpOptionsPiece::kEdPlaceBlockAltClip},
    {"kEdDeleteBlockClip", &MenuHelpOptionsPiece::kEdDeleteBlockClip},
    {"kEdDeleteBlockAltClip", &MenuHelpOptionsPiece::kEdDeleteBlockAltClip},
    {"kEdBlockPaletteClip", &MenuHelpOptionsPiece::kEdBlockPaletteClip},
    {"kEdBlockPaletteAltClip", &MenuHelpOptionsPiece::kEdBlockPaletteAltClip},
    {"kEdOptionsPaletteClip", &MenuHelpOptionsPiece::kEdOptionsPaletteClip},
    {"kEdOptionsPaletteAltClip", &MenuHelpOptionsPiece::kEdOptionsPaletteAltClip},
    {"kEdZoomInClip", &MenuHelpOptionsPiece::kEdZoomInClip},
    {"kEdZoomInAltClip", &MenuHelpOptionsPiece::kEdZoomInAltClip},
    {"kEdZoomOutClip", &MenuHelpOptionsPiece::kEdZoomOutClip},
    {"kEdZoomOutAltClip", &MenuHelpOptionsPiece::kEdZoomOutAltClip},
    {"kEdPauseClip", &MenuHelpOptionsPiece::kEdPauseClip},
    {"kEdPauseAltClip", &MenuHelpOptionsPiece::kEdPauseAltClip},
    {"kEdHowToPlayClip", &MenuHelpOptionsPiece::kEdHowToPlayClip},
    {"kEdHowToPlayAltClip", &MenuHelpOptionsPiece::kEdHowToPlayAltClip},
};
}  // namespace

// std::size follows the array, so an added entry is bound without a count to change here.
const PieceClipSet MenuHelpOptionsPiece::kClipSet = {
    kMenuHelpOptionsPieceBound, std::size(kMenuHelpOptionsPieceBound), nullptr, 0, nullptr, 0};

int MenuHelpOptionsPiece::Load(PlatformRenderer* owner, const char* fileName) {
  if (LoadPieceClips(*this, owner, fileName, kClipSet) != 0) return 1;
  return 0;
}

namespace {
const Matrix kHelpOptionsMatrix = Scaling(2, 2);

// The same depth as the editor's pause page, held in a constant of its own; a change here does not
// move that page.
constexpr f32 kMenuPageDepth = -946000;

int DrawPage(BasePiece& piece, const Matrix& matrix, f32 depth) {
  return piece.Draw(matrix, g_ScreenCamera, false, depth, 0xFFFFFFFF, 0, 0);
}

// Sets the frame and then restarts the hand. Each call restarts it, also with the same n, so
// calling this once a frame would hold the hand near the start of its bounce.
void PointAt(BasePiece& piece, i32 clip, i32 hand, u32 n) {
  FlashObject* a = Anim(piece);
  if (!a) return;
  Set(*a, clip, n);
  RewindAndPlayOnce(*a, hand);
}

// One key-binding row: the binding slot it shows and its clip.
struct BindingRow {
  // Compared with the selected slot. It need not be unique in a table: every row that carries the
  // selected slot is lit.
  u32 slot;
  // A pointer and not a copy, because the ids are still -1 until a template loads; reading through
  // it when the rows are shown gets the bound value.
  const i32* clip;
};

using HO = MenuHelpOptionsPiece;
// Up to slot 26 a plain key has an odd slot and its Alt the next even one; from 28 on it is the
// other way round, because slot 27 has no row. The camera rows run right, left, up, down, while
// the movement rows run up, down, right, left, so a camera key's slot cannot be worked out from
// the movement order.
const BindingRow kGameKeyRows[] = {
    {1, &HO::kKeyUpClip},           {2, &HO::kKeyUpAltClip},
    {3, &HO::kKeyDownClip},         {4, &HO::kKeyDownAltClip},
    {5, &HO::kKeyRightClip},        {6, &HO::kKeyRightAltClip},
    {7, &HO::kKeyLeftClip},         {8, &HO::kKeyLeftAltClip},
    {9, &HO::kKeyPressToTalkClip},  {10, &HO::kKeyPressToTalkAltClip},
    {11, &HO::kKeySwapClip},        {12, &HO::kKeySwapAltClip},
    {13, &HO::kKeyGrabClip},        {14, &HO::kKeyGrabAltClip},
    {15, &HO::kKeyHelpClip},        {16, &HO::kKeyHelpAltClip},
    {17, &HO::kKeyJumpClip},        {18, &HO::kKeyJumpAltClip},
    {19, &HO::kKeyAttackClip},      {20, &HO::kKeyAttackAltClip},
    {21, &HO::kKeyShoveClip},       {22, &HO::kKeyShoveAltClip},
    {23, &HO::kKeyReliefClip},      {24, &HO::kKeyReliefAltClip},
    {25, &HO::kKeyHudClip},         {26, &HO::kKeyHudAltClip},
    {28, &HO::kKeyEnterClip},       {29, &HO::kKeyEnterAltClip},
    {30, &HO::kKeyCameraRightClip}, {31, &HO::kKeyCameraRightAltClip},
    {32, &HO::kKeyCameraLeftClip},  {33, &HO::kKeyCameraLeftAltClip},
    {34, &HO::kKeyCameraUpClip},    {35, &HO::kKeyCameraUpAltClip},
    {36, &HO::kKeyCameraDownClip},  {37, &HO::kKeyCameraDownAltClip},
};

// Slots 9 to 12 and 27 have no row, so selecting one of them lights nothing on this page. Zoom out
// (21) comes before zoom in (23) here, while their ids are declared the other way round.
const BindingRow kEditorKeyRows[] = {
    {1, &HO::kEdUpClip},
    {2, &HO::kEdUpAltClip},
    {3, &HO::kEdDownClip},
    {4, &HO::kEdDownAltClip},
    {5, &HO::kEdRightClip},
    {6, &HO::kEdRightAltClip},
    {7, &HO::kEdLeftClip},
    {8, &HO::kEdLeftAltClip},
    {13, &HO::kEdBlockPaletteClip},
    {14, &HO::kEdBlockPaletteAltClip},
    {15, &HO::kEdOptionsPaletteClip},
    {16, &HO::kEdOptionsPaletteAltClip},
    {17, &HO::kEdPlaceBlockClip},
    {18, &HO::kEdPlaceBlockAltClip},
    {19, &HO::kEdDeleteBlockClip},
    {20, &HO::kEdDeleteBlockAltClip},
    {21, &HO::kEdZoomOutClip},
    {22, &HO::kEdZoomOutAltClip},
    {23, &HO::kEdZoomInClip},
    {24, &HO::kEdZoomInAltClip},
    // The editor page's back and accept keys are the menus' own: each slot lights two rows.
    {25, &HO::kEdHowToPlayClip},
    {25, &HO::kKeyBackClip},
    {26, &HO::kEdHowToPlayAltClip},
    {26, &HO::kKeyBackAltClip},
    {28, &HO::kEdPauseClip},
    {28, &HO::kKeyEnterClip},
    {29, &HO::kEdPauseAltClip},
    {29, &HO::kKeyEnterAltClip},
    {30, &HO::kEdRotateRightClip},
    {31, &HO::kEdRotateRightAltClip},
    {32, &HO::kEdRotateLeftClip},
    {33, &HO::kEdRotateLeftAltClip},
    {34, &HO::kEdRotateUpClip},
    {35, &HO::kEdRotateUpAltClip},
    {36, &HO::kEdRotateDownClip},
    {37, &HO::kEdRotateDownAltClip},
};

// N comes from the array itself, so both tables fit without a count or an end marker. Each call
// writes all rows of its table, which clears the previous highlight without having to remember it.
// A slot without a row, such as 0 or 27, leaves the whole table at frame 0. Rows found only in the
// other table are not touched.
template <size_t N>
void ShowRows(const BasePiece& piece, const BindingRow (&rows)[N], u32 selectedSlot, u8 waiting) {
  FlashObject* a = Anim(piece);
  if (!a) return;
  // Any nonzero waiting picks the waiting frame. With slot 28 and waiting 1 on the editor page,
  // kEdPauseClip and kKeyEnterClip both go to kRowWaiting and the other 34 rows to 0.
  const u32 lit = waiting ? HO::kRowWaiting : HO::kRowSelected;
  for (const BindingRow& row : rows) Set(*a, *row.clip, row.slot == selectedSlot ? lit : 0);
}
}  // namespace

int MenuHelpOptionsPiece::Draw() { return DrawPage(*this, kHelpOptionsMatrix, kMenuPageDepth); }

// The main clip and the main menu clip share one hand: setting one leaves the other's frame as it
// was, while the hand restarts either way.
void MenuHelpOptionsPiece::ShowMain(u32 n) { PointAt(*this, kMainClip, kHandBounce, n); }
void MenuHelpOptionsPiece::ShowMainMenu(u32 n) { PointAt(*this, kMainMenuClip, kHandBounce, n); }

// Only sets frames and restarts no clip, so repeating it with the same arguments does not disturb
// the hand.
void MenuHelpOptionsPiece::ShowKeyboardBindings(u32 selectedSlot, u8 waiting) {
  ShowRows(*this, kGameKeyRows, selectedSlot, waiting);
}

// The enter rows are in both tables, so the later of the two binding calls decides their frames;
// the back rows are set only from here.
void MenuHelpOptionsPiece::ShowEditorBindings(u32 selectedSlot, u8 waiting) {
  ShowRows(*this, kEditorKeyRows, selectedSlot, waiting);
}
