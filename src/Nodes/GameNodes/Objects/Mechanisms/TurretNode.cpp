/*
 * Runs a fixed turret whose animation clip is also its firing clock. On the owner, Update advances
 * the clip and hands its frame to ShotStep, which calls Fire at the two shot frames. Fire creates
 * the bullet, plays the sound and marks the record, and that mark stays until the next network
 * frame sends it. Copies run the same clip by themselves, and ProcessMsg corrects their frame and
 * plays the shot's sound.
 */
#include "Nodes/GameNodes/Objects/Mechanisms/TurretNode.h"

#include <cstring>

#include "Core/Memory.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/GameNodes/Objects/Mechanisms/BulletNode.h"
#include "Nodes/GameNodes/Objects/Weapons/ProjectileCommon.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Objects/TurretPieces.h"

namespace {
constexpr i32 kPriority = 6;
TurretPiece* MakePiece() { return g_AssetFactory ? g_AssetFactory->CreateTurretPiece() : nullptr; }
}  // namespace

TurretNode::TurretNode(const ObjectContext& context, f32 x, f32 y) {
  if (!m_Net.StartOwner(context, &m_Record, sizeof m_Record, kTurretNodeType)) return;
  // Makes the first network frame send a record even though no shot has been fired yet.
  m_ForceSend = true;
  m_Record.m_Column = u8(i32(x));
  m_Record.m_Row = u8(i32(y));
  m_Piece = MakePiece();
  // Turrets of one level start at random phases, so they do not fire in step.
  const u32 frame = context.game->Rand() % kLoopFrames;
  // The start frame is 0 to 101, inside the loop of 102 frames. It also fits the seven frame bits
  // of the record.
  if (m_Piece) m_Piece->SetMainFrame(frame);
  m_Net.Register(this, kPriority, kPriority);
}

TurretNode::TurretNode(const ObjectContext& context, const u8* record, u32 size) {
  if (!m_Net.StartCopy(context, &m_Record, sizeof m_Record, kTurretNodeType, record, size)) return;
  m_Piece = MakePiece();
  if (m_Piece) m_Piece->SetMainFrame(m_Record.m_Frame & 0x7F);
  m_Net.Register(this, kPriority, kPriority);
}

TurretNode::~TurretNode() {
  m_Entry.Remove(m_Net.Context().map);
  m_Net.Release(this);
  delete m_Piece;
}

void TurretNode::ShotStep(u32 frame) {
  // Stores the new frame but keeps the fired bit, which may still be waiting for a network frame.
  m_Record.m_Frame = u8((m_Record.m_Frame & kFired) | (frame & 0x7F));
  if (frame == kLeftShotFrame && !m_Latch) Fire(true);
  else if (frame == kRightShotFrame && !m_Latch) Fire(false);
  else m_Latch = false;
}

void TurretNode::Fire(bool toLeft) {
  const ObjectContext& ctx = m_Net.Context();
  const f32 column = m_Record.m_Column, row = m_Record.m_Row;
  PushMemTag(MemTag::BulletNode);
  auto* bullet = new BulletNode(ctx);
  PopMemTag();
  // A bullet that could not register is deleted at once. The shot still counts: the record is
  // marked and the sound plays.
  if (bullet && !bullet->IsRegistered()) {
    delete bullet;
    bullet = nullptr;
  }
  if (bullet) {
    if (toLeft) {
      // Bullets start 0.2 cells outside the turret's own cell. For column 5 that is x 4.8 on the
      // left and 6.2 on the right.
      bullet->SetPosition(column - 0.2f, row + 0.2f);
      bullet->SetVelocity(-1.0f, -0.2f, 0.05f);
    } else {
      bullet->SetPosition(column + 1.2f, row + 0.2f);
      bullet->SetVelocity(1.0f, -0.2f, 0.05f);
    }
  }
  m_Record.m_Frame |= kFired;
  m_Latch = true;
  projectile::PlaySound(ctx, column, row, kSoundShot);
}

int TurretNode::Update(f32 dt) {
  const ObjectContext& ctx = m_Net.Context();
  if (m_Net.IsOwner()) {
    if (!g_GameFrozen) {
      if (m_Piece) m_Piece->Update(dt);
      // Without a piece the frame stays 0, which is no shot frame, so the turret does not fire.
      ShotStep(m_Piece ? m_Piece->GetMainFrame() : 0);
    }
    // This stands outside the frozen check, so a waiting record still goes out while the game is
    // frozen. Shots fired between two network frames share one record.
    if (((m_Record.m_Frame & kFired) || m_ForceSend) && g_NetSendFrame) {
      m_Net.Send();
      // Cleared after the send, so that the outgoing record still carries the bit.
      m_Record.m_Frame &= u8(~kFired);
      m_ForceSend = false;
    }
  } else if (!g_GameFrozen && m_Piece) {
    m_Piece->Update(dt);
  }
  if (ctx.map)
    m_Entry.Put(ctx.map, this, m_Record.m_Column, m_Record.m_Row, ctx.map->GetDepthAt(m_Record.m_Column, m_Record.m_Row));
  return 0;
}

void TurretNode::ProcessMsg(const u8* data, u32 size) {
  if (!m_Net.Accept(data, size)) return;
  std::memcpy(&m_Record, data, sizeof m_Record);
  // The bit stands for a shot since the owner's last send, so an accepted record with it set plays
  // the sound once here.
  if (m_Record.m_Frame & kFired) projectile::PlaySound(m_Net.Context(), m_Record.m_Column, m_Record.m_Row, kSoundShot);
  if (m_Piece) m_Piece->SetMainFrame(m_Record.m_Frame & 0x7F);
}

int TurretNode::Render(int pass, f32 value) {
  if (pass != 2) return 1;
  const ObjectContext& ctx = m_Net.Context();
  if (!m_Piece || !ctx.map || !ctx.camera) return 0;
  const f32 x = ctx.map->MapToWorldX(m_Record.m_Column), y = ctx.map->MapToWorldY(m_Record.m_Row);
  if (!ctx.camera->IsBoxInView(x, y, 1.0f, 1.0f)) return 0;
  m_Piece->DrawAt(x, y, ctx.camera, false, value, ctx.map->GetTintValue(), 0, 0);
  return 0;
}

int TurretNode::OnEvent(int id, u64 param) {
  (void)param;
  if (id == EV_LEVEL_CLEAR || id == EV_DELETE) delete this;
  return 0;
}

u32 TurretNode::GetBounds(f32* x0, f32* x1, f32* y0, f32* y1, bool mapUnits) {
  const f32 c = m_Record.m_Column, r = m_Record.m_Row;
  projectile::BoxToUnits(m_Net.Context(), c, c + 1, r, r + 1, mapUnits, x0, x1, y0, y1);
  return 0;
}
