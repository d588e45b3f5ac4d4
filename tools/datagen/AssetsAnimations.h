// The animation assets of the asset registry, as descriptions for the animation writer.
#pragma once
#include <string>
#include <vector>

#include "AnimWriter.h"

namespace datagen {

// One description per animation file the registry names, from the registry's classes and the clip
// table text (data/assets/animations.txt); false with a message on a malformed or unknown line.
bool BuildRegistryAnimationSpecs(const std::string& dataText, std::vector<AnimAssetSpec>* descs, std::string* error);

}  // namespace datagen
