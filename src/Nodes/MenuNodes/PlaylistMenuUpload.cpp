// The playlist manager's upload: categories, the solo-or-co-op and the confirmation questions, the
// description, the share and its result.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "Core/Platform/Services/PlatformUGCMgr.h"
#include "Core/Platform/Services/PlatformWebPage.h"
#include "Core/Settings.h"
#include "Core/StringTable.h"
#include "Core/StringUtil.h"
#include "Nodes/GameNodes/Map/MapNode.h"
#include "Nodes/MenuNodes/PlaylistMenuNode.h"
#include "Nodes/MenuNodes/PlaylistTags.h"
#include "Nodes/MenuNodes/KeyboardHelper.h"
#include "Online/PlatformContent.h"
#include "Pieces/Menus/MenuDialogPieces.h"

namespace {
constexpr u32 kCodeArena = 1;
constexpr u32 kCodeSoloStory = 2;
constexpr u32 kCodeCoopStory = 3;
constexpr u32 kCodeFirstModeMaps = 5;  // game mode m is tagged with code m + 5
// Its tag code is 7 + 5 = 12, the "ChallengeMaps" entry of the tag table.
constexpr u32 kModeChallenge = 7;
constexpr u32 kBoxUpload = 6;
constexpr u32 kBoxSoloOrCoop = 7;
constexpr u32 kTextDescriptionTitle = 1113;
constexpr u32 kTextDescriptionPrompt = 1114;
// The address of an item's page: the community site (a setting; none by default) and this path.
constexpr const char* kItemPagePath = "/sharedfiles/filedetails/?id=%" PRIu64;

const char16_t* TextA(u32 id) { return g_StringTableA ? g_StringTableA->GetString(id) : u""; }
}  // namespace

// Starts the upload: reads each level's game mode, derives the category codes from them and opens
// the first question. The codes stay in m_Categories until StartShare turns them into tags.
void PlaylistMenuNode::BeginUpload() {
  m_PublishedFileId = m_Content->GetPublishedFileId();
  const u32 count = m_Content->GetLevelCount();
  int modes[15] = {};
  for (u32 i = 0; i < count; ++i)
    modes[i] = MapNode::GetMapDataGameMode(m_Content->GetLevelData(i), m_Content->GetLevelDataSize(i));
  // A story playlist has exactly 15 levels: the first nine of mode 0, the next five challenges,
  // and the last one either of the two. One level that breaks the pattern makes it an arena
  // playlist.
  bool story = count == 15;
  for (u32 i = 0; story && i < 15; ++i) {
    if (i < 9) story = modes[i] == 0;
    else if (i < 14) story = modes[i] == int(kModeChallenge);
    else story = modes[i] == 0 || modes[i] == int(kModeChallenge);
  }
  // True when all levels share the first one's mode; a single level passes, an empty playlist does
  // not.
  bool singleMode = count > 0;
  for (u32 i = 1; singleMode && i < count; ++i) singleMode = modes[i] == modes[0];
  std::memset(m_Categories, 0, sizeof m_Categories);
  if (story) {
    m_CategoryCount = 1;
    // Solo is only the starting choice; UpdateSoloOrCoop may change it to co-op.
    m_Categories[0] = kCodeSoloStory;
  } else if (singleMode) {
    m_CategoryCount = 2;
    m_Categories[0] = kCodeArena;
    // Mode 0 becomes code 5 and mode 8 code 13. A mode outside that range gets code 0, which
    // stands for no tag.
    m_Categories[1] = modes[0] >= 0 && modes[0] <= 8 ? u32(modes[0]) + kCodeFirstModeMaps : 0;
  } else {
    m_CategoryCount = 1;
    m_Categories[0] = kCodeArena;
  }
  // Only a story playlist is asked about solo or co-op; the others go straight to the upload
  // question with "Yes" highlighted.
  if (story) {
    m_State = kAskSoloOrCoop;
    if (m_ConfirmPiece) {
      m_ConfirmPiece->SetMainFrame(kBoxSoloOrCoop);
      m_ConfirmPiece->ShowSingleDuo(0);
    }
  } else {
    m_State = kAskUpload;
    m_Selection = 1;
    if (m_ConfirmPiece) {
      m_ConfirmPiece->SetMainFrame(kBoxUpload);
      m_ConfirmPiece->ShowYesNo(1);
    }
  }
  m_InputDelay = kMenuInputDelay;
}

