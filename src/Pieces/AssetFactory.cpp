#include "Pieces/AssetFactory.h"

AssetFactory* g_AssetFactory = nullptr;

bool AssetFactory::IsAssetLoaded(u32, u32) const { return false; }
