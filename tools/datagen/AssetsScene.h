// The arrangement of the assets a level's scenery and its players are drawn from: the background
// patterns' parallax layers and the player puppet, whose main clip shows one action clip per state.
#pragma once
#include "AnimWriter.h"

struct AssetRecordInfo;

namespace datagen {

// Rearranges the description of a background or player record (others are left as they are): called
// on the registry's description once its clips and their lengths are known.
void DescribeSceneAsset(const AssetRecordInfo& info, AnimAssetSpec* desc);

// The colour (0xRRGGBB) of a background pattern's layer; the layer the piece tints is near white.
u32 PatternLayerColour(u32 layer, bool tinted);

// The puppet's body size in world units and the colour a state's action clip is drawn in (each
// action clip has its own, in the order the states first use them; the grenade suck's is its
// angle clip's).
inline constexpr f32 kPuppetBodyWidth = 0.24f;
inline constexpr f32 kPuppetBodyHeight = 0.30f;
u32 PuppetActionColour(u32 actionIndex);
// The player puppet's arrangement and pictures (AssetsPuppetWriter.cpp).
void DescribePuppet(AnimAssetSpec* desc);

}  // namespace datagen