// The answer is kept directly in m_Categories[0], which the screen reads for its texts and
// StartShare for the tag. The mouse is looked at after the keys, so a pointer over a box overrides
// a left or right press made in the same update.
void PlaylistMenuNode::UpdateSoloOrCoop() {
  const u32 before = m_Categories[0];
  bool confirm = false, cancel = false;
  if (IsPressed(kMenuAccept)) confirm = true;
  else if (IsPressed(kMenuBack) || WasRightClicked()) cancel = true;
  else if (IsPressed(kMenuRight)) m_Categories[0] = kCodeCoopStory;
  else if (IsPressed(kMenuLeft)) m_Categories[0] = kCodeSoloStory;
  if (IsMouseOver(kSoloBoxArea)) m_Categories[0] = kCodeSoloStory;
  if (IsMouseOver(kCoopBoxArea)) m_Categories[0] = kCodeCoopStory;
  if (WasLeftClicked()) {
    if (WasClickedIn(kSoloBoxArea)) m_Categories[0] = kCodeSoloStory, confirm = true;
    else if (WasClickedIn(kCoopBoxArea)) m_Categories[0] = kCodeCoopStory, confirm = true;
    else if (WasClickedIn(kAcceptPromptArea)) confirm = true;
    else if (WasClickedIn(kBackPromptArea)) cancel = true;
  }
  if (m_Categories[0] != before) {
    PlayUiSound(kUiSoundMove);
    if (m_ConfirmPiece) m_ConfirmPiece->ShowSingleDuo(m_Categories[0] == kCodeCoopStory ? 1 : 0);
  }
  // Accepting leads on to the upload question and wins if a cancel arrives in the same update.
  if (confirm) {
    m_State = kAskUpload;
    m_Selection = 1;
    if (m_ConfirmPiece) {
      m_ConfirmPiece->SetMainFrame(kBoxUpload);
      m_ConfirmPiece->ShowYesNo(1);
    }
  } else if (cancel) {
    EnterEditState();
  }
}

// Selection 1 is "Yes" and 0 is "Cancel". Keys, hover and clicks first settle the selection, and
// only then is the answer acted on, so a click on a button counts with that button's value.
void PlaylistMenuNode::UpdateUploadQuestion() {
  const i32 before = m_Selection;
  bool answer = false, cancel = false;
  if (IsPressed(kMenuAccept)) answer = true;
  else if (IsPressed(kMenuBack) || WasRightClicked()) cancel = true;
  else if (IsPressed(kMenuRight)) m_Selection = 1;
  else if (IsPressed(kMenuLeft)) m_Selection = 0;
  // The question's buttons are "Cancel" on the left and "Yes" on the right, as the keys have them.
  if (IsMouseOver(kUploadLeftArea)) m_Selection = 0;
  if (IsMouseOver(kUploadRightArea)) m_Selection = 1;
  if (WasLeftClicked()) {
    if (WasClickedIn(kUploadLeftArea)) m_Selection = 0, answer = true;
    else if (WasClickedIn(kUploadRightArea)) m_Selection = 1, answer = true;
    else if (WasClickedIn(kAcceptPromptArea)) answer = true;
    else if (WasClickedIn(kBackPromptArea)) cancel = true;
  }
  if (m_Selection != before) {
    PlayUiSound(kUiSoundMove);
    if (m_ConfirmPiece) m_ConfirmPiece->ShowYesNo(m_Selection != 0 ? 1 : 0);
  }
  // Accepting while "Cancel" is highlighted is the same as backing out.
  if (answer && m_Selection == 1) FetchDescription();
  else if (answer || cancel) EnterEditState();
}

// A new item starts with an empty description and goes straight to the entry box. For a published
// one the stored description is requested first, and UpdateFetchingDescription waits for it.
void PlaylistMenuNode::FetchDescription() {
  if (m_PublishedFileId == 0) {
    std::memset(m_Description, 0, sizeof m_Description);
    BeginDescriptionEntry();
    return;
  }
  if (!g_PlatformUGCMgr) {
    m_State = kUploadFailed;
    return;
  }
  // The text is delivered into m_Description, so that buffer must not be used for anything else
  // until the request is over.
  g_PlatformUGCMgr->FetchDescription(m_PublishedFileId, m_Description, kDescriptionLength);
  m_State = kFetchingDescription;
}

void PlaylistMenuNode::UpdateFetchingDescription() {
  // A missing manager counts as a failure, so the menu cannot wait forever for a result.
  switch (g_PlatformUGCMgr ? g_PlatformUGCMgr->GetState() : u32(PlatformUGCMgr::kFailed)) {
    case PlatformUGCMgr::kIdle: BeginDescriptionEntry(); break;
    case PlatformUGCMgr::kBusy: break;
    default: m_State = kUploadFailed; break;
  }
}

