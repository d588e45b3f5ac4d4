#include "Nodes/GameNodes/SessionNode.h"

#include <cstdio>

#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/StringTable.h"
#include "Core/StringUtil.h"
#include "Nodes/GameNodes/GameSetup.h"

u8 g_ClosingCinematicPlayed = 0;

namespace {
// The words of the other slots' names (string table A).
constexpr u32 kPrisonerText = 58;
constexpr u32 kBadGuyText = 59;
}  // namespace

std::u16string SlotDisplayName(u32 slot) {
  const u32 primary = g_PlatformDashboard ? g_PlatformDashboard->GetPrimaryPlayer() : 0;
  std::u16string out;
  if (slot == primary) {
    out = Utf8ToUtf16(PlatformServices::GetPersonaName());
  } else {
    const u32 word = slot >= 4 ? kBadGuyText : kPrisonerText;
    const char16_t* text = g_StringTableA ? g_StringTableA->GetString(word) : nullptr;
    out = text ? text : u"";
    char number[16];
    std::snprintf(number, sizeof number, " %u", slot >= 4 ? slot - 3 : slot + 1);
    for (const char* p = number; *p; ++p) out.push_back(char16_t(*p));
  }
  if (out.size() > 32) out.resize(out[31] >= 0xD800 && out[31] <= 0xDBFF ? 31 : 32);  // never half a pair
  return out;
}

SessionNode::SessionNode(GameSetup* setup) : m_GameSetup(setup) { g_ClosingCinematicPlayed = 0; }

SessionNode::~SessionNode() {
  delete m_GameSetup;
  m_GameSetup = nullptr;
}
