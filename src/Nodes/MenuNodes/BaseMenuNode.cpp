/*
 * Carries out the input and sound helpers that the menus share. The presets tie raw controls to
 * menu actions through g_InputMgr, and the query helpers then ask that manager what happened. Each
 * global is tested for null before use, so without it nothing is bound or played and the queries
 * answer false. PadUnplugWatch works apart from the bindings, comparing the controller types of
 * two successive looks.
 */
#include "Nodes/MenuNodes/BaseMenuNode.h"

#include "Core/InputMgr.h"
#include "Core/Log.h"
#include "Core/Memory.h"
#include "Core/Platform/PlatformInputMgr.h"
#include "Core/Platform/Services/PlatformDashboard.h"
#include "Nodes/AudioNode.h"
#include "Nodes/MenuNodes/ErrorMenuNode.h"

ErrorMenuNode* g_ErrorMenuNode = nullptr;

namespace {
void Bind(i32 controller, u32 raw, u32 action, f32 scale) {
  // A binding that cannot be added is logged and skipped, so the rest of the preset is still
  // bound.
  if (g_InputMgr && g_InputMgr->AddManipulator(controller, raw, action, scale) != 0)
    LogError("No memory to bind input %u to action %u\n", raw, action);
}
void Unbind(i32 controller, u32 raw, u32 action, f32 scale) {
  if (g_InputMgr) g_InputMgr->ClearManipulator(controller, raw, action, scale);
}

// The direction bindings in binding order; each direction's threshold is set right after the
// direction's last binding.
struct DirectionBinding {
  u32 raw;
  u32 action;
  f32 scale;
};
// Entries for one action must stay next to each other, because BindDirections finds an action's
// last binding by looking at the following entry.
constexpr DirectionBinding kDirections[] = {
    {kRawDpadDown, kMenuDown, 1.0f},    {kRawLeftStickDown, kMenuDown, -1.0f},
    {kRawDpadUp, kMenuUp, 1.0f},        {kRawLeftStickUp, kMenuUp, 1.0f},
    {kRawDpadRight, kMenuRight, 1.0f},  {kRawLeftStickRight, kMenuRight, 1.0f},
    {kRawDpadLeft, kMenuLeft, 1.0f},    {kRawLeftStickLeft, kMenuLeft, -1.0f},
};
constexpr f32 kDirectionThreshold = 0.85f;
}  // namespace

void BaseMenuNode::BindButtons(i32 controller) {
  Bind(controller, kRawA, kMenuAccept, 1.0f);
  Bind(controller, kRawStart, kMenuAccept, 1.0f);
  Bind(controller, kRawB, kMenuBack, 1.0f);
  Bind(controller, kRawBack, kMenuBack, 1.0f);
  Bind(controller, kRawLeftShoulder, kMenuExtra, 1.0f);
}

// Mirrors BindButtons entry for entry; since references are counted, a control added to one list
// must be added to the other.
void BaseMenuNode::UnbindButtons(i32 controller) {
  Unbind(controller, kRawA, kMenuAccept, 1.0f);
  Unbind(controller, kRawStart, kMenuAccept, 1.0f);
  Unbind(controller, kRawB, kMenuBack, 1.0f);
  Unbind(controller, kRawBack, kMenuBack, 1.0f);
  Unbind(controller, kRawLeftShoulder, kMenuExtra, 1.0f);
}

void BaseMenuNode::BindDirections(i32 controller) {
  for (size_t i = 0; i < std::size(kDirections); ++i) {
    const DirectionBinding& d = kDirections[i];
    Bind(controller, d.raw, d.action, d.scale);
    // The end test comes first so that the last entry never reads past the table. For example, i =
    // 0 is followed by another kMenuDown and sets nothing, while i = 1 is followed by kMenuUp and
    // sets the threshold of kMenuDown.
    const bool lastOfAction = i + 1 == std::size(kDirections) || kDirections[i + 1].action != d.action;
    if (lastOfAction && g_InputMgr)
      g_InputMgr->SetActionThreshold(controller, d.action, kDirectionThreshold, kThresholdAtLeast);
  }
}

void BaseMenuNode::UnbindDirections(i32 controller) {
  // The thresholds stay as they are.
  for (const DirectionBinding& d : kDirections) Unbind(controller, d.raw, d.action, d.scale);
}

void BaseMenuNode::BindAccept(i32 controller) { Bind(controller, kRawStart, kMenuAccept, 1.0f); }

void BaseMenuNode::UnbindAccept(i32 controller) { Unbind(controller, kRawStart, kMenuAccept, 1.0f); }

bool BaseMenuNode::WasPressed(u32 action, i32 controller) {
  bool pressed = false;
  // A press counts only if the manager answered the query as well as reporting it.
  return g_InputMgr && g_InputMgr->WasActionPressed(action, controller, &pressed) == kQueryAnswered && pressed;
}

bool BaseMenuNode::WasMouseMoved() {
  f32 x = 0, y = 0;
  return g_InputMgr && g_InputMgr->GetMouseMove(&x, &y);
}

bool BaseMenuNode::IsMouseOver(const FloatRect& area) {
  return g_InputMgr && g_InputMgr->IsMouseOverRect(area);
}

bool BaseMenuNode::WasClickedIn(const FloatRect& area) {
  return g_InputMgr && g_InputMgr->WasLeftClickedInRect(area, false);
}

bool BaseMenuNode::WasLeftClicked() { return g_InputMgr && g_InputMgr->WasLeftClicked(false); }

bool BaseMenuNode::WasRightClicked() { return g_InputMgr && g_InputMgr->WasRightClicked(); }

bool BaseMenuNode::IsMessageOverlayActive() { return g_ErrorMenuNode && g_ErrorMenuNode->IsActive(); }

bool BaseMenuNode::IsPlatformOverlayActive() {
  return g_PlatformDashboard && g_PlatformDashboard->IsOverlayActive();
}

void BaseMenuNode::PlayUiSound(i32 sound) {
  if (g_AudioNode) g_AudioNode->PlaySfx(sound, 1.0f);
}

PadUnplugWatch::PadUnplugWatch() { Look(m_Types); }

void PadUnplugWatch::Look(u32 types[4]) const {
  // With no input manager every slot reads as empty. The callers' arrays hold four entries, so
  // kPhysicalControllers must not exceed 4.
  for (u32 slot = 0; slot < kPhysicalControllers; ++slot)
    types[slot] = g_InputMgr ? g_InputMgr->GetControllerType(slot) : kControllerNone;
}

u32 PadUnplugWatch::TakeUnplugged() {
  u32 now[4];
  Look(now);
  u32 unplugged = 0;
  for (u32 slot = 0; slot < kPhysicalControllers; ++slot) {
    const bool device = m_Types[slot] != kControllerNone && m_Types[slot] != kControllerKeyboard;
    // Any change of type counts, so a pad replaced by another kind of device is reported too. If
    // the pads in slots 0 and 3 go, the mask is 1 | 8 = 9.
    if (device && now[slot] != m_Types[slot]) unplugged |= 1u << slot;
    // Noting the new type for every slot keeps an unplugging from being reported twice and lets a
    // newly connected device be watched.
    m_Types[slot] = now[slot];
  }
  return unplugged;
}
