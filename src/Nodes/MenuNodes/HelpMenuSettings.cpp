// The help menu's Settings page (faces, window mode, three volumes, narrator and crowd chances,
// favourite colour, subtitles) and its Voice Chat Settings page (chat mode, chat volume, muting the
// remote talkers). Values change at once in the running program and in the save record.
#include <cmath>

#include "Core/FlashFontMgr.h"
#include "Core/LaunchConfig.h"
#include "Core/Platform/PlatformRenderer.h"
#include "Core/StringIds.h"
#include "Core/StringUtil.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/MenuNodes/HelpMenuNode.h"
#include "Nodes/MenuNodes/HelpMenuShared.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Menus/MenuButtonsPiece.h"
#include "Pieces/Menus/MenuErrorPiece.h"
#include "Pieces/Menus/MenuHelpOptionsPiece.h"
#include "Pieces/Menus/MenuSliderPieces.h"

using namespace helpmenu;


namespace {
constexpr u32 kSettingsRows = 9;
// Chat mode, chat volume, then one row for each of the kVoiceTalkerSlots talkers: 2 + 3 = 5. A
// change of the slot count has to be carried into this number and into the hover, click and
// position tables.
constexpr u32 kVoiceRows = 5;
constexpr u32 kHeaderSettings = 76;
constexpr u32 kHeaderVoiceChat = 96;
constexpr u32 kLastAssetRecord = 275;
constexpr f32 kRowDepth = -950000.0f;
constexpr u32 kSelectedColour = 0x00ffffffu;
// Twenty steps cover the whole range, and one step moves a 0 to 100 slider by 5.
constexpr f32 kVolumeStep = 0.05f;
// One step moves the choice to the next of the six texts: 0, 20, 40, 60, 80, 100 select texts 0 to
// 5.
constexpr i32 kChanceStep = 20;
constexpr i32 kLastColour = 8;  // team colours 0..8; -1 is no colour

// A click area of a row and what it does to the row's value.
enum ClickKind { kToggle, kSetFromX, kMinusStep, kPlusStep, kColourFromX };
// The area is given as left, right, top, bottom, with y growing upwards. The tables are searched
// from the front and the first area that holds the click wins.
struct ClickArea {
  i32 row;
  FloatRect area;
  ClickKind kind;
};

// Indexed by row, so the order must follow SettingsRow. The bands are 0.13 high and 0.15 apart,
// which leaves a gap of 0.02 where the pointer selects nothing.
const FloatRect kSettingsHover[kSettingsRows] = {
    {0.0f, 0.56f, 0.65f, 0.52f},   {0.0f, 0.56f, 0.5f, 0.37f},    {0.0f, 0.45f, 0.35f, 0.22f},
    {0.0f, 0.45f, 0.2f, 0.07f},    {0.0f, 0.45f, 0.05f, -0.08f},  {0.0f, 0.56f, -0.1f, -0.23f},
    {0.0f, 0.56f, -0.25f, -0.38f}, {0.0f, 0.56f, -0.4f, -0.53f},  {0.0f, 0.56f, -0.55f, -0.68f},
};
// The narrow areas near x 0 and x 0.57 are the two ends of a row. On a two-value row both ends do
// the same toggle; on the chance rows the left end lowers and the right end raises. Volume and
// colour rows take the click anywhere along their length and use its x.
const ClickArea kSettingsClicks[] = {
    {0, {0.55f, 0.59f, 0.65f, 0.52f}, kToggle},        {0, {-0.02f, 0.02f, 0.65f, 0.52f}, kToggle},
    {1, {0.55f, 0.59f, 0.5f, 0.37f}, kToggle},         {1, {-0.02f, 0.02f, 0.5f, 0.37f}, kToggle},
    {2, {0.0f, 0.45f, 0.35f, 0.22f}, kSetFromX},       {3, {0.0f, 0.45f, 0.2f, 0.07f}, kSetFromX},
    {4, {0.0f, 0.45f, 0.05f, -0.08f}, kSetFromX},      {5, {-0.02f, 0.02f, -0.1f, -0.23f}, kMinusStep},
    {5, {0.55f, 0.59f, -0.1f, -0.23f}, kPlusStep},     {6, {-0.02f, 0.02f, -0.25f, -0.38f}, kMinusStep},
    {6, {0.55f, 0.59f, -0.25f, -0.38f}, kPlusStep},    {7, {0.0f, 0.56f, -0.4f, -0.53f}, kColourFromX},
    {8, {-0.02f, 0.01f, -0.55f, -0.68f}, kToggle},     {8, {0.55f, 0.59f, -0.55f, -0.68f}, kToggle},
};

// Indexed by row; rows 2 to 4 belong to talker slots 0 to 2 and are skipped while their slot is
// free.
const FloatRect kVoiceHover[kVoiceRows] = {
    {0.0f, 0.56f, 0.58f, 0.46f},   {0.0f, 0.45f, 0.39f, 0.26f},  {0.0f, 0.57f, 0.19f, 0.06f},
    {0.0f, 0.56f, -0.02f, -0.14f}, {0.0f, 0.56f, -0.21f, -0.34f},
};
// StepVoiceChat picks the action by the row and does not look at the kind, so a new kind here
// would have no effect without a change there.
const ClickArea kVoiceClicks[] = {
    {0, {0.55f, 0.59f, 0.58f, 0.46f}, kToggle},    {0, {-0.02f, 0.02f, 0.58f, 0.46f}, kToggle},
    {1, {0.0f, 0.45f, 0.39f, 0.26f}, kSetFromX},   {2, {0.55f, 0.59f, 0.19f, 0.06f}, kToggle},
    {2, {-0.02f, 0.02f, 0.19f, 0.06f}, kToggle},   {3, {0.55f, 0.59f, -0.02f, -0.14f}, kToggle},
    {3, {-0.02f, 0.02f, -0.02f, -0.14f}, kToggle}, {4, {0.55f, 0.59f, -0.21f, -0.34f}, kToggle},
    {4, {-0.02f, 0.02f, -0.21f, -0.34f}, kToggle},
};

// Settings texts.
constexpr i32 kSettingsLabels[kSettingsRows] = {1268, 1258, 30, 31, 32, 446, 840, 444, 441};
constexpr i32 kFacesTexts[2] = {1269, 1270};    // disabled, enabled
constexpr i32 kWindowTexts[2] = {1260, 1259};   // windowed, full screen
constexpr i32 kNarratorTexts[6] = {447, 448, 449, 450, 451, 452};
constexpr i32 kCrowdTexts[6] = {841, 842, 843, 844, 845, 846};
constexpr i32 kSubtitleTexts[2] = {443, 442};   // off, on
// Each label stands 0.06 below the position of its piece, so the two tables must be moved
// together.
constexpr f32 kPieceY[kSettingsRows] = {0.57f, 0.42f, 0.27f, 0.12f, -0.03f, -0.18f, -0.33f, -0.48f, -0.63f};
constexpr f32 kLabelY[kSettingsRows] = {0.51f, 0.36f, 0.21f, 0.06f, -0.09f, -0.24f, -0.39f, -0.54f, -0.69f};

// Voice chat texts.
constexpr i32 kTextChatMode = 1134, kTextChatVolume = 1137, kTextAlwaysOn = 1136;
constexpr i32 kTextMute = 1138, kTextOn = 1139, kTextRemotePlayer1 = 1140;

f32 ClampVolume(f32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
i32 ClampChance(i32 v) { return v < 0 ? 0 : (v > 100 ? 100 : v); }
// The colours form a ring of ten values, -1 to 8: a step right from 8 gives 9, which becomes -1,
// and a step left from -1 gives -2, which becomes 8.
i32 WrapColour(i32 v) { return v < -1 ? kLastColour : (v > kLastColour ? -1 : v); }
// Turns a volume of 0 to 1 into slider units, 0.65 giving 65. Rounding hides the small float
// errors of repeated 0.05 steps, and the lower limit of 0 keeps a negative value from becoming a
// huge unsigned one.
u32 SliderValue(f32 v) { return u32(std::max(0, RoundToInt(v * 100.0f))); }
// Each text covers a band of 20 percent, so 45 gives index 2, and only 100 gives index 5.
i32 ChanceText(const i32 (&texts)[6], i32 percent) {
  const i32 i = ClampChance(percent) / 20;
  return texts[i > 5 ? 5 : i];
}
// Without an asset factory the answer is no, so a window change is then dropped as well.
bool WindowChangeAllowed() { return g_AssetFactory && g_AssetFactory->IsAssetLoaded(0, kLastAssetRecord); }
PlatformRenderer* Renderer(PlatformRenderer* context) { return context ? context : MainRenderer; }
// The bounds test comes first, so a slot number made from a row below 2, which wraps to a huge
// unsigned value, is refused before the table is read.
bool TalkerInUse(u32 slot) { return slot < kVoiceTalkerSlots && g_VoiceTalkerSlots[slot].inUse != 0; }

// The Settings page's values in one frame.
struct SettingsValues {
  i32 toggles[kSettingsRows] = {};  // rows 0, 1, 8 (0 or 1); rows 5, 6 percentages; row 7 colour
  f32 volumes[kSettingsRows] = {};  // rows 2, 3, 4
};
// Relies on music, sound effects and quips being neighbours in SettingsRow. It decides which of
// the two arrays in SettingsValues holds the row's value.
bool IsVolumeRow(i32 row) { return row >= HelpMenuNode::kRowMusic && row <= HelpMenuNode::kRowQuips; }
}  // namespace

// Makes the row pieces of both pages at once. Without a factory the pointers stay null, which is
// why each use on these pages tests its piece first. The pointers are overwritten without a
// delete, so a second call needs FreeSliders before it.
void HelpMenuNode::CreateSliders() {
  AssetFactory* f = g_AssetFactory;
  if (!f) return;
  m_SfxSlider = f->CreateMenuSliderPiece();
  m_MusicSlider = f->CreateMenuSliderPiece();
  m_QuipsSlider = f->CreateMenuSliderPiece();
  m_ColorSlider = f->CreateColorSliderPiece();
  m_NarratorRow = f->CreateTextSliderPiece();
  m_CrowdRow = f->CreateTextSliderPiece();
  m_SubtitlesRow = f->CreateTextSliderPiece();
  m_FacesRow = f->CreateTextSliderPiece();
  m_WindowRow = f->CreateTextSliderPiece();
  m_ChatModeRow = f->CreateTextSliderPiece();
  m_ChatVolumeSlider = f->CreateMenuSliderPiece();
  for (TextSliderPiece*& row : m_TalkerRows) row = f->CreateTextSliderPiece();

  const AudioNode* audio = g_AudioNode;
  if (m_SfxSlider) m_SfxSlider->SetValue(SliderValue(audio ? audio->GetSfxVolume() : 1.0f), 0, 100);
  if (m_MusicSlider) m_MusicSlider->SetValue(SliderValue(audio ? audio->GetMusicVolume() : 0.65f), 0, 100);
  if (m_QuipsSlider) m_QuipsSlider->SetValue(SliderValue(audio ? audio->GetVoiceVolume() : 1.0f), 0, 100);
  if (m_ColorSlider) {
    // No colour is -1 and reaches the piece as 0xffffffff through the cast; the colour row of
    // StepSettings passes it in the same way.
    m_ColorSlider->SetMainFrame(u32(ProfilePreferredColor(m_OwnerController)));
    m_ColorSlider->ShowSliderFrame(false);
  }
  // Frame 0 is the look of a row that is not selected and frame 1 that of the selected one; the
  // Enter methods then mark the first row.
  for (TextSliderPiece* row : {m_NarratorRow, m_CrowdRow, m_SubtitlesRow, m_FacesRow, m_WindowRow, m_ChatModeRow,
                               m_TalkerRows[0], m_TalkerRows[1], m_TalkerRows[2]})
    if (row) row->SetMainFrame(0);
  if (m_ChatVolumeSlider) m_ChatVolumeSlider->SetValue(SliderValue(g_ChatVolume), 0, 100);
}

// This menu owns the pieces. The pointers are cleared after the delete, so a second call does
// nothing and the page code sees them as absent.
void HelpMenuNode::FreeSliders() {
  delete m_SfxSlider;
  delete m_MusicSlider;
  delete m_QuipsSlider;
  delete m_ColorSlider;
  delete m_NarratorRow;
  delete m_CrowdRow;
  delete m_SubtitlesRow;
  delete m_FacesRow;
  delete m_WindowRow;
  delete m_ChatModeRow;
  delete m_ChatVolumeSlider;
  for (TextSliderPiece*& row : m_TalkerRows) {
    delete row;
    row = nullptr;
  }
  m_SfxSlider = m_MusicSlider = m_QuipsSlider = m_ChatVolumeSlider = nullptr;
  m_ColorSlider = nullptr;
  m_NarratorRow = m_CrowdRow = m_SubtitlesRow = m_FacesRow = m_WindowRow = m_ChatModeRow = nullptr;
}

// ---- Settings ----

void HelpMenuNode::ShowSettingsRow(i32 row, bool selected) {
  // At most one of the two pointers is set by the switch, because the kinds of piece show
  // selection differently: text rows by frame, volume sliders by their active flag. The colour row
  // has a call of its own and returns early, and an unknown row changes nothing.
  TextSliderPiece* text = nullptr;
  MenuSliderPiece* slider = nullptr;
  switch (row) {
    case kRowFaces: text = m_FacesRow; break;
    case kRowWindow: text = m_WindowRow; break;
    case kRowMusic: slider = m_MusicSlider; break;
    case kRowSfx: slider = m_SfxSlider; break;
    case kRowQuips: slider = m_QuipsSlider; break;
    case kRowNarrator: text = m_NarratorRow; break;
    case kRowCrowd: text = m_CrowdRow; break;
    case kRowColor:
      if (m_ColorSlider) m_ColorSlider->ShowSliderFrame(selected);
      return;
    case kRowSubtitles: text = m_SubtitlesRow; break;
    default: return;
  }
  if (text) text->SetMainFrame(selected ? 1 : 0);
  if (slider) slider->SetActive(selected);
}

// Marks row 0 and clears the mark on the other rows, which may be left from an earlier visit. The
// three volume sliders are loaded again from the audio node, since they hold their own copy of a
// value that may have changed since they were made.
void HelpMenuNode::EnterSettings() {
  m_State = kStateSettings;
  m_Selection = 0;
  if (m_HelpPiece) m_HelpPiece->ShowMain(kRowsPage);
  for (i32 row = 0; row < i32(kSettingsRows); ++row) ShowSettingsRow(row, row == 0);
  const AudioNode* audio = g_AudioNode;
  if (audio) {
    if (m_MusicSlider) m_MusicSlider->SetValue(SliderValue(audio->GetMusicVolume()), 0, 100);
    if (m_SfxSlider) m_SfxSlider->SetValue(SliderValue(audio->GetSfxVolume()), 0, 100);
    if (m_QuipsSlider) m_QuipsSlider->SetValue(SliderValue(audio->GetVoiceVolume()), 0, 100);
  }
}

// Runs one frame of the page: reads the current values, lets keys and mouse alter a working copy,
// then applies the rows where the copy differs. Input code should change only the copy, so that
// limits, storing and sounds stay in the one loop below.
void HelpMenuNode::StepSettings(f32 dt) {
  // The list type is spelled out because the pieces have different classes, from which a common
  // element type could not be deduced.
  for (BasePiece* piece : std::initializer_list<BasePiece*>{m_FacesRow, m_WindowRow, m_MusicSlider, m_SfxSlider,
                                                            m_QuipsSlider, m_NarratorRow, m_CrowdRow, m_ColorSlider,
                                                            m_SubtitlesRow})
    if (piece) piece->Update(dt);
  const i32 owner = i32(m_OwnerController);
  const i32 before = m_Selection;
  AudioNode* audio = g_AudioNode;
  PlatformRenderer* renderer = Renderer(m_RenderContext);

  // Values are taken from where they are in force, not from the pieces: faces and colour from the
  // profile, the window mode from the renderer, volumes and chances from the audio node, subtitles
  // from the global flag.
  SettingsValues read;
  read.toggles[kRowFaces] = ProfileFacesOn() ? 1 : 0;
  read.toggles[kRowWindow] = renderer && renderer->IsFullScreen() ? 1 : 0;
  read.volumes[kRowMusic] = audio ? audio->GetMusicVolume() : 0.0f;
  read.volumes[kRowSfx] = audio ? audio->GetSfxVolume() : 0.0f;
  read.volumes[kRowQuips] = audio ? audio->GetVoiceVolume() : 0.0f;
  read.toggles[kRowNarrator] = audio ? audio->GetQuipChance() : 0;
  read.toggles[kRowCrowd] = audio ? audio->GetIdleQuipChance() : 0;
  read.toggles[kRowColor] = ProfilePreferredColor(m_OwnerController);
  read.toggles[kRowSubtitles] = g_SubtitlesEnabled ? 1 : 0;
  SettingsValues work = read;

  // Changes the copy without any limit; the apply loop clamps or wraps later. Two-value rows
  // ignore the direction, so left and right both flip them.
  auto step = [&](i32 row, i32 direction) {
    switch (row) {
      case kRowFaces:
      case kRowWindow:
      case kRowSubtitles: work.toggles[row] = work.toggles[row] ? 0 : 1; break;
      case kRowMusic:
      case kRowSfx:
      case kRowQuips: work.volumes[row] += kVolumeStep * f32(direction); break;
      case kRowNarrator:
      case kRowCrowd: work.toggles[row] += kChanceStep * direction; break;
      case kRowColor: work.toggles[row] += direction; break;
      default: break;
    }
  };

  // The selection wraps at both ends: down from row 8 goes to 0, and up from 0 goes to 8.
  if (WasPressed(kMenuDown, owner)) {
    m_Selection = m_Selection >= i32(kSettingsRows) - 1 ? 0 : m_Selection + 1;
  } else if (WasPressed(kMenuUp, owner)) {
    m_Selection = m_Selection <= 0 ? i32(kSettingsRows) - 1 : m_Selection - 1;
  }
  // Hover counts only in a frame where the mouse moved; otherwise a resting pointer would pull the
  // selection back after each key press.
  if (WasMouseMoved()) {
    for (u32 row = 0; row < kSettingsRows; ++row)
      if (IsMouseOver(kSettingsHover[row])) {
        m_Selection = i32(row);
        break;
      }
  }
  bool leave = false;
  f32 x = 0, y = 0;
  if (g_InputMgr && g_InputMgr->GetLeftClick(&x, &y, true)) {
    bool hit = false;
    for (const ClickArea& click : kSettingsClicks) {
      if (!g_InputMgr->WasLeftClickedInRect(click.area, true)) continue;
      m_Selection = click.row;
      switch (click.kind) {
        case kToggle: step(click.row, 1); break;
        // Maps the track to 0 to 1: x 0.04 gives 0, x 0.22 gives about 0.5 and x 0.40 gives about
        // 1. The area is wider than that, so its ends give -0.11 and 1.15, which the apply loop
        // clamps to silence and full volume.
        case kSetFromX: work.volumes[click.row] = (x - 0.04f) * 2.8f; break;
        case kMinusStep: step(click.row, -1); break;
        case kPlusStep: step(click.row, 1); break;
        case kColourFromX: {
          // Left of x 0.05 means no colour. From there each colour is about 0.057 wide: x 0.3
          // gives 0.25 * 2.2 * 8 = 4.4, so colour 4, and the right edge at 0.56 gives 8.
          const f32 colour = std::floor((x - 0.05f) * 2.2f * 8.0f);
          work.toggles[click.row] = colour < 0.0f ? -1 : (colour >= 9.0f ? kLastColour : i32(colour));
          break;
        }
      }
      hit = true;
      break;
    }
    // The back prompt is tested only when no row area took the click, so one click cannot change a
    // value and also leave.
    if (!hit && WasClickedIn(kBackPromptArea)) leave = true;
  }
  // A held direction repeats, unlike the up and down moves, so each step sets the input delay
  // anew. The step goes to the row selected by now, which a key or the mouse may have changed
  // earlier in this frame.
  if (IsHeld(kMenuRight, owner)) {
    step(m_Selection, 1);
    m_InputDelay = kMenuInputDelay;
  } else if (IsHeld(kMenuLeft, owner)) {
    step(m_Selection, -1);
    m_InputDelay = kMenuInputDelay;
  }
  // Compares with the selection at the start of the frame, so keys, hover and click share one
  // change of highlight and one sound, and a selection that ends where it began gives neither.
  if (m_Selection != before) {
    ShowSettingsRow(before, false);
    ShowSettingsRow(m_Selection, true);
    PlayUiSound(kUiSoundMove);
    m_InputDelay = kMenuInputDelay;
  }

  // Every changed row is applied in row order; a step beyond a limit applies the limit again.
  for (i32 row = 0; row < i32(kSettingsRows); ++row) {
    // An exact float comparison is enough, because a row without input still holds the very copy
    // that was read.
    const bool changed = IsVolumeRow(row) ? work.volumes[row] != read.volumes[row]
                                          : work.toggles[row] != read.toggles[row];
    if (!changed) continue;
    switch (row) {
      case kRowFaces: ProfileSetFaces(work.toggles[row] != 0); break;
      case kRowWindow:
        // The window cannot change while assets are still loading; the request is dropped.
        if (WindowChangeAllowed() && renderer) {
          // A refused switch changes nothing; the stored flag below follows what the renderer shows.
          (void)renderer->ToggleFullScreen();
          if (g_InputMgr) g_InputMgr->ResetKeys();
          LaunchConfig::fullscreen = renderer->IsFullScreen() ? 1 : 0;
        }
        break;
      case kRowMusic: {
        // Clamped once here so that the audio node, the record and the slider get the same value:
        // 1.0 plus a step is 1.05 and is stored as 1.0.
        const f32 v = ClampVolume(work.volumes[row]);
        if (audio) audio->SetMusicVolume(v);
        ProfileSetMusicVolume(m_OwnerController, v);
        if (m_MusicSlider) m_MusicSlider->SetValue(SliderValue(v), 0, 100);
        break;
      }
      case kRowSfx: {
        const f32 v = ClampVolume(work.volumes[row]);
        if (audio) audio->SetSfxVolume(v);
        ProfileSetSfxVolume(m_OwnerController, v);
        if (m_SfxSlider) m_SfxSlider->SetValue(SliderValue(v), 0, 100);
        // Played after the new volume has been set, not before.
        PlayUiSound(kUiSoundSelect);
        break;
      }
      case kRowQuips: {
        const f32 v = ClampVolume(work.volumes[row]);
        if (audio) audio->SetVoiceVolume(v);
        ProfileSetQuipsVolume(m_OwnerController, v);
        if (m_QuipsSlider) m_QuipsSlider->SetValue(SliderValue(v), 0, 100);
        PlayUiSound(kUiSoundSelect);
        break;
      }
      case kRowNarrator: {
        // Chances stop at the ends and do not wrap: 100 + 20 is brought back to 100. No piece
        // needs an update, since DrawSettings looks the text up from the audio node.
        const i32 v = ClampChance(work.toggles[row]);
        if (audio) audio->SetQuipChance(v);
        ProfileSetQuipChance(m_OwnerController, v);
        PlayUiSound(kUiSoundSelect);
        break;
      }
      case kRowCrowd: {
        const i32 v = ClampChance(work.toggles[row]);
        if (audio) audio->SetIdleQuipChance(v);
        ProfileSetIdleQuipChance(m_OwnerController, v);
        PlayUiSound(kUiSoundSelect);
        break;
      }
      case kRowColor: {
        // Wraps where the volumes and chances clamp, so holding one direction runs through the
        // colours and no colour in a circle.
        const i32 v = WrapColour(work.toggles[row]);
        ProfileSetPreferredColor(m_OwnerController, v);
        if (m_ColorSlider) m_ColorSlider->SetMainFrame(u32(v));
        PlayUiSound(kUiSoundSelect);
        break;
      }
      case kRowSubtitles: {
        const bool on = work.toggles[row] != 0;
        // The global flag is what this page reads and draws; the record is written beside it, and
        // both must be set together to agree.
        g_SubtitlesEnabled = on;
        ProfileSetSubtitles(m_OwnerController, on);
        PlayUiSound(kUiSoundSelect);
        break;
      }
      default: break;
    }
  }

  // Leaving comes after the apply loop, so a value changed in the same frame is already in the
  // record when it is saved.
  if (WasPressed(kMenuBack, owner) || leave || WasRightClicked()) {
    PlayUiSound(kUiSoundBack);
    m_State = kStateMain;
    m_Selection = 0;
    ShowMainFrames();
    // Outside a game the record is written now; in a game the changes wait in the record.
    if (!m_GameNode && !m_Session) ProfileSaveIfDirty(m_OwnerController);
  }
}

// Draws the texts from the live values and not from the working copy of StepSettings, so a refused
// window switch or a clamped chance shows as it really is. The volume rows have no value text, as
// their sliders show the value.
void HelpMenuNode::DrawSettings() {
  DrawHeader(kHeaderSettings);
  if (m_HelpPiece) m_HelpPiece->Draw();
  DrawPrompts(kTextBack, -1, kMenuDepth);
  CameraView* view = g_ScreenCamera;
  const f32 lx = Lx(), ly = Ly();
  AudioNode* audio = g_AudioNode;
  PlatformRenderer* renderer = Renderer(m_RenderContext);
  for (i32 row = 0; row < i32(kSettingsRows); ++row) {
    const f32 py = kPieceY[row];
    switch (row) {
      case kRowFaces:
        if (m_FacesRow) m_FacesRow->Draw(0.0f, py, view, kRowDepth);
        break;
      case kRowWindow:
        if (m_WindowRow) m_WindowRow->Draw(0.0f, py, view, kRowDepth);
        break;
      case kRowMusic:
        if (m_MusicSlider) m_MusicSlider->DrawValue(0.0f, py, view, kRowDepth);
        break;
      case kRowSfx:
        if (m_SfxSlider) m_SfxSlider->DrawValue(0.0f, py, view, kRowDepth);
        break;
      case kRowQuips:
        if (m_QuipsSlider) m_QuipsSlider->DrawValue(0.0f, py, view, kRowDepth);
        break;
      case kRowNarrator:
        if (m_NarratorRow) m_NarratorRow->Draw(0.0f, py, view, kRowDepth);
        break;
      case kRowCrowd:
        if (m_CrowdRow) m_CrowdRow->Draw(0.0f, py, view, kRowDepth);
        break;
      case kRowColor:
        if (m_ColorSlider) m_ColorSlider->DrawAt(0.0f, py, view, false, kRowDepth, kWhite, 0, 0);
        break;
      case kRowSubtitles:
        if (m_SubtitlesRow) m_SubtitlesRow->Draw(0.0f, py, view, kRowDepth);
        break;
      default: break;
    }
    // Labels end at x -0.05 and values start at 0.05, so long labels grow to the left, away from
    // the pieces.
    DrawText(-0.05f, kLabelY[row], 1.75f * lx, 2.0f * ly, kWhite, TextA(kSettingsLabels[row]), kAlignEnd, kMenuDepth);
  }
  const bool faces = ProfileFacesOn();
  DrawTextFit(0.05f, 0.51f, 1.75f * lx, 2.0f * ly, kWhite, TextA(kFacesTexts[faces ? 1 : 0]), kAlignStart, kMenuDepth,
              0.9f);
  const bool full = renderer && renderer->IsFullScreen();
  DrawTextFit(0.05f, 0.36f, 1.75f * lx, 2.0f * ly, m_Selection == kRowWindow ? kSelectedColour : kWhite,
              TextA(kWindowTexts[full ? 1 : 0]), kAlignStart, kMenuDepth, 0.9f);
  auto drawChoice = [&](i32 row, f32 y, const char16_t* text) {
    // Only the width is fitted, to 0.9; the height stays the same, so a long text gets narrower
    // but keeps its line.
    DrawText(0.05f, y, FitScale(text, 1.5f * lx, 0.9f), 1.5f * ly, m_Selection == row ? kSelectedColour : kWhite, text,
             kAlignStart, kMenuDepth);
  };
  drawChoice(kRowNarrator, -0.22f, TextA(ChanceText(kNarratorTexts, audio ? audio->GetQuipChance() : 0)));
  drawChoice(kRowCrowd, -0.37f, TextA(ChanceText(kCrowdTexts, audio ? audio->GetIdleQuipChance() : 0)));
  drawChoice(kRowSubtitles, -0.67f, TextA(kSubtitleTexts[g_SubtitlesEnabled ? 1 : 0]));
}

// ---- Voice Chat Settings ----

i32 HelpMenuNode::VoiceChatMove(i32 from, u32 action, const bool inUse[kVoiceTalkerSlots]) {
  // Works only from its arguments. Down goes on to the next talker while that slot is in use and
  // otherwise returns to row 0. With slots 0 and 1 in use, down runs 0, 1, 2, 3, 0 and up runs 0,
  // 3, 2, 1, 0. With no talkers, both directions switch between mode and volume.
  const bool s0 = inUse[0], s1 = inUse[1], s2 = inUse[2];
  if (action == kMenuDown) {
    switch (from) {
      case 0: return 1;
      case 1: return s0 ? 2 : 0;
      case 2: return s1 ? 3 : 0;
      case 3: return s2 ? 4 : 0;
      case 4: return 0;
      default: return from;
    }
  }
  if (action == kMenuUp) {
    switch (from) {
      // Up from the first row lands on the last talker in use, or on the volume row when there is
      // none.
      case 0: return s2 ? 4 : (s1 ? 3 : (s0 ? 2 : 1));
      case 1: return 0;
      case 2: return 1;
      case 3: return s0 ? 2 : 1;
      case 4: return s1 ? 3 : (s0 ? 2 : 1);
      default: return from;
    }
  }
  return from;
}

void HelpMenuNode::ShowVoiceChatRow(i32 row, bool selected) {
  if (row == 0 && m_ChatModeRow) m_ChatModeRow->SetMainFrame(selected ? 1 : 0);
  if (row == 1 && m_ChatVolumeSlider) m_ChatVolumeSlider->SetActive(selected);
  // Talker rows start at 2, so the row is checked against both ends before 2 is taken off for the
  // index.
  if (row >= 2 && row < 5 && m_TalkerRows[row - 2]) m_TalkerRows[row - 2]->SetMainFrame(selected ? 1 : 0);
}

// The loop also clears marks left from an earlier visit, including those of talkers who have gone
// since.
void HelpMenuNode::EnterVoiceChat() {
  m_State = kStateVoiceChat;
  m_Selection = 0;
  if (m_HelpPiece) m_HelpPiece->ShowMain(kRowsPage);
  m_InputDelay = kMenuInputDelay;
  for (i32 row = 0; row < i32(kVoiceRows); ++row) ShowVoiceChatRow(row, row == 0);
}

// Runs one frame of the page. Keys form a single chain, so a move, a change of value and back
// exclude one another, but hover and click are still handled afterwards. Mutes and a clicked chat
// mode take effect on the spot, while the volume and a chat mode changed by key wait until the
// end.
void HelpMenuNode::StepVoiceChat(f32 dt) {
  for (BasePiece* piece : std::initializer_list<BasePiece*>{m_ChatModeRow, m_ChatVolumeSlider, m_TalkerRows[0],
                                                            m_TalkerRows[1], m_TalkerRows[2]})
    if (piece) piece->Update(dt);
  const i32 owner = i32(m_OwnerController);
  const i32 before = m_Selection;
  f32 volume = g_ChatVolume;
  // Taken once per frame, so moves, hover and clicks agree on which talker rows can be selected.
  const bool inUse[kVoiceTalkerSlots] = {TalkerInUse(0), TalkerInUse(1), TalkerInUse(2)};
  bool toggleMode = false, leave = false;
  auto flipMute = [&](i32 row) {
    const u32 slot = u32(row - 2);
    // Writes straight into the voice service's table. The mute is not stored in the profile, and a
    // free slot is left alone.
    if (TalkerInUse(slot)) g_VoiceTalkerSlots[slot].muted = g_VoiceTalkerSlots[slot].muted ? 0 : 1;
  };

  const bool right = IsHeld(kMenuRight, owner);
  if (WasPressed(kMenuDown, owner) || WasPressed(kMenuUp, owner)) {
    m_Selection = VoiceChatMove(m_Selection, WasPressed(kMenuDown, owner) ? kMenuDown : kMenuUp, inUse);
    PlayUiSound(kUiSoundMove);
    m_InputDelay = kMenuInputDelay;
  } else if (right || IsHeld(kMenuLeft, owner)) {
    // The direction matters only for the volume; the mode and the mutes flip either way.
    if (m_Selection == 0) toggleMode = true;
    else if (m_Selection == 1) volume += right ? kVolumeStep : -kVolumeStep;
    else flipMute(m_Selection);
    PlayUiSound(kUiSoundMove);
    m_InputDelay = kMenuInputDelay;
  } else if (WasPressed(kMenuBack, owner) || WasRightClicked()) {
    leave = true;
  }
  if (WasMouseMoved()) {
    for (u32 row = 0; row < kVoiceRows; ++row) {
      // The row of a free slot is still drawn but cannot be selected by pointer, in line with
      // VoiceChatMove for the keys.
      if (row >= 2 && !inUse[row - 2]) continue;
      if (IsMouseOver(kVoiceHover[row])) {
        m_Selection = i32(row);
        break;
      }
    }
  }
  f32 x = 0, y = 0;
  if (g_InputMgr && g_InputMgr->GetLeftClick(&x, &y, true)) {
    bool hit = false;
    for (const ClickArea& click : kVoiceClicks) {
      if (click.row >= 2 && !inUse[click.row - 2]) continue;
      if (!g_InputMgr->WasLeftClickedInRect(click.area, true)) continue;
      m_Selection = click.row;
      if (click.row == 0) {
        // The chat mode changes at once.
        g_VoicePushToTalk = ProfilePushToTalk() == 0 ? 1 : 0;
        ProfileSetPushToTalk(g_VoicePushToTalk);
      } else if (click.row == 1) {
        // The same mapping as on the settings page: x 0.13 gives about 0.25, and values outside 0
        // to 1 are clamped below.
        volume = (x - 0.04f) * 2.8f;
      } else {
        flipMute(click.row);
      }
      hit = true;
      break;
    }
    if (!hit && WasClickedIn(kBackPromptArea)) leave = true;
  }
  // Covers keys, hover and clicks alike. The move sound belongs to the key branches above, so a
  // selection made by mouse is silent.
  if (m_Selection != before) {
    ShowVoiceChatRow(before, false);
    ShowVoiceChatRow(m_Selection, true);
  }
  if (toggleMode) {
    // The new mode is worked out from player 0's record and not from the running flag; writing
    // both afterwards makes them agree.
    g_VoicePushToTalk = ProfilePushToTalk() == 0 ? 1 : 0;
    ProfileSetPushToTalk(g_VoicePushToTalk);
  }
  // A step beyond a limit also counts as a change and stores the limit again: 0.0 - 0.05 is
  // written as 0.0.
  if (volume != g_ChatVolume) {
    const f32 v = ClampVolume(volume);
    g_ChatVolume = v;
    ProfileSetChatVolume(m_OwnerController, v);
    if (m_ChatVolumeSlider) m_ChatVolumeSlider->SetValue(SliderValue(v), 0, 100);
  }
  if (leave) {
    PlayUiSound(kUiSoundBack);
    BackToMain();
  }
}

void HelpMenuNode::DrawVoiceChat() {
  DrawHeader(kHeaderVoiceChat);
  if (m_HelpPiece) m_HelpPiece->Draw();
  CameraView* view = g_ScreenCamera;
  const f32 lx = Lx(), ly = Ly();
  const f32 pieceY[kVoiceRows] = {0.5f, 0.3f, 0.1f, -0.1f, -0.3f};
  const f32 labelY[kVoiceRows] = {0.44f, 0.24f, 0.04f, -0.16f, -0.36f};
  // The volume row has no value text, so its entry only keeps the indexes equal to the row
  // numbers.
  const f32 valueY[kVoiceRows] = {0.46f, 0.0f, 0.06f, -0.14f, -0.34f};
  if (m_ChatModeRow) m_ChatModeRow->Draw(0.0f, pieceY[0], view, kRowDepth);
  if (m_ChatVolumeSlider) m_ChatVolumeSlider->DrawValue(0.0f, pieceY[1], view, kRowDepth);
  for (u32 i = 0; i < kVoiceTalkerSlots; ++i)
    if (m_TalkerRows[i]) m_TalkerRows[i]->Draw(0.0f, pieceY[2 + i], view, kRowDepth);

  auto label = [&](u32 row, const char16_t* text) {
    DrawTextFit(-0.05f, labelY[row], 1.75f * lx, 2.0f * ly, kWhite, text, kAlignEnd, kMenuDepth, 0.9f);
  };
  auto value = [&](u32 row, const char16_t* text) {
    DrawTextFit(0.05f, valueY[row], 1.75f * lx, 1.5f * ly, m_Selection == i32(row) ? kSelectedColour : kWhite, text,
                kAlignStart, kMenuDepth, 0.9f);
  };
  label(0, TextA(kTextChatMode));
  label(1, TextA(kTextChatVolume));
  value(0, TextA(ProfilePushToTalk() != 0 ? kTextPressToTalk : kTextAlwaysOn));
  for (u32 i = 0; i < kVoiceTalkerSlots; ++i) {
    const VoiceTalkerSlot& talker = g_VoiceTalkerSlots[i];
    // A free slot or an empty name falls back to a numbered text. The three texts must have
    // consecutive ids: slot 2 uses 1140 + 2 = 1142.
    label(2 + i, talker.inUse && talker.name[0] ? talker.name : TextA(kTextRemotePlayer1 + i32(i)));
    // A mute flag left in a free slot is not shown; such a row reads as on.
    value(2 + i, TextA(talker.inUse && talker.muted ? kTextMute : kTextOn));
  }
  DrawPrompts(kTextBack, -1, kMenuDepth);
}
