// The priorities under which nodes join the frame's two lists (UpdateList, RenderList): each frame
// walks them in ascending priority, so these two tables are the order of a frame. Equal priorities
// run in the order the nodes joined. The game node's own object lists keep their own priorities.
#pragma once
#include "Core/Types.h"

// UpdateList.
inline constexpr i32 kFontUpdatePriority = 0;           // screen fonts and the vector font
inline constexpr i32 kAudioUpdatePriority = 1;
inline constexpr i32 kScreenCameraUpdatePriority = 2;
inline constexpr i32 kInputUpdatePriority = 2;
inline constexpr i32 kDashboardUpdatePriority = 4;
inline constexpr i32 kRichPresenceUpdatePriority = 4;
inline constexpr i32 kSaveDataUpdatePriority = 4;
inline constexpr i32 kNewsUpdatePriority = 5;
inline constexpr i32 kLeaderboardUpdatePriority = 6;
inline constexpr i32 kWorkshopUpdatePriority = 7;
inline constexpr i32 kLocalSessionUpdatePriority = 8;
inline constexpr i32 kOnlineSessionUpdatePriority = 9;
inline constexpr i32 kSubtitlesUpdatePriority = 10;
inline constexpr i32 kOverlayUpdatePriority = 12;       // the message overlay and the unlock popup
inline constexpr i32 kCurtainUpdatePriority = 13;
inline constexpr i32 kTriggerUpdatePriority = 14;
inline constexpr i32 kAttractMovieUpdatePriority = 15;
inline constexpr i32 kMenuUpdatePriority = 16;          // the chain menus
inline constexpr i32 kGameUpdatePriority = 17;

// RenderList.
inline constexpr i32 kGameRenderPriority = 0;
inline constexpr i32 kAttractMovieRenderPriority = 0;
inline constexpr i32 kHudRenderPriority = 1;            // over every level object
inline constexpr i32 kCurtainRenderPriority = 2;
inline constexpr i32 kMenuRenderPriority = 4;
inline constexpr i32 kSubtitlesRenderPriority = 5;
inline constexpr i32 kOverlayRenderPriority = 6;        // the message overlay, the unlock popup, the score screen
inline constexpr i32 kFontRenderPriority = 7;           // the font managers flush their batched text
inline constexpr i32 kTriggerRenderPriority = 9;
