// The looks of the front end's animation assets (menus, dialogs, the prompt bar, the title and the
// curtain), arranged for the pieces and menus that draw them.
#pragma once
#include "AnimWriter.h"
#include "AssetsLook.h"

struct AssetRecordInfo;

namespace datagen {

// Rearranges and draws the description of a front-end record (others are left as they are).
void DescribeFrontEndAsset(const AssetRecordInfo& info, AnimAssetSpec* desc, const ArtTexts& texts);

}  // namespace datagen
