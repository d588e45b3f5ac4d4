// The trigger scripts of a playlist: one plain text that lists, per level (sections "Level1" to
// "Level15"), the events to run while that level is played: narrator quips after a delay or when a
// player reaches a trigger block, random quips of themed groups, named clips on the level's
// foreground and backdrop, game signals, block regions that vanish, and a time limit. The one global
// TriggerMgrNode parses the script when a playlist loads and runs the current level's section, one
// event after the other, through the running game node. It draws nothing.
//
// The script comes with a playlist, so it is outside input: the parser reads only the bytes it was
// given, keeps keyword and number tokens to its 500-character buffer and terminates names inside its
// own copy of the text.
#pragma once
#include "Core/Types.h"
#include "Nodes/FramePriorities.h"
#include "Nodes/ObjectNode.h"

class GameNode;

// The numbers stored in the records (and the order of the keywords).
enum TriggerType : u32 {
  kTriggerNone = 0,
  kTriggerTimedSFX = 1,
  kTriggerTriggeredSFX = 2,
  kTriggerTriggeredSFXGroup = 3,
  kTriggerTimedForegroundAnim = 4,
  kTriggerTriggeredForegroundAnim = 5,
  kTriggerTimedBackgroundAnim = 6,
  kTriggerTriggeredBackgroundAnim = 7,
  kTriggerTimedGameSignal = 8,
  kTriggerTriggeredGameSignal = 9,
  kTriggerTimedBlock = 10,
  kTriggerNoAction = 11,
  kTriggerLevelTimeLimit = 12,  // a section setting, never a record
};

// The themed quip groups; 0 is any other word and plays nothing.
enum SfxGroup : u32 {
  kSfxGroupNone = 0,
  kSfxGroupStart = 1,
  kSfxGroupDuring,
  kSfxGroupEnd,
  kSfxGroupSpikes,
  kSfxGroupMisc,
  kSfxGroupWater,
  kSfxGroupToast,
  kSfxGroupZap,
  kSfxGroupCannon,
  kSfxGroupBlades,
  kSfxGroupCats,
  kSfxGroupCount  // 12
};

// One event of a section.
struct TriggerRecord {
  u32 type = kTriggerNone;
  u32 delay = 0;               // frames at 60 per second
  const char* name = nullptr;  // quip or clip name (types 1, 2, 4-7), inside the script copy
  u32 value = 0;               // the group (3) or the signal number (8, 9)
  u16 column = 0, row = 0;     // the cell (10)
};

class TriggerMgrNode : public ObjectNode {
 public:
  static constexpr i32 kUpdatePriority = kTriggerUpdatePriority;
  static constexpr i32 kRenderPriority = kTriggerRenderPriority;
  static constexpr u32 kSectionCount = 15;
  static constexpr u32 kTokenSize = 500;  // with its terminating zero

  // No script, no section, no game node; puts itself in no list.
  TriggerMgrNode();
  ~TriggerMgrNode() override;
  TriggerMgrNode(const TriggerMgrNode&) = delete;
  TriggerMgrNode& operator=(const TriggerMgrNode&) = delete;

  // Runs the timed records of the current section while the level runs; 0.
  int Update(f32 dt) override;
  int Render(int pass, f32 value) override { return 0; }
  int OnEvent(int id, u64 param) override { return 0; }

  // Replaces the script by the text (up to its terminating zero); null only drops the old one. The
  // sized form reads at most size bytes and stops early at a zero byte.
  void LoadScript(const char* text);
  void LoadScript(const char* text, u32 size);
  // Selects the section of a level index (0..14; any other index selects none) and restarts its
  // clock at its first record.
  void SetSection(i32 section);
  void SetGameNode(GameNode* game) { m_Game = game; }
  // A player reached a trigger block: fires the next record when it is a triggered one whose delay
  // has passed (true); otherwise nothing changes (false).
  bool FireNext();

  // ---- inspection ----
  GameNode* GetGameNode() const { return m_Game; }
  i32 GetSection() const { return m_Section; }
  // Frames since the section started or since its last event.
  f32 GetClock() const { return m_Clock; }
  u32 GetNextIndex() const { return m_NextIndex; }
  u32 GetRecordCount() const { return m_RecordCount; }
  // A section's records in order (null and 0 for none or a bad section).
  const TriggerRecord* GetSectionRecords(u32 section, u32* count) const;
  // A section's time limit in seconds; false when the section sets none.
  bool GetSectionTimeLimit(u32 section, u32* seconds) const;

  // The quips of a group (0 for group 0 and numbers past the table); the name of quip index of a
  // group into out (empty when out of range).
  static u32 GroupQuipCount(u32 group);
  static void GroupQuipName(u32 group, u32 index, char* out, u32 capacity);

 private:
  struct Section {
    TriggerRecord* first = nullptr;
    u32 count = 0;
    u8 hasTimeLimit = 0;
    u32 timeLimit = 0;
  };
  // The parse of one pass: counting (records null) or filling.
  struct PassCounts;

  void FreeScript();
  void ParsePass(PassCounts* counts, bool fill);
  // The next keyword or number token into m_Token (cut at 499 characters); its length, 0 at the end.
  u32 ReadToken();
  // The next token whole, terminated in place when terminate is set; "" at the end.
  [[nodiscard]] const char* ReadName(bool terminate);
  [[nodiscard]] u32 ReadNumber();
  const TriggerRecord* NextRecord() const;
  void Fire();

  GameNode* m_Game = nullptr;
  i32 m_Section = -1;
  f32 m_Clock = 0;
  u32 m_NextIndex = 0;
  char* m_Script = nullptr;
  u32 m_ScriptLength = 0;
  char* m_Cursor = nullptr;
  char* m_End = nullptr;
  u32 m_RecordCount = 0;
  char m_Token[kTokenSize] = {};
  TriggerRecord* m_Records = nullptr;
  Section m_Sections[kSectionCount];
};

// The one trigger manager, made at start-up for the life of the program.
extern TriggerMgrNode* g_TriggerMgrNode;

// Makes the trigger manager, stores it in g_TriggerMgrNode and puts it in the update list (14) and
// the render list (9). A second call keeps the first node and returns true; false when it cannot be
// allocated.
[[nodiscard]] bool CreateTriggerMgrNode();
