// The registry of the numbered asset records, loaded in index order on a thread of its own.
#pragma once
#include "Core/Types.h"

class AssetFactory {
 public:
  // True when the record's slot for the variant is filled; records load in index order.
  bool IsAssetLoaded(u32 variant, u32 index) const;
};

extern AssetFactory* g_AssetFactory;
