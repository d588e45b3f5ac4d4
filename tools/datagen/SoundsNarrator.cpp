// Every narrator line the game plays by name: the player's death and betrayal remarks, the game's
// gem, yarn, any-moment and arena-score remarks, the trigger scripts' themed groups, the level-open
// cues, the gold hat, the customisation, failure, grade and tally lines of the menus and score
// screens, and the intro's two spoken parts.
#include "SoundsSynth.h"

#include "Nodes/AudioTables.h"

namespace datagen {

namespace {
const char* const kNarratorLines[] = {
    // The death remarks (in their table's order) and the betrayal remarks.
    "quipDEATH_01..quipDEATH_12 quipDEATH_13 quipDEATH_13a quipDEATH_13b quipDEATH_13c quipDEATH_13d",
    "quipDEATH_14..quipDEATH_17 quipDEATH_18 quipDEATH_18a quipDEATH_18b quipDEATH_19..quipDEATH_21",
    "quipDEATH_22 quipDEATH_22a quipDEATH_22b quipDEATH_23..quipDEATH_31 quipDEATH_32 quipDEATH_32a",
    "quipDEATH_33..quipDEATH_35 quipDEATH_36 quipDEATH_36a quipDEATH_37 quipDEATH_38 quipDEATH_39",
    "quipDEATH_39a quipDEATH_40",
    "BETRAY_01..BETRAY_46",
    // The game's remarks.
    "quipGEM_01..quipGEM_50 quipGEM_SECRET_01..quipGEM_SECRET_08 quipGEM_FIRST_01..quipGEM_FIRST_04",
    "quipGEM_SECOND quipGEM_coupleMORE quipGEM_oneMORE_01 quipGEM_oneMORE_02 quipGEM_LAST",
    "quipGEM_LAST_01..quipGEM_LAST_25",
    "quipYARN_01..quipYARN_16 quipANY_01..quipANY_34 quipARENA_SCORE_01..quipARENA_SCORE_22",
    // The trigger scripts' groups.
    "quipTRIG_START_01..quipTRIG_START_16",
    "quipTRIG_DURING_01..quipTRIG_DURING_05 quipTRIG_DURINGT_06 quipTRIG_DURING_07..quipTRIG_DURING_11",
    "quipTRIG_END_01..quipTRIG_END_20 quipTRIG_SPIKES_01..quipTRIG_SPIKES_03 quipTRIG_MISC_01..quipTRIG_MISC_09",
    "quipTRIG_WATER_01..quipTRIG_WATER_04 quipTRIG_TOAST_01..quipTRIG_TOAST_03 quipTRIG_ZAP_01..quipTRIG_ZAP_03",
    "quipTRIG_CANNON_01 quipTRIG_CANNON_02 quipTRIG_BLADES_01 quipTRIG_BLADES_02 quipTRIG_CATS_01..quipTRIG_CATS_05",
    // The level-open cues.
    "levelopen_gems_01..levelopen_gems_12 levelopen_straw_01..levelopen_straw_16",
    "levelopen_ballgame_01..levelopen_ballgame_07 levelopen_challenge_01..levelopen_challenge_08",
    "levelopen_color_01..levelopen_color_08 levelopen_gold_01..levelopen_gold_08",
    "levelopen_horse_01..levelopen_horse_07 levelopen_king_01..levelopen_king_08",
    "levelopen_muckle_01..levelopen_muckle_08 levelopen_soul_01..levelopen_soul_06",
    // Objects, menus and score screens.
    "quipGOLDHAT_01..quipGOLDHAT_06 quipCUSTO_01..quipCUSTO_07 quipFAIL_01..quipFAIL_20",
    "quipSCORE_Aplus_01..quipSCORE_Aplus_29 quipSCORE_A_01..quipSCORE_A_28",
    "quipSCORE_B_01..quipSCORE_B_25 quipSCORE_C_01..quipSCORE_C_27 quipTALLY_01..quipTALLY_12",
    // The level intro's spoken parts.
    "intro_0B intro_0C",
};
}  // namespace

std::vector<std::string> NarratorLineNames() {
  std::vector<std::string> names;
  for (const char* line : kNarratorLines) ExpandSoundNames(line, &names);
  return names;
}

}  // namespace datagen
