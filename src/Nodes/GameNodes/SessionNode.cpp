#include "Nodes/GameNodes/SessionNode.h"

#include <cstdio>

#include "Core/Platform/Services/PlatformDashboard.h"
#include "Core/Platform/Services/PlatformServices.h"
#include "Core/StringTable.h"
#include "Nodes/GameNodes/GameSetup.h"

u8 g_ClosingCinematicPlayed = 0;

namespace {
// The words of the other slots' names (string table A).
constexpr u32 kPrisonerText = 58;
constexpr u32 kBadGuyText = 59;

// The persona name is UTF-8: each character as written (UTF-16, pairs above U+FFFF); a malformed
// sequence shows one replacement character.
std::u16string NameToUtf16(const std::string& name) {
  std::u16string out;
  for (size_t i = 0; i < name.size();) {
    const u8 c = u8(name[i]);
    const u32 extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 4;
    u32 cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
    bool ok = extra < 4 && i + extra < name.size() + (extra ? 0 : 1);
    for (u32 k = 1; ok && k <= extra; ++k) {
      const u8 next = u8(name[i + k]);
      ok = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3Fu);
    }
    static constexpr u32 kLowest[4] = {0, 0x80, 0x800, 0x10000};
    if (ok && extra > 0) ok = cp >= kLowest[extra] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!ok) {
      out.push_back(u'\uFFFD');
      ++i;
      while (i < name.size() && (u8(name[i]) & 0xC0) == 0x80) ++i;  // the rest of the broken sequence
      continue;
    }
    if (cp >= 0x10000) {
      out.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
    i += extra + 1;
  }
  return out;
}
}  // namespace

std::u16string SlotDisplayName(u32 slot) {
  const u32 primary = g_PlatformDashboard ? g_PlatformDashboard->GetPrimaryPlayer() : 0;
  std::u16string out;
  if (slot == primary) {
    out = NameToUtf16(PlatformServices::GetPersonaName());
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
