/*
 * Lists the built-in playlists' names in index order and makes a playlist file's 16-byte key from
 * its name through the shared protected-file code.
 */
#include "Online/PlaylistRecord.h"

#include "Core/ProtectedFile.h"

const char* const kBuiltInPlaylistNames[kBuiltInPlaylistCount] = {
    "BallCoop",      "BallVersus",    "Campaign1",       "Campaign2",        "Campaign3",
    "Campaign4",     "Campaign5",     "Campaign6",       "Campaign7",        "Campaign8",
    "CampaignCoOp1", "CampaignCoOp2", "CampaignCoOp3",   "CampaignCoOp4",    "CampaignCoOp5",
    "CampaignCoOp6", "CampaignCoOp7", "CampaignCoOp8",   "CampaignHub1",     "ChallengeCoop",
    "ChallengeSolo", "ColorWorldCoop", "ColorWorldVersus", "GrabGoldCoop",   "GrabGoldVersus",
    "HorseCoop",     "HorseVersus",   "KingCoop",        "KingVersus",       "PushMatchCoop",
    "PushMatchVersus", "SoulCoop",    "SoulVersus",
};

// The name goes into the key, so a changed spelling gives a key that no longer opens the existing
// file.
void BuildPlaylistKey(const char* playlistName, u8* key16) {
  BuildProtectedFileKey(playlistName, ProtectedPlaylistKeyStart(), key16);
}
