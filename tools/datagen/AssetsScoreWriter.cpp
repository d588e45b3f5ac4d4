// The looks of the level score screen's pieces and of the thank-you card, drawn at scale 2 through
// the screen camera like the clipboard they sit on (AssetsFrontPagesWriter.cpp).
#include "AssetsEffects.h"

namespace datagen {

bool DescribeScoreAsset(const AssetRecordInfo& info, AnimAssetSpec* desc, const ArtTexts& texts) {
  (void)info, (void)desc, (void)texts;
  return false;
}

}  // namespace datagen
