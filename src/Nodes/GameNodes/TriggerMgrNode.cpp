#include "Nodes/GameNodes/TriggerMgrNode.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Core/Log.h"
#include "Core/Memory.h"
#include "Nodes/GameNodes/Game/GameNode.h"
#include "Nodes/PriorityList.h"

TriggerMgrNode* g_TriggerMgrNode = nullptr;

namespace {

// Keywords by trigger type; index 0 unused.
const char* const kTriggerKeywords[] = {
    nullptr,
    "TimedSFX",
    "TriggeredSFX",
    "TriggeredSFXGroup",
    "TimedForegroundAnim",
    "TriggeredForegroundAnim",
    "TimedBackgroundAnim",
    "TriggeredBackgroundAnim",
    "TimedGameSignal",
    "TriggeredGameSignal",
    "TimedBlock",
    "TriggerNoAction",
    "LevelTimeLimit",
};
constexpr u32 kTriggerKeywordCount = sizeof(kTriggerKeywords) / sizeof(kTriggerKeywords[0]);

const char* const kGroupKeywords[kSfxGroupCount] = {
    nullptr,         "StartSFXGroup", "DuringSFXGroup", "EndSFXGroup",    "SpikesSFXGroup", "MiscSFXGroup",
    "WaterSFXGroup", "ToastSFXGroup", "ZapSFXGroup",    "CannonSFXGroup", "BladesSFXGroup", "CatsSFXGroup",
};

// A group's quips are its prefix and a two-digit number from 01; one quip of the "during" group was
// recorded under a name of its own.
struct GroupQuips {
  const char* prefix;
  u32 count;
  u32 oddIndex;  // 0-based; count when none
  const char* oddName;
};
const GroupQuips kGroupQuips[kSfxGroupCount] = {
    {nullptr, 0, 0, nullptr},
    {"quipTRIG_START_", 16, 16, nullptr},
    {"quipTRIG_DURING_", 11, 5, "quipTRIG_DURINGT_06"},
    {"quipTRIG_END_", 20, 20, nullptr},
    {"quipTRIG_SPIKES_", 3, 3, nullptr},
    {"quipTRIG_MISC_", 9, 9, nullptr},
    {"quipTRIG_WATER_", 4, 4, nullptr},
    {"quipTRIG_TOAST_", 3, 3, nullptr},
    {"quipTRIG_ZAP_", 3, 3, nullptr},
    {"quipTRIG_CANNON_", 2, 2, nullptr},
    {"quipTRIG_BLADES_", 2, 2, nullptr},
    {"quipTRIG_CATS_", 5, 5, nullptr},
};

// Blank, tab, carriage return, line feed and the zero bytes the parser leaves behind names.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0; }

bool IsTimed(u32 type) {
  return type == kTriggerTimedSFX || type == kTriggerTimedForegroundAnim || type == kTriggerTimedBackgroundAnim ||
         type == kTriggerTimedGameSignal || type == kTriggerTimedBlock;
}
bool IsTriggered(u32 type) {
  return type == kTriggerTriggeredSFX || type == kTriggerTriggeredSFXGroup || type == kTriggerTriggeredForegroundAnim ||
         type == kTriggerTriggeredBackgroundAnim || type == kTriggerTriggeredGameSignal || type == kTriggerNoAction;
}
bool HasNameOperand(u32 type) {
  return type == kTriggerTimedSFX || type == kTriggerTriggeredSFX || type == kTriggerTimedForegroundAnim ||
         type == kTriggerTriggeredForegroundAnim || type == kTriggerTimedBackgroundAnim ||
         type == kTriggerTriggeredBackgroundAnim;
}

// "Level1" .. "Level15" -> 0..14; -1 for every other token ("Level01", "Level16" among them).
i32 SectionOfKeyword(const char* token) {
  if (std::strncmp(token, "Level", 5) != 0) return -1;
  char name[16];
  for (u32 section = 0; section < TriggerMgrNode::kSectionCount; ++section) {
    std::snprintf(name, sizeof name, "Level%u", section + 1);
    if (std::strcmp(token, name) == 0) return i32(section);
  }
  return -1;
}

u32 TriggerTypeOfKeyword(const char* token) {
  for (u32 type = 1; type < kTriggerKeywordCount; ++type)
    if (std::strcmp(token, kTriggerKeywords[type]) == 0) return type;
  return kTriggerNone;
}

u32 GroupOfKeyword(const char* token) {
  for (u32 group = 1; group < kSfxGroupCount; ++group)
    if (std::strcmp(token, kGroupKeywords[group]) == 0) return group;
  return kSfxGroupNone;
}

// Records before the first section keyword are kept in a slot of their own that no section uses.
constexpr u32 kNoSection = TriggerMgrNode::kSectionCount;

}  // namespace

// Per section (and the slot of records outside every section): how many records the first pass
// found, and in the second pass where the next one goes.
struct TriggerMgrNode::PassCounts {
  u32 perSection[kSectionCount + 1] = {};
  u32 placed[kSectionCount + 1] = {};
  u32 offset[kSectionCount + 1] = {};
  u32 total = 0;
};

