// The looks of the front end's animation assets (menus, dialogs, the prompt bar, the title and the
// curtain), arranged for the pieces and menus that draw them.
#pragma once
#include "AnimWriter.h"
#include "AssetsLook.h"

struct AssetRecordInfo;
struct Image;

namespace datagen {

// Rearranges and draws the description of a front-end record (others are left as they are).
void DescribeFrontEndAsset(const AssetRecordInfo& info, AnimAssetSpec* desc, const ArtTexts& texts);
// The same for the pages of many rows: help and options, the settings rows, the cinema, how to
// play, the player set-up, the leaderboards, the unlock banner (AssetsFrontPagesWriter.cpp).
void DescribeFrontPageAsset(const AssetRecordInfo& info, AnimAssetSpec* desc, const ArtTexts& texts);
// The start-up splash picture, 1280 x 720 opaque B, G, R, A pixels.
bool BuildSplashPicture(Image* image);

}  // namespace datagen
