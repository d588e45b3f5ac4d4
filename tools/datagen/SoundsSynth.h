// The data generator's sound synthesis: short effects, looping music and ambience, and narrator lines,
// each made from its file name alone (the name seeds every choice), so the same name always gives
// the same samples and different names sound different.
#pragma once
#include <string>
#include <vector>

#include "Core/Types.h"

namespace datagen {

constexpr u32 kSynthRate = 22050;

// Mono: a blip, sweep, thump, noise burst, chime or crowd, chosen by what the name says it is.
std::vector<i16> SynthesizeEffect(const std::string& name);
// Stereo, interleaved, four bars that loop without a seam: a soft pad on each bar's chord, a plucked
// bass and a plucked pentatonic melody, a quiet tick on the off-beats. Ambience tracks are textures
// (rain, a clattering projector, a hall's breathing chord).
std::vector<i16> SynthesizeMusic(const std::string& name, bool ambience);
// Mono: two to four voiced syllables with vowel-like colours at a speaking pitch.
std::vector<i16> SynthesizeNarratorLine(const std::string& name);

// Every narrator line the game plays by name.
std::vector<std::string> NarratorLineNames();

}  // namespace datagen
