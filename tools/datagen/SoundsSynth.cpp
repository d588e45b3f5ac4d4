/*
 * Turns a sound's name into 16-bit samples with no recorded input. The name is hashed to seed a
 * Dice, and the public functions draw pitches, lengths and noise from it while mixing tones and
 * noise into f64 buffers. ToPcm then scales the finished buffer to a fixed peak, so gains inside a
 * sound matter only relative to each other. Draws come from one running sequence: adding, removing
 * or reordering one changes what follows it in that sound.
 */
#include "SoundsSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Core/Random.h"

namespace datagen {
namespace {

constexpr f64 kPi = 3.14159265358979323846;

// 32-bit FNV-1a, relying on unsigned wrap-around. Reading bytes as unsigned char keeps those above
// 127 from being sign-extended into the upper bits of the hash.
u32 NameHash(const std::string& name) {
  u32 h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

// Matches each word anywhere in the name, ignoring the name's case. Only the name is lowered, so
// the words must be given in lower case.
bool Has(const std::string& name, std::initializer_list<const char*> words) {
  std::string lower = name;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* w : words)
    if (lower.find(w) != std::string::npos) return true;
  return false;
}

// A random source of its own per name.
struct Dice {
  explicit Dice(const std::string& name) : twister(NameHash(name)) {}
  // Divides by the largest 32-bit value, so both ends of the range can come up, b included.
  f64 Uniform(f64 a, f64 b) { return a + (b - a) * (twister.NextU32() / 4294967295.0); }
  // Gives 0 to n - 1; n must not be zero.
  u32 Pick(u32 n) { return twister.NextU32() % n; }
  f64 Noise() { return Uniform(-1, 1); }
  MersenneTwister twister;
};

// Full scale is symmetric: -1 gives -32767, so -32768 does not occur. A value of 0.5 gives
// 16383.5, which rounds to 16384.
i16 ToSample(f64 v) {
  v = std::clamp(v, -1.0, 1.0);
  return i16(std::lround(v * 32767.0));
}

// Short linear fades at both ends, so nothing clicks.
void Fade(std::vector<f64>& s, u32 frames = 64) {
  // Capping at half the length keeps the two fades from overlapping. An empty buffer gets zero
  // frames, so the loop never indexes it.
  frames = std::min<u32>(frames, u32(s.size() / 2));
  for (u32 i = 0; i < frames; ++i) {
    f64 g = f64(i) / frames;
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

std::vector<i16> ToPcm(const std::vector<f64>& s, f64 peak) {
  // The tiny floor keeps an all-zero buffer from dividing by zero; it simply stays silent.
  f64 top = 1e-9;
  for (f64 v : s) top = std::max(top, std::fabs(v));
  std::vector<i16> pcm(s.size());
  for (size_t i = 0; i < s.size(); ++i) pcm[i] = ToSample(s[i] / top * peak);
  return pcm;
}

std::vector<f64> Blank(f64 seconds) { return std::vector<f64>(size_t(seconds * kSynthRate), 0.0); }

// A tone gliding from f0 to f1 (exponentially) under an attack-decay envelope, with a few harmonics.
void AddGlide(std::vector<f64>& s, size_t start, f64 seconds, f64 f0, f64 f1, f64 level, f64 bright) {
  size_t n = size_t(seconds * kSynthRate);
  f64 phase = 0;
  for (size_t i = 0; i < n && start + i < s.size(); ++i) {
    f64 t = f64(i) / n;
    // Equal times cover equal musical intervals: from 220 to 880 Hz the midpoint is 440, not 550.
    // Both frequencies must be above zero.
    f64 f = f0 * std::pow(f1 / f0, t);
    // The phase is summed sample by sample because the frequency changes; sin(2 * pi * f * t) with
    // a moving f would give the wrong pitch.
    phase += 2 * kPi * f / kSynthRate;
    // The envelope scales with the note's length: full level after a fortieth of it, and about 5%
    // (e^-3) left at the end.
    f64 env = std::min(1.0, t * 40) * std::exp(-3.0 * t);
    f64 v = std::sin(phase) + bright * 0.5 * std::sin(2 * phase) + bright * 0.25 * std::sin(3 * phase);
    s[start + i] += level * env * v;
  }
}

void AddNoise(std::vector<f64>& s, size_t start, f64 seconds, f64 smooth, f64 decay, f64 level, Dice& dice) {
  size_t n = size_t(seconds * kSynthRate);
  f64 low = 0;
  for (size_t i = 0; i < n && start + i < s.size(); ++i) {
    f64 t = f64(i) / n;
    // A one-pole low-pass: a smooth near 1 lets the noise through almost unchanged, while a small
    // one makes it duller and also quieter.
    low += (dice.Noise() - low) * smooth;
    s[start + i] += level * low * std::min(1.0, t * 80) * std::exp(-decay * t);
  }
}

}  // namespace

std::vector<i16> SynthesizeEffect(const std::string& name) {
  Dice dice(name);
  f64 base = dice.Uniform(220, 880);
  std::vector<f64> s;
  // The first matching branch wins, so the order of the tests matters: a name holding both "crowd"
  // and "jump" becomes a crowd.
  if (Has(name, {"applause", "audience", "crowd"})) {
    // Many short claps: noise bursts at random times over a swell.
    s = Blank(dice.Uniform(0.7, 1.0));
    for (int clap = 0; clap < 90; ++clap) {
      // A clap lasts 551 samples (0.025 s), so staying 600 short of the end leaves room for all of
      // it.
      size_t at = size_t(dice.Uniform(0, f64(s.size()) - 600));
      AddNoise(s, at, 0.025, dice.Uniform(0.3, 0.7), 6, dice.Uniform(0.3, 1.0), dice);
    }
  } else if (Has(name, {"explode", "explosion", "pop", "blast", "break", "crumble", "shatter", "zap", "fire"})) {
    s = Blank(dice.Uniform(0.25, 0.45));
    AddNoise(s, 0, f64(s.size()) / kSynthRate, dice.Uniform(0.05, 0.4), dice.Uniform(4, 9), 1.0, dice);
    AddGlide(s, 0, 0.2, base * 0.4, base * 0.1, 0.5, 0.3);
  } else if (Has(name, {"loop", "blowing", "suck", "ride", "water"})) {
    // Sustained with a slow wobble, a whole number of cycles of both so it loops cleanly.
    f64 seconds = 0.6;
    // Moves the pitch to the nearest one with whole cycles in the buffer: 500.3 Hz * 0.6 s is
    // 300.18 cycles, rounded to 300, giving 500 Hz.
    f64 f = std::round(base * seconds) / seconds;
    f64 wobble = 5 / seconds;
    s = Blank(seconds);
    for (size_t i = 0; i < s.size(); ++i) {
      f64 t = f64(i) / kSynthRate;
      s[i] = std::sin(2 * kPi * f * t) * (0.7 + 0.3 * std::sin(2 * kPi * wobble * t)) + 0.2 * std::sin(4 * kPi * f * t);
    }
    // Returns before the Fade below, which would bring both ends to silence and be heard as a gap
    // at every repeat.
    return ToPcm(s, 0.45);
  } else if (Has(name, {"jump", "upward", "rising", "launch", "throw", "toss", "whoosh", "flap", "shoot", "appear"})) {
    s = Blank(dice.Uniform(0.15, 0.3));
    AddGlide(s, 0, f64(s.size()) / kSynthRate, base * 0.6, base * 1.8, 1.0, 0.4);
  } else if (Has(name, {"land", "drop", "bounce", "thud", "hit", "kick", "smack", "stamp", "clunk", "push", "impact",
                        "disappear", "fall", "death", "drown"})) {
    s = Blank(dice.Uniform(0.15, 0.25));
    AddGlide(s, 0, f64(s.size()) / kSynthRate, base * 0.5, base * 0.15, 1.0, 0.6);
    AddNoise(s, 0, 0.05, 0.3, 8, 0.4, dice);
  } else if (Has(name, {"coin", "gem", "pickup", "collected", "key", "yarn", "checkpoint", "solved", "basket"})) {
    s = Blank(0.3);
    const f64 steps[] = {1.0, 1.25, 1.5, 2.0};
    // Three overlapping notes of a major chord, starting 0.07 s apart; the last runs from 0.14 to
    // 0.30 s and just fills the buffer.
    for (int k = 0; k < 3; ++k) AddGlide(s, size_t(k * 0.07 * kSynthRate), 0.16, base * 2 * steps[k], base * 2 * steps[k], 0.8, 0.2);
  } else if (Has(name, {"ui", "menu", "select", "trade", "store", "clipboard", "crayon"})) {
    s = Blank(dice.Uniform(0.08, 0.14));
    f64 half = f64(s.size()) / kSynthRate / 2;
    AddGlide(s, 0, half, base, base, 1.0, 0.3);
    AddGlide(s, size_t(half * kSynthRate), half, base * 1.5, base * 1.5, 1.0, 0.3);
  } else {
    s = Blank(dice.Uniform(0.2, 0.35));
    AddGlide(s, 0, f64(s.size()) / kSynthRate, base, base * dice.Uniform(0.5, 2.0), 1.0, dice.Uniform(0, 1));
  }
  Fade(s);
  return ToPcm(s, 0.5);
}

namespace {

// A note added into a looping buffer: what rings past the end comes back in at the start, so the
// loop has no seam.
void AddLooped(std::vector<f64>& s, size_t start, const std::vector<f64>& note, f64 gain) {
  // The modulo also copes with a note longer than the loop, which wraps more than once. The loop
  // buffer must not be empty.
  for (size_t i = 0; i < note.size(); ++i) s[(start + i) % s.size()] += gain * note[i];
}

// A plucked note: a few harmonics that fade faster the higher they are.
std::vector<f64> Pluck(f64 f, f64 seconds) {
  std::vector<f64> n(size_t(seconds * kSynthRate));
  for (size_t i = 0; i < n.size(); ++i) {
    const f64 t = f64(i) / kSynthRate;
    // Full level after 5 ms. Attack and decay run in real seconds here, so a longer note rings on
    // instead of stretching its envelope as AddGlide does.
    const f64 attack = std::min(1.0, t * 200);
    n[i] = attack * (std::sin(2 * kPi * f * t) * std::exp(-3.0 * t) + 0.35 * std::sin(4 * kPi * f * t) * std::exp(-6.0 * t) +
                     0.12 * std::sin(6 * kPi * f * t) * std::exp(-9.0 * t));
  }
  return n;
}

// A soft pad note: a slow swell and fall, two voices a little apart in pitch.
std::vector<f64> Pad(f64 f, f64 seconds, f64 detune) {
  std::vector<f64> n(size_t(seconds * kSynthRate));
  for (size_t i = 0; i < n.size(); ++i) {
    const f64 t = f64(i) / kSynthRate, u = t / seconds;
    const f64 env = std::sin(kPi * std::min(1.0, u)) * (0.7 + 0.3 * std::sin(kPi * u));
    // The second voice beats against the first: at 220 Hz a detune of 0.004 gives 220.88 Hz, a
    // swell of about 0.9 times a second.
    n[i] = env * (std::sin(2 * kPi * f * t) + 0.6 * std::sin(2 * kPi * f * (1 + detune) * t) +
                  0.15 * std::sin(4 * kPi * f * t));
  }
  return n;
}

}  // namespace

std::vector<i16> SynthesizeMusic(const std::string& name, bool ambience) {
  Dice dice(name);
  // Compared exactly, unlike the case-blind word tests. Four seconds of stereo zeros.
  if (name == "SilentSong") return std::vector<i16>(size_t(4.0 * kSynthRate) * 2, 0);

  if (ambience) {
    const f64 seconds = 8.0;
    const size_t frames = size_t(seconds * kSynthRate);
    std::vector<f64> left(frames, 0.0), right(frames, 0.0);
    if (Has(name, {"rain"})) {
      f64 smooth = Has(name, {"indoors"}) ? 0.06 : 0.25;
      f64 l = 0, r = 0;
      for (size_t i = 0; i < frames; ++i) {
        l += (dice.Noise() - l) * smooth;
        r += (dice.Noise() - r) * smooth;
        left[i] = l;
        right[i] = r;
      }
      // A few heavier drops.
      for (int d = 0; d < 40; ++d) {
        const size_t at = size_t(dice.Uniform(0, f64(frames - 400)));
        // Odd drops go left and even ones right. Starting at least 400 frames before the end
        // leaves room for the 300 written.
        for (size_t i = 0; i < 300; ++i) (d % 2 ? left : right)[at + i] += 0.4 * dice.Noise() * std::exp(-f64(i) / 60);
      }
    } else if (Has(name, {"projector", "countdown"})) {
      // The projector's clatter: soft noise clicks eight times a second over a low hum.
      for (size_t i = 0; i < frames; ++i) {
        const f64 t = f64(i) / kSynthRate;
        const f64 phase = std::fmod(t, 0.125);
        // Noise only in the first 10 ms of each eighth of a second, by then down to e^-5.
        const f64 click = phase < 0.01 ? dice.Noise() * std::exp(-phase * 500) : 0;
        const f64 hum = 0.15 * std::sin(2 * kPi * 60 * t) + 0.05 * std::sin(2 * kPi * 120 * t);
        left[i] = right[i] = 0.6 * click + hum;
      }
    } else {
      // A hall: a low chord that breathes, with air moving through it.
      const f64 f = std::round(dice.Uniform(55, 82) * seconds) / seconds;
      f64 l = 0, r = 0;
      for (size_t i = 0; i < frames; ++i) {
        const f64 t = f64(i) / kSynthRate;
        const f64 breathe = 0.7 + 0.3 * std::sin(2 * kPi * t / seconds);
        // Smoothing this strong leaves very little level, hence the factor of 3 where the air is
        // mixed in.
        l += (dice.Noise() - l) * 0.01;
        r += (dice.Noise() - r) * 0.01;
        const f64 chord = std::sin(2 * kPi * f * t) + 0.5 * std::sin(2 * kPi * f * 1.5 * t) + 0.3 * std::sin(2 * kPi * f * 2 * t);
        left[i] = breathe * 0.4 * chord + 3 * l;
        right[i] = breathe * 0.4 * chord + 3 * r;
      }
    }
    std::vector<f64> both(frames * 2);
    for (size_t i = 0; i < frames; ++i) both[2 * i] = left[i], both[2 * i + 1] = right[i];
    // Scaling the interleaved channels together keeps the balance between left and right.
    return ToPcm(both, 0.3);
  }

  // Four bars of four beats: a pad on the bar's chord, a bass on its root, a plucked melody of the
  // major pentatonic over it and a soft tick on the off-beats, all from the name.
  const f64 beat = 60.0 / dice.Uniform(92, 116);
  // Sixteen beats: about 10.4 s at 92 beats a minute and 8.3 s at 116.
  const size_t frames = size_t(16 * beat * kSynthRate);
  std::vector<f64> left(frames, 0.0), right(frames, 0.0);
  const f64 root = 110.0 * std::pow(2.0, f64(dice.Pick(7)) / 12.0);
  auto note = [&](int semitones) { return root * std::pow(2.0, semitones / 12.0); };
  // Chord roots in semitones above the key's root.
  const int progressions[4][4] = {{0, 9, 5, 7}, {0, 5, 9, 7}, {0, 7, 9, 5}, {9, 5, 0, 7}};
  const int* progression = progressions[dice.Pick(4)];
  const int pentatonic[5] = {0, 2, 4, 7, 9};
  int step = int(dice.Pick(5));
  for (int bar = 0; bar < 4; ++bar) {
    const int chordRoot = progression[bar];
    // The chord on 9 takes a minor third to stay in the key: 9 + 3 is the octave, while 9 + 4
    // would fall outside the major scale.
    const bool minor = chordRoot == 9;
    const int third = minor ? 3 : 4;
    const size_t barStart = size_t(bar * 4 * beat * kSynthRate);
    for (int v = 0; v < 3; ++v) {
      const int semis = chordRoot + (v == 0 ? 0 : v == 1 ? third : 7) + 12;
      // Each pad outlasts its bar by a tenth and so overlaps the next chord; the last bar's tail
      // wraps into the first.
      const std::vector<f64> pad = Pad(note(semis), 4 * beat * 1.1, 0.004 * (v + 1));
      AddLooped(left, barStart, pad, 0.09);
      AddLooped(right, barStart, pad, 0.09);
    }
    for (int b = 0; b < 4; b += 2) {
      const std::vector<f64> bass = Pluck(note(chordRoot - 12), beat * 2);
      AddLooped(left, barStart + size_t(b * beat * kSynthRate), bass, 0.32);
      AddLooped(right, barStart + size_t(b * beat * kSynthRate), bass, 0.32);
    }
    for (int e = 0; e < 8; ++e) {
      const size_t at = barStart + size_t(e * beat / 2 * kSynthRate);
      // A soft tick on every off-beat.
      if (e % 2 == 1) {
        for (size_t i = 0; i < 600; ++i) {
          const f64 v = 0.05 * dice.Noise() * std::exp(-f64(i) / 120);
          left[(at + i) % frames] += v;
          right[(at + i) % frames] += v;
        }
      }
      // The melody: a note on most eighths, stepping through the scale.
      if (dice.Pick(4) == 0) continue;
      step = std::clamp(step + int(dice.Pick(5)) - 2, 0, 9);
      // Steps 0 to 9 span two octaves of the five-note scale: step 7 gives pentatonic[2] = 4, plus
      // 12 for the second octave and 12 more, so 28 semitones above the root.
      const int semis = pentatonic[step % 5] + 12 * (step / 5) + 12;
      const std::vector<f64> pluck = Pluck(note(semis), beat * 1.5);
      AddLooped(left, at, pluck, 0.22);
      AddLooped(right, at, pluck, 0.14);
    }
  }
  std::vector<f64> both(frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    both[2 * i] = left[i];
    both[2 * i + 1] = right[i];
  }
  return ToPcm(both, 0.4);
}

std::vector<i16> SynthesizeNarratorLine(const std::string& name) {
  Dice dice(name);
  // Vowel colours: the first two formants (Hz).
  const f64 vowels[5][2] = {{730, 1090}, {530, 1840}, {270, 2290}, {570, 840}, {300, 870}};
  const f64 pitch = dice.Uniform(110, 190);
  const int syllables = 2 + int(dice.Pick(3));
  std::vector<f64> s;
  for (int k = 0; k < syllables; ++k) {
    const f64* vowel = vowels[dice.Pick(5)];
    const f64 length = dice.Uniform(0.11, 0.2);
    const f64 f0 = pitch * dice.Uniform(0.9, 1.15), f1 = f0 * dice.Uniform(0.85, 1.05);
    // One period of the voiced wave: harmonics weighted by how near they lie to the formants.
    const int tableSize = 1024;
    std::vector<f64> period(tableSize, 0.0);
    // Stopping at 3500 Hz keeps every harmonic far below half the sample rate, even if the pitch
    // rises slightly.
    for (int h = 1; h * f0 < 3500; ++h) {
      f64 fh = h * f0;
      // A bell curve around each formant, plus a small floor so that harmonics far from both stay
      // faintly present. With f0 at 146 Hz, the fifth harmonic (730 Hz) sits on the first vowel's
      // lower formant.
      f64 weight = std::exp(-std::pow((fh - vowel[0]) / 150, 2)) + 0.6 * std::exp(-std::pow((fh - vowel[1]) / 200, 2)) + 0.05 / h;
      for (int i = 0; i < tableSize; ++i) period[i] += weight * std::sin(2 * kPi * h * i / tableSize);
    }
    size_t n = size_t(length * kSynthRate);
    size_t start = s.size();
    // The extra 0.035 s stays zero and forms the pause after the syllable.
    s.resize(start + n + size_t(0.035 * kSynthRate), 0.0);
    f64 phase = 0;
    for (size_t i = 0; i < n; ++i) {
      f64 t = f64(i) / n;
      // Phase counts periods here, not radians; dropping the whole part below keeps the table
      // index in range.
      phase += (f0 + (f1 - f0) * t) / kSynthRate;
      phase -= std::floor(phase);
      f64 at = phase * tableSize;
      int a = int(at);
      f64 frac = at - a;
      // Blends neighbouring entries: phase 0.3 falls at 307.2, so 0.8 of entry 307 and 0.2 of 308.
      // The last entry blends with the first, as the table holds one full period.
      f64 v = period[a] * (1 - frac) + period[(a + 1) % tableSize] * frac;
      s[start + i] = v * std::sin(kPi * t);
    }
  }
  Fade(s);
  return ToPcm(s, 0.5);
}

}  // namespace datagen
