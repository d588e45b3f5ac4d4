// The animation assets of the asset registry, as descriptions for the animation writer.
#pragma once
#include <string>
#include <vector>

#include "AnimWriter.h"
#include "AssetsLook.h"

namespace datagen {

// One description per animation file the registry names, from the registry's classes and the clip
// table text (data/assets/animations.txt), drawn with the interface's texts (null: the language
// clips show their clip names); false with a message on a malformed or unknown line.
bool BuildRegistryAnimationSpecs(const std::string& dataText, std::vector<AnimAssetSpec>* descs, std::string* error,
                                 const ArtTexts* texts = nullptr);

}  // namespace datagen
