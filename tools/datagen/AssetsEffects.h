// The looks of the effects drawn about the players in a level (AssetsEffectsWriter.cpp) and of the
// pieces of the level score screen, the chapter-complete cinematic and the thank-you card
// (AssetsScoreWriter.cpp, AssetsChapterCompleteWriter.cpp).
#pragma once
#include "AnimWriter.h"
#include "AssetsLook.h"

struct AssetRecordInfo;

namespace datagen {

// Gives a player's status auras their looks; false for any other asset.
bool DescribeEffectAsset(const AssetRecordInfo& info, AnimAssetSpec* desc);

// Gives the score screen's meters, tallies, numbers, stamps and the thank-you card their looks;
// false for any other asset.
bool DescribeScoreAsset(const AssetRecordInfo& info, AnimAssetSpec* desc, const ArtTexts& texts);

// Gives the chapter-complete cinematic its look (AssetsChapterCompleteWriter.cpp); false when the
// description lacks the clips it times and words it by.
bool DescribeChapterCompleteAsset(AnimAssetSpec* desc, const ArtTexts& texts);

}  // namespace datagen
