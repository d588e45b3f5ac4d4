// The game set-up record that the menus fill and hand to the session and the game node: player
// slots, teams, style, game type, online mode, lobby kind, editor size and playlist name.
//
// A plain record, copied whole where a copy is needed. Whoever holds the pointer owns it: a menu
// frees it (delete) in its destructor unless it handed it on; the session and then the game node
// own it to the end of the game. Records come from the game's heap (HeapObject), so `new GameSetup`
// gives null on a thread without a heap slot.
#pragma once
#include "Core/Memory.h"
#include "Core/Types.h"

// One player slot, 6 bytes in this order.
struct GameSetupPlayer {
  u8 m_Present = 0;          // joined (local slots 0-3) or taken by a computer player (4-15)
  u8 m_AchievementFlag = 0;  // the player holds the chicken-touching achievement (sent to peers)
  u8 m_HeadFamily = 0;
  u8 m_HeadIndex = 0;
  i8 m_Colour = -1;  // the player's preferred team colour index (0..8), -1 for none
  u8 m_Team = 0;     // team 0 or 1
};
static_assert(sizeof(GameSetupPlayer) == 6);

// Values of m_GameStyle.
enum GameStyle : u32 {
  kGameStyleRegular = 0,  // regular story, or co-operative arena
  kGameStyleInsane = 1,   // story only
  kGameStyleVersus = 2,   // arena only
};

// Values of m_GameType.
enum GameTypeId : u32 {
  kGameTypeMainStory = 0,
  kGameTypeFeatured = 1,
  kGameTypeColorWorld = 2,
  kGameTypeGrabGold = 3,
  kGameTypeSoulSnatcher = 4,
  kGameTypeBallGame = 5,
  kGameTypeKingOfTheHill = 6,
  kGameTypeMuckle = 7,
  kGameTypeCaptureTheHorse = 8,
  kGameTypeChallenge = 9,
  kGameTypeCommunity = 10,
  kGameTypeQuickMatch = 11,
  kGameTypeLevelEditor = 12,
};

// Values of m_OnlineMode.
enum OnlineModeId : u32 {
  kOnlineModeLocal = 0,
  kOnlineModeHost = 1,
  kOnlineModeJoin = 2,
};

// Values of m_LobbyType.
enum LobbyTypeId : u32 {
  kLobbyPrivate = 0,
  kLobbyFriendsOnly = 1,
  kLobbyPublic = 2,
};

struct GameSetup : HeapObject {
  static constexpr u32 kPlayerSlots = 20;  // 0-3 local pads, 4-15 computer players, the rest free
  static constexpr u32 kLocalSlots = 4;
  static constexpr u32 kTeamColourCount = 9;  // colour indices 0..8
  static constexpr u32 kAuthorNameLength = 33;
  static constexpr u32 kPlaylistNameLength = 16;

  // Fills every field with its default and seats the owner (an owner outside 0..19 is taken as 0):
  // the owner's slot joined with the head and preferred colour of the owner's profile; team colour
  // 0 is that preferred colour, and the colours without one are drawn from SharedRandom, different
  // from each other. Returns this record.
  GameSetup* Init(u32 owner);

  // True for local versus play (the only set-up whose teams the player set-up keeps).
  bool IsLocalVersus() const { return m_OnlineMode == kOnlineModeLocal && m_GameStyle == kGameStyleVersus; }
  // Number of joined slots among the local pads 0..3.
  u32 CountLocalPlayers() const;

  GameSetupPlayer m_Players[kPlayerSlots];
  i32 m_TeamColour[2] = {-1, -1};  // colour index of team 0 and team 1; the two differ after Init
  i32 m_OwnerPlayer = 0;           // controller slot (0..19) that drives the menus
  u64 m_PublishedFileId = 0;       // Workshop item of the playlist for game types 1 and 10; 0 none
  u32 m_GameStyle = kGameStyleRegular;
  u32 m_GameType = kGameTypeMainStory;
  u32 m_PlayerMatch = 1;  // 1 player (unranked) match, 0 ranked
  u32 m_OnlineMode = kOnlineModeLocal;
  u32 m_LobbyType = kLobbyPublic;
  u32 m_NumTeams = 2;                                 // 1 story, 2 arena
  u32 m_MaxPlayers = 2;                               // online session's maximum per team
  i32 m_EditorLevel = 0;                              // index, within the playlist, of the level the editor opens
  u32 m_EditorWidth = 30;                             // width in blocks of a new editor level (15..40)
  u32 m_EditorHeight = 20;                            // height in blocks of a new editor level (10..30)
  u32 m_HubIndex = 0;                                 // index into the game's list of hub playlists
  u64 m_AuthorUserId = 0;                             // user id of the author of a Workshop playlist
  u8 m_IsStory = 0;                                   // 1 for story games (main, featured or community stories)
  char16_t m_PlaylistAuthor[kAuthorNameLength] = {};  // author's display name, NUL-terminated
  char16_t m_PlaylistName[kPlaylistNameLength] = {};  // playlist to load / shown to peers
};

// Unless the record is for local versus play, clears the team byte of all 20 slots and the joined
// byte of slots 4 to 19 (slots 0 to 3 stay as they were). Null is ignored.
void ResetSetupSlots(GameSetup* setup);

// Allocates a record from the game's heap (memory tag Default) and initialises it for the owner;
// null when the heap refuses.
[[nodiscard]] GameSetup* NewGameSetup(u32 owner);
