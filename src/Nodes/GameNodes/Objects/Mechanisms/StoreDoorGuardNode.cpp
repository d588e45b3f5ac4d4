/*
 * Draws a figure beside a store door and, for the guard that has a greeting, runs its speech
 * bubble. Setup looks for the door block one column to the right to decide which side the guard is
 * on, and the sign of the record's text index then decides whether Update lets it speak. The owner
 * alternates between looking for a nearby player and holding the bubble open, using one timer for
 * both waits. Copies start the bubble's animations from changes of the speaking bit, and Render
 * writes the text once the bubble has finished appearing.
 */
#include "Nodes/GameNodes/Objects/Mechanisms/StoreDoorGuardNode.h"

#include <cstring>

#include "Core/Language.h"
#include "Core/ScreenFontMgr.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Player/LivePlayerNode.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/World/StorePieces.h"

namespace {
constexpr i32 kPriority = 6;
constexpr u32 kSendInterval = 6;
constexpr f32 kTextScale = 0.55f, kTextWidth = 0.22f;
constexpr u32 kGreetings[3][2] = {{453, 454}, {455, 456}, {457, 458}};
StoreDoorGuardPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateStoreDoorGuardPiece() : nullptr; }
}  // namespace

bool StoreDoorGuardNode::GreetingLines(i32 index, u32* line1, u32* line2) {
  if (index < 0 || u32(index) >= kTextCount) return false;
  *line1 = kGreetings[index][0];
  *line2 = kGreetings[index][1];
  return true;
}

StoreDoorGuardNode::StoreDoorGuardNode(const ObjectContext& context, f32 x, f32 y) {
  if (!m_Net.StartOwner(context, &m_Record, sizeof m_Record, kStoreDoorGuardNodeType)) return;
  m_Record.m_Column = u16(i32(x));
  m_Record.m_Row = u16(i32(y));
  // Setup reads the column and row from the record and asks who owns the node, so it has to come
  // after both are set.
  Setup();
  m_Net.Register(this, kPriority, kPriority);
}

StoreDoorGuardNode::StoreDoorGuardNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, &m_Record, sizeof m_Record, kStoreDoorGuardNodeType, record, size)) return;
  Setup();
  m_Net.Register(this, kPriority, kPriority);
}

void StoreDoorGuardNode::Setup() {
  const ObjectContext& ctx = m_Net.Context();
  m_X = m_Record.m_Column;
  // The figure's origin lies just above the bottom of its cell: row 7 gives y 7.98.
  m_Y = f32(m_Record.m_Row) + 0.98f;
  m_Piece = MakePiece();
  // A door block in the next column puts this guard on the door's left. Any other block, or no map
  // at all, makes it the right guard.
  const bool left = ctx.map && ctx.map->GetBlock(m_Record.m_Column + 1, m_Record.m_Row) == kDoorBlock;
  if (left) {
    m_Mirror = false;
    m_X += 0.3f;
    m_DepthBias = 5000.0f;
    if (m_Piece) m_Piece->SetGuardLoopFrame(true);
  } else {
    m_Mirror = true;
    m_X += 0.5f;
    m_DepthBias = 8000.0f;
    if (m_Piece) m_Piece->SetGuardLoopFrame(false);
    // Only the owner draws a text; a copy keeps the index from its record. The left guard's index
    // stays -1, which keeps it silent in Update.
    if (m_Net.IsOwner() && ctx.game) m_Record.m_Text = i8(ctx.game->RandInt(0, 2));
  }
}

StoreDoorGuardNode::~StoreDoorGuardNode() {
  m_Entry.Remove(m_Net.Context().map);
  m_Net.Release(this);
  delete m_Piece;
}

// Starts a greeting for the first player found within reach. If nobody is near, the timer is left
// running, so the search repeats on the next update.
void StoreDoorGuardNode::LookForPlayer() {
  const ObjectContext& ctx = m_Net.Context();
  // A guard without its picture shows no bubble, so it does not speak at all.
  if (!m_Piece) return;
  u32 cursor = 0;
  LivePlayerNode* player = nullptr;
  while (mechanism::NextHittablePlayer(ctx, &cursor, &player)) {
    f32 px = 0, py = 0;
    player->GetPosition(&px, &py);
    // Both limits are exclusive. A guard at x 5.5 notices players between 4 and 7, and the narrow
    // 0.4 vertical reach limits it to players at nearly its own height.
    if (!(px > m_X - kReachX && px < m_X + kReachX && py > m_Y - kReachY && py < m_Y + kReachY)) continue;
    if (m_Piece) m_Piece->StartSpeechAppear();
    // The text is drawn anew for each greeting, so the one chosen in Setup mainly marks this guard
    // as one that speaks.
    m_Record.m_Text = i8(ctx.game->RandInt(0, 2));
    m_Record.m_Speaking |= 1;
    m_Timer = 0;
    MarkChanged();
    return;
  }
}

int StoreDoorGuardNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  if (!g_GameFrozen) {
    if (m_Net.IsOwner()) {
      if (m_Record.m_Text >= 0) {
        m_Timer += dt;
        if (!IsSpeaking()) {
          // The timer starts at the full 10 seconds, so the first player can be greeted as soon as
          // any time has passed.
          if (m_Timer > kGreetAgain) LookForPlayer();
        } else if (m_Timer > kSpeakTime) {
          if (m_Piece) m_Piece->StartSpeechDisappear();
          m_Record.m_Speaking &= u8(~1u);
          MarkChanged();
          // The wait for the next greeting is counted from the end of this one.
          m_Timer = 0;
        }
      }
      m_Net.SendIfDue(this, kSendInterval);
    }
    if (m_Piece) m_Piece->Update(dt);
  }
  if (ctx.map) m_Entry.Put(ctx.map, this, i32(m_X), i32(m_Y), ctx.map->GetDepthAt(m_X, m_Y));
  return 0;
}

void StoreDoorGuardNode::ProcessMsg(const u8* data, u32 size) {
  if (!m_Net.Accept(data, size)) return;
  StoreDoorGuardRecord r;
  std::memcpy(&r, data, sizeof r);
  // The old speaking bit must be compared before the record is replaced. A repeated record with
  // the same bit does not restart the bubble's animation.
  const bool speaking = (r.m_Speaking & 1) != 0;
  if (speaking && !IsSpeaking() && m_Piece) m_Piece->StartSpeechAppear();
  if (!speaking && IsSpeaking() && m_Piece) m_Piece->StartSpeechDisappear();
  m_Record = r;
}

int StoreDoorGuardNode::Render(int pass, f32 value) {
  if (pass != 2) return 1;
  const ObjectContext& ctx = m_Net.Context();
  if (!m_Piece || !ctx.map || !ctx.camera) return 0;
  const f32 x = ctx.map->MapToWorldX(m_X), y = ctx.map->MapToWorldY(m_Y);
  if (!ctx.camera->IsBoxInView(x, y, 0.1f, 0.1f)) return 0;
  m_Piece->DrawAt(x, y, ctx.camera, m_Mirror, m_DepthBias + value, 0xFFFFFFFFu, 0, 0);
  u32 first = 0, second = 0;
  // The text waits until the bubble is fully open. The index may come from a received record, so
  // one outside the table draws no text.
  if (!IsSpeaking() || !m_Piece->IsSpeechAppearDone() || !GreetingLines(m_Record.m_Text, &first, &second)) return 0;
  if (!g_StringTableA || !g_ScreenFontMgr) return 0;
  const char16_t* line1 = g_StringTableA->GetString(first);
  const char16_t* line2 = g_StringTableA->GetString(second);
  const u32 language = LanguageIndex < kLanguageCount ? LanguageIndex : 0;
  const f32 s0 = kTextScale * LanguageWidthScale[language];
  // The second fit starts from the first one's result, so both lines end up sharing one scale.
  const f32 s1 = g_ScreenFontMgr->GetFitScale(0, line1, s0, kTextWidth, false);
  const f32 s = g_ScreenFontMgr->GetFitScale(0, line2, s1, kTextWidth, false);
  // The height shrinks in the same ratio as the width. If fitting takes the width scale from 0.55
  // to 0.44, the height uses 0.8 of its normal scale.
  const f32 sy = s / s0 * kTextScale * LanguageHeightScale[language];
  const f32 depth = m_DepthBias + value - 1000.0f;
  const Matrix* view = ctx.camera->GetViewTransform();
  g_ScreenFontMgr->DrawFontText(ctx.map->MapToWorldX(m_X + 0.15f), ctx.map->MapToWorldY(m_Y - 2.75f), s, sy, 0,
                                0xFFFFFFFFu, line1, 2, depth, view);
  g_ScreenFontMgr->DrawFontText(ctx.map->MapToWorldX(m_X + 0.15f), ctx.map->MapToWorldY(m_Y - 2.25f), s, sy, 0,
                                0xFFFFFFFFu, line2, 2, depth, view);
  return 0;
}

int StoreDoorGuardNode::OnEvent(int id, u64 param) {
  (void)param;
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) delete this;
  return 0;
}

u32 StoreDoorGuardNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  (void)mapUnits;
  *x0 = *x1 = m_X;
  *y0 = *y1 = m_Y;
  return 0;
}