void PlaylistMenuNode::BeginDescriptionEntry() {
  if (!m_Entry) m_Entry = new KeyboardHelper(m_RenderContext);
  if (!m_Entry) {
    // Without an entry box the description stays as it is.
    CapturePreviewImage();
    return;
  }
  // The box starts from m_Description, either the fetched text or the cleared buffer.
  m_Entry->Begin(i32(m_Controller), 1, m_Description, kDescriptionLength, TextA(kTextDescriptionTitle),
                 TextA(kTextDescriptionPrompt));
  m_State = kEnteringDescription;
  m_Selection = 0;
}

// Runs the entry box until it reports something other than kEditing. The box is deleted before the
// next step, so each upload gets a fresh one. Accepting goes on to the preview picture; any other
// result returns to editing with nothing shared.
void PlaylistMenuNode::UpdateDescriptionEntry(f32 dt) {
  if (!m_Entry) {
    EnterEditState();
    return;
  }
  const i32 result = m_Entry->Update(dt);
  if (result == KeyboardHelper::kEditing) return;
  delete m_Entry;
  m_Entry = nullptr;
  if (result == KeyboardHelper::kAccepted) CapturePreviewImage();
  else EnterEditState();
}

// Collects the file names, the title, the description and the tags and hands them to the UGC
// manager. The state becomes kUploading even without a manager; UpdateUploading then reads that as
// a failure and shows the message.
void PlaylistMenuNode::StartShare() {
  m_Content->MakePreviewFileName(m_WorkshopFileName, nullptr, m_PreviewFileName);
  // The title keeps every character of the playlist's name.
  const PlaylistRecord& record = m_Content->GetRecord();
  char16_t name[kPlaylistNameText] = {};
  // The copy stops at the name's first zero or at its full length. The zeroed array supplies the
  // terminator, so kPlaylistNameText must be larger than kPlaylistNameLength.
  for (u32 i = 0; i < kPlaylistNameLength && record.m_Name[i]; ++i) name[i] = record.m_Name[i];
  std::snprintf(m_Title, sizeof m_Title, "%s", Utf16ToUtf8(name).c_str());
  // This is the shared static list, overwritten by the next call to PlaylistCategoryNames.
  const PlaylistTagList* tags = PlaylistCategoryNames(m_Categories, m_CategoryCount);
  if (g_PlatformUGCMgr)
    g_PlatformUGCMgr->ShareFiles(m_Content, m_WorkshopFileName, m_Title, m_PreviewFileName, m_Description,
                                 tags ? tags->strings : nullptr, tags ? u32(tags->count) : 0);
  m_Selection = 0;
  m_State = kUploading;
}

// Polls the manager: busy keeps waiting, idle means the share is done, and anything else is a
// failure.
void PlaylistMenuNode::UpdateUploading() {
  m_Selection = 0;
  switch (g_PlatformUGCMgr ? g_PlatformUGCMgr->GetState() : u32(PlatformUGCMgr::kFailed)) {
    case PlatformUGCMgr::kBusy: return;
    case PlatformUGCMgr::kIdle:
      // When the id could not be kept, the playlist's record cannot supply it, so the page is
      // opened with the id the manager remembers.
      if (g_PlatformUGCMgr->WasPublishedIdLost()) {
        OpenItemPage(g_PlatformUGCMgr->GetLastPublishedId());
        m_State = kUploadedIdNotKept;
      } else {
        OpenItemPage(m_Content->GetPublishedFileId());
        m_State = kUploaded;
      }
      return;
    default: m_State = kUploadFailed; return;
  }
}

// Opens the item's page in the browser if a community site is set and the id is not 0. m_ItemPage
// is emptied first, so it stays empty when no page is opened.
void PlaylistMenuNode::OpenItemPage(u64 publishedId) {
  m_ItemPage[0] = 0;
  const std::string site = GetSettingWebAddress(kSettingCommunitySite, false, false);
  if (site.empty() || publishedId == 0) return;
  // The fixed path has 29 characters and a 64-bit id at most 20 digits, so 50 bytes with the
  // terminator are enough.
  char path[64];
  std::snprintf(path, sizeof path, kItemPagePath, publishedId);
  std::snprintf(m_ItemPage, sizeof m_ItemPage, "%s%s", site.c_str(), path);
  OpenWebPage(m_ItemPage);
}

// Closes a message on accept, back, a right click or a click on either prompt. After a finished
// upload the whole menu is left; after a failure the player returns to editing.
void PlaylistMenuNode::UpdateUploadMessage() {
  const bool prompt = WasLeftClicked() && (WasClickedIn(kAcceptPromptArea) || WasClickedIn(kBackPromptArea));
  if (!(IsPressed(kMenuAccept) || IsPressed(kMenuBack) || prompt || WasRightClicked())) return;
  switch (m_State) {
    case kUploaded:
    case kUploadedIdNotKept:
      DisableInput();
      Leave(false);
      break;
    case kNeedThreeLevels: m_State = kEdit; break;
    default: EnterEditState(); break;
  }
}
