/*
 * Passes curtain commands and queries on to the CurtainsPiece that the asset factory holds, and
 * steps and draws that same piece from a node in the global frame lists. The static entry points
 * need no node: each looks the piece up afresh on every call, so no pointer to it is kept here.
 * The node's Update is what advances the clips they start, so CreateCurtainMgrNode belongs before
 * any wait on IsClosed or IsOpen.
 */
#include "Nodes/GameNodes/CurtainMgrNode.h"

#include "Core/Memory.h"
#include "Nodes/GameNodes/GameCameraNode.h"
#include "Nodes/PriorityList.h"
#include "Pieces/AssetFactory.h"
#include "Pieces/Effects/CurtainsPiece.h"
#include "Pieces/FlashObject.h"

CurtainMgrNode* g_CurtainMgrNode = nullptr;

namespace {
constexpr u32 kOpaqueWhite = 0xFFFFFFFF;

// The shared piece when it has an animation to move; null otherwise.
CurtainsPiece* LiveCurtains() {
  CurtainsPiece* curtains = CurtainMgrNode::Curtains();
  return curtains && curtains->GetAnim() ? curtains : nullptr;
}
}  // namespace

CurtainMgrNode::CurtainMgrNode(PlatformRenderer* renderer) : m_Renderer(renderer) {}

CurtainMgrNode::~CurtainMgrNode() {
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  // Cleared only when it names this node, so deleting another instance leaves the registered one
  // reachable.
  if (g_CurtainMgrNode == this) g_CurtainMgrNode = nullptr;
}

CurtainsPiece* CurtainMgrNode::Curtains() { return g_AssetFactory ? g_AssetFactory->GetCurtainsPiece() : nullptr; }

int CurtainMgrNode::Update(f32 dt) {
  // Uses Curtains rather than LiveCurtains, so a piece without an animation still gets its Update
  // and DrawAt calls.
  if (CurtainsPiece* curtains = Curtains()) curtains->Update(dt);
  return 0;
}

int CurtainMgrNode::Render(int pass, f32 value) {
  CurtainsPiece* curtains = Curtains();
  if (curtains && g_ScreenCamera) curtains->DrawAt(0, 0, g_ScreenCamera, false, kDepth, kOpaqueWhite, 0, 0);
  return 0;
}

u32 CurtainMgrNode::GetState() {
  CurtainsPiece* curtains = LiveCurtains();
  // 0 is also a real state, the one Open reaches from 1, so a caller cannot tell it from a missing
  // piece.
  return curtains ? curtains->GetState() : 0;
}

void CurtainMgrNode::Open() {
  if (CurtainsPiece* curtains = LiveCurtains()) curtains->Open();
}

void CurtainMgrNode::Close() {
  if (CurtainsPiece* curtains = LiveCurtains()) curtains->Close();
}

void CurtainMgrNode::CloseFast() {
  if (CurtainsPiece* curtains = LiveCurtains()) curtains->CloseFast();
}

void CurtainMgrNode::CloseAlt() {
  CurtainsPiece* curtains = LiveCurtains();
  if (!curtains) return;
  CurtainsPiece::PlaySound(kCloseAltSound);
  curtains->Close2();
}

void CurtainMgrNode::FadeToWhite() {
  if (CurtainsPiece* curtains = LiveCurtains()) curtains->FadeToWhite();
}

void CurtainMgrNode::FadeToBlack() {
  if (CurtainsPiece* curtains = LiveCurtains()) curtains->FadeToBlack();
}

void CurtainMgrNode::ShowBlack() {
  if (CurtainsPiece* curtains = LiveCurtains()) curtains->ShowBlackCurtain();
}

void CurtainMgrNode::ShowSecret() {
  if (CurtainsPiece* curtains = LiveCurtains()) curtains->ShowSecret();
}

// Without a live piece IsClosing, IsClosed and IsOpen all answer false, so a false IsOpen does not
// prove that the curtains are closed.
bool CurtainMgrNode::IsClosing() {
  CurtainsPiece* curtains = LiveCurtains();
  return curtains && curtains->IsCovering();
}

bool CurtainMgrNode::IsClosed() {
  CurtainsPiece* curtains = LiveCurtains();
  return curtains && curtains->IsCloseDone();
}

bool CurtainMgrNode::IsOpen() {
  CurtainsPiece* curtains = LiveCurtains();
  return curtains && curtains->IsOpenDone();
}

bool CreateCurtainMgrNode(PlatformRenderer* renderer) {
  if (g_CurtainMgrNode) return true;
  PushMemTag(MemTag::CurtainMgrNode);
  CurtainMgrNode* node = new CurtainMgrNode(renderer);
  // Popped before the null check so that a failed allocation leaves the tag stack balanced too.
  PopMemTag();
  if (!node) return false;
  g_CurtainMgrNode = node;
  if (UpdateList) UpdateList->Insert(node, CurtainMgrNode::kUpdatePriority);
  if (RenderList) RenderList->Insert(node, CurtainMgrNode::kRenderPriority);
  return true;
}
