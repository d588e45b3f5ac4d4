// The asset factory's reading of a playlist store: the store lives above the factory, so the one
// factory operation that takes a store is defined here, where both are seen.
#include "Online/PlatformContent.h"
#include "Pieces/AssetFactory.h"

void AssetFactory::LoadOverrides(const PlatformContent* content) {
  // No store: back to the default variant, as for an empty text.
  if (!content) return LoadOverrideText(nullptr, 0);
  LoadOverrideText(content->GetOverrideText(), content->GetOverrideSize());
}
