// The arrangement of the assets a level's scenery and its players are drawn from: the background
// patterns' parallax layers and the player puppet, whose main clip shows one action clip per state.
#pragma once
#include <functional>
#include "AnimWriter.h"

struct AssetRecordInfo;

namespace datagen {

// Rearranges the description of a background or player record (others are left as they are): called
// on the registry's description once its clips and their lengths are known.
void DescribeSceneAsset(const AssetRecordInfo& info, AnimAssetSpec* desc);

// Gives the level editor's cursor box, pause-menu board and text-entry wheel their looks; false for
// any other asset (AssetsEditorWriter.cpp).
bool DescribeEditorAsset(const AssetRecordInfo& info, AnimAssetSpec* desc);

// Gives a piece of a level's grid (blocks, hazards, water, pickups, doors, signs) its look; false
// for an asset that is none of them (AssetsWorldWriter.cpp). Backgrounds, backdrops and
// foregrounds go to DescribeSceneryAsset (AssetsSceneryWriter.cpp), false for any other asset.
bool DescribeWorldAsset(const AssetRecordInfo& info, AnimAssetSpec* desc);
bool DescribeSceneryAsset(const AssetRecordInfo& info, AnimAssetSpec* desc);
// The same for the level mechanisms and their shots (AssetsMechanismsWriter.cpp).
bool DescribeMechanismAsset(AnimAssetSpec* desc);
// The same for the gold floater, the gold safe and the game ball (AssetsModeObjectsWriter.cpp), drawn
// at the mechanisms' scale.
bool DescribeModeObjectAsset(AnimAssetSpec* desc);

// Gives the chapter tally's stage, its top with the audience, the falling star and cloud and the
// thrown roses their looks; false for any other asset (AssetsTallyWriter.cpp).
bool DescribeTallyAsset(const AssetRecordInfo& info, AnimAssetSpec* desc);

// Gives a level creature (saw blade, duckling, monster, the cat's saucer, the fighter, the toast and
// its toaster, the blob boss) its look;
// false for any other asset (AssetsCreaturesWriter.cpp).
bool DescribeCreatureAsset(const AssetRecordInfo& info, AnimAssetSpec* desc);

// The colour (0xRRGGBB) of the first motif in a background pattern's layer's sky and its opacity
// (the tinted layer's is near white, so the tint shows on it). Each layer's picture (its size in the
// asset's units) and the centre of that motif, from the picture's centre.
u32 PatternLayerColour(u32 layer, bool tinted);
f32 PatternLayerAlpha(u32 layer);
inline constexpr f32 kPatternLayerWidth = 4.4f, kPatternLayerHeight = 2.6f;
void PatternMotifPoint(u32 layer, f32* x, f32* y);
// A backdrop's place covers this much from a little left of and below its origin, and its banner
// (the main clip's frames) hangs here.
inline constexpr f32 kBackdropWidth = 5.6f, kBackdropHeight = 3.8f;
// The backdrops of levels that draw their background behind them cover only their ground.
inline constexpr f32 kBackdropOpenHeight = 1.6f;
inline constexpr f32 kBackdropBannerX = 0.9f, kBackdropBannerY = 1.2f;

// The puppet's body size in world units and the colour a state's action clip is drawn in (each
// action clip has its own, in the order the states first use them; the grenade suck's is its
// angle clip's).
inline constexpr f32 kPuppetBodyWidth = 0.16f;
inline constexpr f32 kPuppetBodyHeight = 0.20f;
u32 PuppetActionColour(u32 actionIndex);
// The player puppet's arrangement and pictures (AssetsPuppetWriter.cpp).
void DescribePuppet(AnimAssetSpec* desc);
// A costume for the puppet's figure, worn by the creatures that act out the player's states (the
// fighters and the PDA guys): the colours of its near and far limbs, its body and shoes and hands,
// the figure's size against the puppet's, and its own head, drawn at the head's centre (the
// creatures have no head clip), turned with the body by `lean`.
struct FigureCostume {
  u32 body = 0xF7F3EA, shade = 0xD9D2C4, shoes = 0x3A3350, hands = 0xFFFFFF;
  f32 scale = 1;
  std::function<void(art::Canvas&, f32 x, f32 y, f32 lean, bool hurt)> head;
  // Marks on the torso (a tie, lapels), drawn in the torso's own frame: its width and height.
  std::function<void(art::Canvas&, f32 w, f32 h)> torso;
};
// Gives every state's action clip of such a creature (kMainClip's frame is the state, each state
// showing its action clip on one track) the puppet's poses in the costume. `clipOfState` names a
// state's clip (nullptr: the state shows nothing).
void DescribeActingFigure(AnimAssetSpec* desc, const FigureCostume& costume,
                          const std::function<const char*(u32 state)>& clipOfState);
// The puppet cheering, arms up, at phase t (0..1 of one cheer), its soles on the origin, with a head
// shape and a face of the puppet's sets, tinted as the game tints a player.
void DrawCheeringPuppet(art::Canvas& c, f32 t, u32 headShape, u32 face, u32 tint);

// The blob boss beaten (AssetsCreaturesWriter.cpp), drawn as the levels draw it but `size` times
// larger: squashed flat by `squash` (0..1) in its puddle, dizzy spiral eyes turned by `phase`, its
// tongue out; the puddle on the origin, `lines` the outline's weight in the caller's units.
void DrawBeatenBlob(art::Canvas& c, f32 size, f32 lines, f32 squash, f32 phase);
// How high over the origin the top of that beaten blob is.
f32 BeatenBlobHeight(f32 size, f32 squash);

}  // namespace datagen
