/*
 * Drives four kinds of self-ending effect: each node owns its pieces, advances them in Update,
 * draws them in Render and calls Finish once its clip, its player's call or its time is over.
 * Purchase popups share a table of screen slots, claimed in the constructor and given back in the
 * destructor. Trigger block effects share two sound counters, which the effects set and
 * TickSoundCooldowns lowers. The help icon finds its player again by id at each step, while the
 * rules popup enters the program's lists itself and must take itself out again.
 */
#include "Nodes/GameNodes/Objects/Effects/ScreenEffects.h"

#include <cstdio>
#include <iterator>

#include "Core/CameraView.h"
#include "Core/Math.h"
#include "Nodes/AudioNode.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/GameSetup.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/Menus/PlayerSelectPieces.h"

u8 g_CashRegisterSlots[4] = {};
u32 g_TriggerAppearCooldown = 0;
u32 g_TriggerDisappearCooldown = 0;

namespace {
constexpr i32 kSfxOrchestra = 25;          // "sfx_orchestra_warms_up_shorter"
constexpr i32 kSfxTriggerAppear = 131;     // "block_trigger_appear"
constexpr i32 kSfxTriggerDisappear = 132;  // "block_trigger_disappear"
constexpr i32 kSfxAirHorn = 136;           // "mode_campaign_airhorn"

constexpr f32 kRegisterY = -1.1f;
// Larger depths lie farther back, so the bought item is drawn in front of its register and the
// rules popup in front of both.
constexpr f32 kRegisterDepth = -935000.0f;
constexpr f32 kBoughtDepth = -940000.0f;
constexpr f32 kRulesDepth = -970000.0f;
constexpr f32 kBoughtScale = 1.5f;

// How high the bought head or weapon stands over the register, by frame of the pop clip: it rises
// out, hovers, and sinks back.
constexpr f32 kRise[CashRegisterFXNode::kRiseFrames] = {
    -1.5f,   -1.5f,  -1.5f,  -1.2f,  -1.08f, -1.0f,  -0.912f, -0.825f, -0.829f, -0.843f, -0.852f, -0.846f, -0.841f,
    -0.835f, -0.83f, -0.83f, -0.83f, -0.83f, -0.83f, -0.83f,  -0.83f,  -0.83f,  -0.83f,  -0.83f,  -0.83f,  -0.83f,
    -0.83f,  -0.83f, -0.83f, -0.83f, -0.83f, -0.83f, -0.83f,  -0.825f, -0.82f,  -0.814f, -0.809f, -0.93f,  -1.044f,
    -1.16f,  -1.25f, -1.5f,  -1.5f,  -1.5f,  -1.5f,  -1.5f,   -1.5f,   -1.5f,   -1.5f,   -1.5f,
};

// The narrator's level-open lines: groups of numbered names, 88 in all.
struct CueGroup {
  const char* name;
  u32 count;
};
// The order fixes the cue numbers: gems take 0 to 11, straw 12 to 27, ballgame 28 to 34 and so on.
// Moving or resizing a group renames the cues after it.
constexpr CueGroup kCueGroups[] = {
    {"gems", 12}, {"straw", 16}, {"ballgame", 7}, {"challenge", 8}, {"color", 8},
    {"gold", 8},  {"horse", 7},  {"king", 8},     {"muckle", 8},    {"soul", 6},
};
constexpr u32 CueTotal() {
  u32 n = 0;
  for (const CueGroup& g : kCueGroups) n += g.count;
  return n;
}
// 12 + 16 + 7 + 8 + 8 + 8 + 7 + 8 + 8 + 6 = 88; a group changed without the header's count stops
// the build.
static_assert(CueTotal() == MiniTutorialGuyNode::kCueCount);

// Null is allowed for each pointer: the purchase popup passes no view or map because it draws with
// the screen camera, and the rules popup passes nothing at all.
ObjectContext ContextOf(PlatformRenderer* renderer, GameNode* game, GameCameraNode* view = nullptr,
                        MapNode* map = nullptr) {
  ObjectContext context;
  context.renderer = renderer;
  context.camera = view;
  context.map = map;
  context.game = game;
  return context;
}
}  // namespace

// ---- CashRegisterFXNode ----