TriggerMgrNode::TriggerMgrNode() = default;

TriggerMgrNode::~TriggerMgrNode() {
  FreeScript();
  if (UpdateList) UpdateList->Remove(this);
  if (RenderList) RenderList->Remove(this);
  if (g_TriggerMgrNode == this) g_TriggerMgrNode = nullptr;
}

void TriggerMgrNode::FreeScript() {
  MemFree(m_Records);
  m_Records = nullptr;
  MemFree(m_Script);
  m_Script = nullptr;
  m_ScriptLength = 0;
  m_Cursor = m_End = nullptr;
  m_RecordCount = 0;
  for (Section& section : m_Sections) section = Section();
  m_Clock = 0;
  m_NextIndex = 0;
}

void TriggerMgrNode::LoadScript(const char* text) { LoadScript(text, text ? u32(std::strlen(text)) : 0); }

void TriggerMgrNode::LoadScript(const char* text, u32 size) {
  FreeScript();
  if (!text) return;
  const void* zero = std::memchr(text, 0, size);
  const u32 length = zero ? u32(static_cast<const char*>(zero) - text) : size;
  if (length == ~u32(0)) return;  // no room for the terminating zero

  m_Script = static_cast<char*>(MemAlloc(length + 1));
  if (!m_Script) {
    LogError("TriggerMgrNode: no memory for a script of %u bytes\n", length);
    return;
  }
  std::memcpy(m_Script, text, length);
  m_Script[length] = 0;
  m_ScriptLength = length;

  PassCounts counts;
  ParsePass(&counts, false);
  if (counts.total == 0) return;

  const u64 bytes = u64(counts.total) * sizeof(TriggerRecord);
  m_Records = bytes <= 0xFFFFFFFFull ? static_cast<TriggerRecord*>(MemAlloc(u32(bytes))) : nullptr;
  if (!m_Records) {
    LogError("TriggerMgrNode: no memory for %u trigger records\n", counts.total);
    FreeScript();
    return;
  }
  for (u32 i = 0; i < counts.total; ++i) new (&m_Records[i]) TriggerRecord();
  // Each section's records lie together in text order, even when its keyword stands more than once.
  u32 offset = 0;
  for (u32 slot = 0; slot <= kSectionCount; ++slot) {
    counts.offset[slot] = offset;
    offset += counts.perSection[slot];
  }
  ParsePass(&counts, true);
  for (u32 section = 0; section < kSectionCount; ++section) {
    m_Sections[section].count = counts.placed[section];
    m_Sections[section].first = counts.placed[section] ? &m_Records[counts.offset[section]] : nullptr;
  }
  m_RecordCount = counts.total;
}

void TriggerMgrNode::ParsePass(PassCounts* counts, bool fill) {
  m_Cursor = m_Script;
  m_End = m_Script + m_ScriptLength;
  u32 slot = kNoSection;
  while (ReadToken() != 0) {
    const i32 section = SectionOfKeyword(m_Token);
    if (section >= 0) {
      slot = u32(section);
      continue;
    }
    const u32 type = TriggerTypeOfKeyword(m_Token);
    if (type == kTriggerNone) {
      if (!fill) LogError("Didn't recognize trigger type %s\n", m_Token);
      continue;
    }
    if (type == kTriggerLevelTimeLimit) {
      const u32 seconds = ReadNumber();
      if (fill && slot != kNoSection) {
        m_Sections[slot].hasTimeLimit = 1;
        m_Sections[slot].timeLimit = seconds;
      }
      continue;
    }

    TriggerRecord record;
    record.type = type;
    record.delay = ReadNumber();
    if (HasNameOperand(type)) {
      record.name = ReadName(fill);
    } else if (type == kTriggerTriggeredSFXGroup) {
      ReadToken();
      record.value = GroupOfKeyword(m_Token);
    } else if (type == kTriggerTimedGameSignal || type == kTriggerTriggeredGameSignal) {
      record.value = ReadNumber();
    } else if (type == kTriggerTimedBlock) {
      const u32 column = ReadNumber();
      const u32 row = ReadNumber();
      // Cells are far below 65535; a larger number stays out of every map instead of wrapping into it.
      record.column = u16(column < 0xFFFF ? column : 0xFFFF);
      record.row = u16(row < 0xFFFF ? row : 0xFFFF);
    }

    if (!fill) {
      ++counts->perSection[slot];
      ++counts->total;
    } else if (counts->placed[slot] < counts->perSection[slot]) {
      // The two passes read the same bytes the same way, so the counts agree; the test keeps the
      // array safe whatever happens.
      m_Records[counts->offset[slot] + counts->placed[slot]++] = record;
    }
  }
}

u32 TriggerMgrNode::ReadToken() {
  while (m_Cursor < m_End && IsSeparator(*m_Cursor)) ++m_Cursor;
  u32 length = 0;
  while (m_Cursor < m_End && !IsSeparator(*m_Cursor) && length < kTokenSize - 1) m_Token[length++] = *m_Cursor++;
  m_Token[length] = 0;
  return length;
}