CashRegisterFXNode::CashRegisterFXNode(PlatformRenderer* renderer, GameNode* game, u32 shape, u32 item, u32 amount,
                                       u32 colour)
    : EffectNode(ContextOf(renderer, game), 0, 0),
      m_Register(CreatePiece(&AssetFactory::CreateCashRegisterPiece)),
      m_Shape(shape),
      m_Item(item) {
  if (m_Register) m_Register->ShowAmount(amount > 99 ? 99 : amount);
  // Only head shapes get a piece of their own. A weapon is drawn with the factory's piece in
  // Render, and a shape above 4 shows the register alone.
  if (shape < kWeaponShape) {
    m_Head = CreatePiece(&AssetFactory::CreatePlayerPiece);
    if (m_Head) m_Head->SetHead(shape, item);
  }
  m_Colour = colour;
  // Both orders try the inner slots 1 and 2 before the outer 0 and 3. With slot 1 taken, either
  // order gives slot 2, at x 0.1. Without a game nothing is drawn at random and order B is used.
  static constexpr u32 kOrderA[kSlots] = {1, 2, 0, 3}, kOrderB[kSlots] = {2, 1, 3, 0};
  const u32* order = game && game->RandBool() ? kOrderA : kOrderB;
  for (u32 i = 0; i < kSlots; ++i) {
    // If no slot is free, m_Slot stays kNoSlot, which fails the `m_Slot >= kSlots` tests in Update
    // and Render.
    if (g_CashRegisterSlots[order[i]]) continue;
    m_Slot = order[i];
    g_CashRegisterSlots[m_Slot] = 1;
    break;
  }
  Join(kRenderPriority);
}

CashRegisterFXNode::~CashRegisterFXNode() {
  delete m_Register;
  delete m_Head;
  // A popup that never got a slot must not index the table with kNoSlot.
  if (m_Slot < kSlots) g_CashRegisterSlots[m_Slot] = 0;
}

// The table begins and ends at -1.5, below the register's -1.1, so holding the last value keeps
// the item down.
f32 CashRegisterFXNode::RiseAt(u32 frame) { return kRise[frame < kRiseFrames ? frame : kRiseFrames - 1]; }

int CashRegisterFXNode::Update(f32 dt) {
  // Tested before the clip advances, so the step that completes the clip does not also end the
  // popup.
  if (!m_Register || m_Slot >= kSlots || m_Register->IsCashPopDone()) {
    Finish();
    return 0;
  }
  m_Register->Update(dt);
  return 0;
}

int CashRegisterFXNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  CameraView* screen = g_ScreenCamera;
  if (!m_Register || m_Slot >= kSlots || !screen) return 0;
  const f32 slotX = SlotX(m_Slot);
  m_Register->DrawAt(slotX, kRegisterY, screen, false, kRegisterDepth, kWhite, 0, 0);
  // The height follows the register's own clip frame, so the item needs no timer and cannot drift
  // out of step with it.
  const f32 rise = RiseAt(m_Register->GetCashPopFrame());
  if (m_Head) {
    m_Head->DrawHead(screen, kBoughtScale, slotX - 0.01f, rise, 0, kBoughtDepth, m_Colour);
  } else if (m_Shape == kWeaponShape) {
    // This piece is borrowed from the factory and not deleted here, so its frame is chosen anew
    // before each draw.
    WeaponPiece* weapon = g_AssetFactory ? g_AssetFactory->GetWeaponPiece() : nullptr;
    if (!weapon) return 0;
    weapon->SetWeaponChoiceFrame(m_Item);
    Matrix placement;
    placement.SetScaling(kBoughtScale, kBoughtScale, 1);
    // Row 3 holds the translation. In slot 2 at the hover height of -0.83 the weapon stands at x
    // 0.09, y -0.715.
    placement.m[3][0] = slotX - 0.01f;
    placement.m[3][1] = rise + 0.115f;
    weapon->Draw(placement, screen, false, kBoughtDepth, kWhite, 0, 0);
  }
  return 0;
}

// ---- HudHelpFXNode ----

HudHelpFXNode::HudHelpFXNode(PlatformRenderer* renderer, GameNode* game, GameCameraNode* view, MapNode* map,
                             u32 playerId)
    : EffectNode(ContextOf(renderer, game, view, map), 0, 0),
      m_Piece(CreatePiece(&AssetFactory::CreateHudHelpIconPiece)),
      m_PlayerId(playerId) {
  // Sets the position for a draw that comes before the first step. A failure can be ignored here,
  // since Update asks again and ends the node.
  FollowPlayer();
  Join(kRenderPriority);
}

HudHelpFXNode::~HudHelpFXNode() { delete m_Piece; }

// The id is looked up each time instead of keeping a pointer, so a player that is gone is simply
// not found. On false, m_X and m_Y keep their last values.
bool HudHelpFXNode::FollowPlayer() {
  GameObjNode* object = m_Context.game ? m_Context.game->FindObjectById(m_PlayerId) : nullptr;
  auto* player = object && object->GetType() == kLivePlayerNodeType ? dynamic_cast<LivePlayerNode*>(object) : nullptr;
  if (!player || player->GetState() != kDistressState) return false;
  f32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  player->GetBounds(&x0, &x1, &y0, &y1, false);
  m_X = (x0 + x1) / 2;
  m_Y = (y0 + y1) / 2;
  return true;
}

int HudHelpFXNode::Update(f32 dt) {
  if (!FollowPlayer()) {
    Finish();
    return 0;
  }
  if (m_Piece) m_Piece->Update(dt);
  return 0;
}

bool HudHelpFXNode::IconPoint(const f32 viewRect[4], f32 x, f32 y, f32* outX, f32* outY) {
  const FloatRect rect(viewRect[0], viewRect[1], viewRect[2], viewRect[3]);
  const f32 cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
  FloatRect inner;
  rect.ScaledCopy(inner, kInnerScale);
  f32 tx = 1, ty = 1;
  // Each division runs only for a point beyond an inner edge, so the divisor exceeds the numerator
  // and cannot be zero.
  if (x < inner.left)
    tx = (cx - inner.left) / (cx - x);
  else if (x > inner.right)
    tx = (inner.right - cx) / (x - cx);
  if (y < inner.bottom)
    ty = (cy - inner.bottom) / (cy - y);
  else if (y > inner.top)
    ty = (inner.top - cy) / (y - cy);
  // The smaller share satisfies both axes; the larger would leave the icon outside one edge.
  const f32 t = tx < ty ? tx : ty;
  // On or within the inner edges both shares stay 1, and the outputs are left unwritten.
  if (!(t < 1)) return false;
  *outX = cx + (x - cx) * t;
  *outY = cy + (y - cy) * t;
  return true;
}

int HudHelpFXNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  CameraView* view = View();
  if (!m_Piece || !view) return 0;
  f32 x = 0, y = 0;
  if (!IconPoint(view->GetViewRect(), m_X, m_Y, &x, &y)) return 0;
  m_Piece->DrawAt(x, y, view, false, fxdepth::kFront, kWhite, 0, 0);
  return 0;
}

// ---- MiniTutorialGuyNode ----

bool MiniTutorialGuyNode::CueName(i32 index, char* out, u32 size) {
  if (index < 0 || !out || size == 0) return false;
  // Index 30 loses 12 for gems and 16 for straw, leaving 2 in ballgame: "levelopen_ballgame_03".
  // Index 88 outlasts the groups and fails.
  u32 rest = u32(index);
  for (const CueGroup& group : kCueGroups) {
    if (rest < group.count) {
      std::snprintf(out, size, "levelopen_%s_%02u", group.name, rest + 1);
      return true;
    }
    rest -= group.count;
  }
  return false;
}

// The music id is saved because the body stops the music and Update has to start it again; -1
// means there is none to restart. A duration of 0.05 is raised to 0.2.
MiniTutorialGuyNode::MiniTutorialGuyNode(GameNode* game, f32 duration, u32 rulesMode, i8 cueIndex)
    : EffectNode(ContextOf(nullptr, nullptr), 0, 0),
      m_Piece(CreatePiece(&AssetFactory::CreateMiniTutorialGuyPiece)),
      m_Duration(duration >= 0 && duration < kShortestDuration ? kShortestDuration : duration),
      m_AirHorn(rulesMode == kAirHornRulesMode ? kAirHornDelay : 0),
      m_MusicId(game ? game->GetMusicId() : -1) {
  if (g_AudioNode) g_AudioNode->StopMusic();
  if (m_Piece) {
    m_Piece->ShowRules(rulesMode);
    const GameSetup* setup = game ? game->GetSetup() : nullptr;
    m_Piece->SetGemStrawberryFrame(setup && setup->m_GameType == kGameTypeCommunity);
  }
  // The destructor must remove the node from these same two lists, or they would keep a pointer to
  // a deleted node.
  if (UpdateList) UpdateList->Insert(this, kUpdatePriority);
  if (RenderList) RenderList->Insert(this, kRenderPriority);
  PlaySfxIfEnabled(kSfxOrchestra);
  // The longest name, "levelopen_challenge_08", has 22 characters and fits with its terminator.
  char cue[32];
  if (CueName(cueIndex, cue, sizeof(cue))) PlayNamedQuip(cue, 2);
}

MiniTutorialGuyNode::~MiniTutorialGuyNode() {
  delete m_Piece;
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
}

bool MiniTutorialGuyNode::IsListed() const { return UpdateList && UpdateList->Contains(this); }