const char* TriggerMgrNode::ReadName(bool terminate) {
  while (m_Cursor < m_End && IsSeparator(*m_Cursor)) ++m_Cursor;
  const char* start = m_Cursor;
  while (m_Cursor < m_End && !IsSeparator(*m_Cursor)) ++m_Cursor;
  // The byte after the name is a separator (now a zero) or the copy's own terminating zero.
  if (terminate && m_Cursor < m_End) *m_Cursor = 0;
  return start;
}

u32 TriggerMgrNode::ReadNumber() {
  ReadToken();
  u64 value = 0;
  for (const char* c = m_Token; *c >= '0' && *c <= '9'; ++c) {
    value = value * 10 + u64(*c - '0');
    if (value > 0xFFFFFFFFull) return 0xFFFFFFFF;  // a delay that long never comes
  }
  return u32(value);
}

void TriggerMgrNode::SetSection(i32 section) {
  m_Section = section >= 0 && section < i32(kSectionCount) ? section : -1;
  m_Clock = 0;
  m_NextIndex = 0;
}

const TriggerRecord* TriggerMgrNode::NextRecord() const {
  if (m_Section < 0 || !m_Records) return nullptr;
  const Section& section = m_Sections[m_Section];
  return m_NextIndex < section.count ? &section.first[m_NextIndex] : nullptr;
}

int TriggerMgrNode::Update(f32 dt) {
  if (!m_Game || m_Game->GetLevelClock() < 0) return 0;
  const TriggerRecord* next = NextRecord();
  if (!next) return 0;
  m_Clock += dt * 60.0f;
  if (f32(next->delay) <= m_Clock && IsTimed(next->type)) Fire();
  return 0;
}

bool TriggerMgrNode::FireNext() {
  const TriggerRecord* next = NextRecord();
  if (!m_Game || !next || !(f32(next->delay) <= m_Clock) || !IsTriggered(next->type)) return false;
  Fire();
  return true;
}

void TriggerMgrNode::Fire() {
  // The record is consumed before its action runs, so an action that reaches back into the trigger
  // manager (a new section, even a new script) finds it already done.
  const TriggerRecord record = *NextRecord();
  ++m_NextIndex;
  m_Clock = 0;
  GameNode* game = m_Game;
  switch (record.type) {
    case kTriggerTimedSFX:
    case kTriggerTriggeredSFX: game->QueueSoundMsg(record.name); break;
    case kTriggerTriggeredSFXGroup: {
      const u32 count = GroupQuipCount(record.value);
      if (count == 0) break;
      char name[32];
      GroupQuipName(record.value, u32(game->RandInt(0, i32(count) - 1)), name, sizeof name);
      game->QueueSoundMsg(name);
      break;
    }
    case kTriggerTimedForegroundAnim:
    case kTriggerTriggeredForegroundAnim: game->QueueGameSignal(0, record.name); break;
    case kTriggerTimedBackgroundAnim:
    case kTriggerTriggeredBackgroundAnim: game->QueueGameSignal(1, record.name); break;
    case kTriggerTimedGameSignal:
    case kTriggerTriggeredGameSignal: game->PlayCinematic(i32(record.value)); break;
    case kTriggerTimedBlock: game->FloodClearAt(record.column, record.row); break;
    default: break;  // TriggerNoAction: only consumed
  }
}

const TriggerRecord* TriggerMgrNode::GetSectionRecords(u32 section, u32* count) const {
  const bool known = section < kSectionCount && m_Sections[section].first;
  if (count) *count = known ? m_Sections[section].count : 0;
  return known ? m_Sections[section].first : nullptr;
}

bool TriggerMgrNode::GetSectionTimeLimit(u32 section, u32* seconds) const {
  if (section >= kSectionCount || !m_Sections[section].hasTimeLimit) return false;
  if (seconds) *seconds = m_Sections[section].timeLimit;
  return true;
}

u32 TriggerMgrNode::GroupQuipCount(u32 group) { return group < kSfxGroupCount ? kGroupQuips[group].count : 0; }

void TriggerMgrNode::GroupQuipName(u32 group, u32 index, char* out, u32 capacity) {
  if (!out || capacity == 0) return;
  out[0] = 0;
  if (index >= GroupQuipCount(group)) return;
  const GroupQuips& quips = kGroupQuips[group];
  if (index == quips.oddIndex)
    std::snprintf(out, capacity, "%s", quips.oddName);
  else
    std::snprintf(out, capacity, "%s%02u", quips.prefix, index + 1);
}

bool CreateTriggerMgrNode() {
  if (g_TriggerMgrNode) return true;
  TriggerMgrNode* node = new TriggerMgrNode();
  if (!node) return false;
  g_TriggerMgrNode = node;
  if (UpdateList) UpdateList->Insert(node, TriggerMgrNode::kUpdatePriority);
  if (RenderList) RenderList->Insert(node, TriggerMgrNode::kRenderPriority);
  return true;
}