int MiniTutorialGuyNode::Update(f32 dt) {
  if (m_Piece) m_Piece->Update(dt);
  // Counts steps, not seconds. The horn sounds on the step that reaches 0, and the test for 0 then
  // keeps it from sounding again.
  if (m_AirHorn != 0 && --m_AirHorn == 0) PlaySfxIfEnabled(kSfxAirHorn);
  m_Elapsed += dt;
  if (m_Elapsed >= m_Duration) {
    // The popup may outlive the game it opened: it keeps no pointer to it, only its music.
    if (g_GameExists && m_MusicId >= 0) PlayMusic(m_MusicId);
    Finish();
  }
  return 0;
}

int MiniTutorialGuyNode::Render(int pass, f32 value) {
  (void)pass, (void)value;
  if (!m_Piece || !g_ScreenCamera) return 0;
  m_Piece->DrawAt(0, 0, g_ScreenCamera, false, kRulesDepth, kWhite, 0, 0);
  return 0;
}

// ---- TriggerBlockFXNode ----

bool TriggerBlockFXNode::IsTriggerBlock(u32 block) {
  return block == 198 || block == 199 || block == 228 || block == 229;
}

void TriggerBlockFXNode::TickSoundCooldowns() {
  // Stops at 0, the value that lets a sound play; going lower would wrap the unsigned counter.
  if (g_TriggerAppearCooldown) --g_TriggerAppearCooldown;
  if (g_TriggerDisappearCooldown) --g_TriggerDisappearCooldown;
}

TriggerBlockFXNode::TriggerBlockFXNode(const ObjectContext& context, f32 x, f32 y, bool disappearing)
    : EffectNode(context, x, y), m_Flash(CreatePiece(&AssetFactory::CreateTriggerBlockFXPiece)) {
  if (m_Flash) {
    if (disappearing)
      m_Flash->SetMainFrameTo0();
    else
      m_Flash->SetMainFrameTo1();
  }
  // The two kinds are counted apart. If ten blocks vanish together, the first plays its sound and
  // sets 16, and the other nine find the counter running and stay silent.
  u32& cooldown = disappearing ? g_TriggerDisappearCooldown : g_TriggerAppearCooldown;
  if (cooldown == 0) {
    PlaySfxIfEnabled(disappearing ? kSfxTriggerDisappear : kSfxTriggerAppear);
    cooldown = kSoundCooldown;
  }
  Join();
}

TriggerBlockFXNode::~TriggerBlockFXNode() {
  delete m_Flash;
  delete m_Ghost;
}

// Truncation picks the cell: (5.5, 3.5) reads column 5, row 3. Without a map the answer is 0,
// which is no trigger block.
u32 TriggerBlockFXNode::CellBlock() const { return m_Context.map ? m_Context.map->GetBlock(i32(m_X), i32(m_Y)) : 0; }

// The flash plays out first, then the outline repeats. The cell is checked again only when an
// outline pass ends, so a block that returns midway lets that pass finish.
int TriggerBlockFXNode::Update(f32 dt) {
  if (g_GameFrozen) return 0;
  if (m_Flash) {
    if (!m_Flash->IsDone()) {
      m_Flash->Update(dt);
      return 0;
    }
    delete m_Flash;
    // The null pointer marks the end of the flash phase for Update and Render, and keeps the
    // destructor from deleting the piece twice.
    m_Flash = nullptr;
    // Over a cell that already holds its block again, no outline is needed: the next step ends it.
    if (!IsTriggerBlock(CellBlock())) m_Ghost = CreatePiece(&AssetFactory::CreateGhostBlockFXPiece);
    return 0;
  }
  if (m_Ghost) {
    if (!m_Ghost->IsOnceThereDone()) {
      m_Ghost->Update(dt);
    } else if (IsTriggerBlock(CellBlock())) {
      Finish();
    } else {
      m_Ghost->SetOnceThereFrameTo0();
    }
    return 0;
  }
  Finish();
  return 0;
}

int TriggerBlockFXNode::Render(int pass, f32 value) {
  (void)value;
  f32 wx = 0, wy = 0;
  if (pass != 0 || !ToWorld(m_X, m_Y, &wx, &wy) || !InView(wx, wy)) return 0;
  if (m_Flash)
    m_Flash->DrawAt(wx, wy, View(), false, fxdepth::kFront, kWhite, 0, 0);
  else if (m_Ghost)
    m_Ghost->DrawAt(wx, wy, View(), false, fxdepth::kFront, kWhite, 0, 0);
  return 0;
}
