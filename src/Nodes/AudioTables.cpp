/*
 * Expands compact text rows into the lookup tables that the audio node plays from. The first
 * GetSoundTable call builds a single static table, in which ExpandSoundNames splits each row into
 * file names and the row keeps pointers to those stored strings. LoadSfx later writes record
 * numbers into the same rows, so the table is shared state that changes after it is built. Music
 * tracks and narrator remarks are reached through functions that return null for an index out of
 * range, whereas sound rows are handed out as a plain array whose index the caller must check.
 */
#include "Nodes/AudioTables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// One row per sound id, its variant file names separated by spaces; "a..b" stands for every name
// numbered consecutively from a to b (with a's digit count). A name listed twice is drawn twice as
// often; a file in several rows is loaded once per row.
const char* const kSoundRows[kSoundIdCount] = {
    /*   0 */ "boot_quorlak_logo",
    /*   1 */ "sfx_ui_select_item",
    /*   2 */ "sfx_ui_next_item",
    /*   3 */ "sfx_ui_go_back",
    /*   4 */ "sfx_ui_cannot",
    /*   5 */ "sfx_ui_charcreation_body",
    /*   6 */ "menu_statsscreen_flipin",
    /*   7 */ "menu_statsscreen_flipout",
    /*   8 */ "menu_statsscreen_select",
    /*   9 */ "sfx_crayon01..sfx_crayon06",
    /*  10 */ "clipboard_stamp",
    /*  11 */ "clipboard_pagetear",
    /*  12 */ "sfx_insane_brimsby_swirl",
    /*  13 */ "menu_antique_projector_chapter",
    /*  14 */ "menu_scene_clear",
    /*  15 */ "menu_famous_sign",
    /*  16 */ "menu_scene_MVP",
    /*  17 */ "menu_grow_taller_01..menu_grow_taller_05",
    /*  18 */ "sceneclear_audience",
    /*  19 */ "menu_ribbon_score",
    /*  20 */ "sfx_pick_map_door",
    /*  21 */ "sfx_player_enter_door_footsteps",
    /*  22 */ "sfx_curtains_gate_open_close",
    /*  23 */ "sfx_scene_change_whoosh01..sfx_scene_change_whoosh03",
    /*  24 */ "sfx_marquee_dropdown",
    /*  25 */ "sfx_orchestra_warms_up_shorter",
    /*  26 */ "store_heads_general_activate",
    /*  27 */ "hub_cat_01..hub_cat_07",
    /*  28 */ "store_weapon_buy",
    /*  29 */ "store_trade_enter",
    /*  30 */ "trade_inventory_zoom",
    /*  31 */ "store_trade_channel",
    /*  32 */ "trade_select_item",
    /*  33 */ "trade_greenlight_first",
    /*  34 */ "trade_greenlight_final",
    /*  35 */ "trade_thumb_confirm",
    /*  36 */ "sfx_player_jump",
    /*  37 */ "PlayerLand",
    /*  38 */ "PlayerDuck",
    /*  39 */ "sfx_suicide_drums",
    /*  40 */ "sfx_suicidepop01..sfx_suicidepop03",
    /*  41 */ "PlayerFrozen",
    /*  42 */ "block_player_drown",
    /*  43 */ "PlayerSmacked",
    /*  44 */ "PlayerStunned",
    /*  45 */ "player_push",
    /*  46 */ "player_upward_01 player_upward_02",
    /*  47 */ "player_slidetackle",
    /*  48 */ "block_lava_01..block_lava_03",
    /*  49 */ "block_spawn_start",
    /*  50 */ "Bounce",
    /*  51 */ "sfx_player_kick01..sfx_player_kick03",
    /*  52 */ "sfx_player_uppercut01..sfx_player_uppercut03",
    /*  53 */ "sfx_icegun_cube_move",
    /*  54 */ "player_clunk_hit_01 player_clunk_hit_01",
    /*  55 */ "player_HELP",
    /*  56 */ "player_coop_throw",
    /*  57 */ "player_fall_over_death",
    /*  58 */ "sfx_icefootstep01..sfx_icefootstep06",
    /*  59 */ "sfx_tarfootstep01..sfx_tarfootstep06",
    /*  60 */ "block_tar_slidedown_01..block_tar_slidedown_03",
    /*  61 */ "sfx_gem_green_collected",
    /*  62 */ "pickup_yarnball",
    /*  63 */ "sfx_gem_yellow_collected",
    /*  64 */ "sfx_getcoin01 sfx_getcoin02 sfx_getcoin03 sfx_getcoin05 sfx_getcoin06 sfx_getcoin08 sfx_getcoin09",
    /*  65 */ "sfx_lose_gold",
    /*  66 */ "sfx_soul_capture",
    /*  67 */ "sfx_soul_lose",
    /*  68 */ "sfx_player_boulder_pickup01 sfx_player_boulder_pickup02",
    /*  69 */ "sfx_player_boulder_drop",
    /*  70 */ "sfx_player_boulder_toss01 sfx_player_boulder_toss02",
    /*  71 */ "sfx_player_boulder_push",
    /*  72 */ "block_boat_land",
    /*  73 */ "block_horse_explosion",
    /*  74 */ "block_sawblade_kill",
    /*  75 */ "mode_idol_catch",
    /*  76 */ "player_zap_death_01..player_zap_death_03",
    /*  77 */ "sfx_boat_through_water_01..sfx_boat_through_water_06",
    /*  78 */ "pickup_jetpack",
    /*  79 */ "pickup_jetpack_launch",
    /*  80 */ "pickup_wings",
    /*  81 */ "sfx_player_wingflap01..sfx_player_wingflap05",
    /*  82 */ "pickup_whirlybird",
    /*  83 */ "pickup_whirlybird_trigger_01 pickup_whirlybird_trigger_02",
    /*  84 */ "npc_robot_missilefire_01 npc_robot_missilefire_02",
    /*  85 */ "npc_duck_hatch",
    /*  86 */ "npc_duck_launch",
    /*  87 */ "npc_duck_explode",
    /*  88 */ "npc_raccoon_wakes_01",
    /*  89 */ "npc_raccoon_run_01..npc_raccoon_run_04",
    /*  90 */ "npc_raccoon_eat",
    /*  91 */ "block_toaster",
    /*  92 */ "npc_toast_01..npc_toast_03",
    /*  93 */ "npc_ufo_shot",
    /*  94 */ "npc_robot_powerup",
    /*  95 */ "npc_robot_powerdown",
    /*  96 */ "npc_tofu_ride_01 npc_tofu_ride_02",
    /*  97 */ "npc_tofu_kick",
    /*  98 */ "npc_catATTACK_01..npc_catATTACK_05",
    /*  99 */ "npc_catPAIN_01..npc_catPAIN_05",
    /* 100 */ "npc_catPURR_01..npc_catPURR_05",
    /* 101 */ "npc_catSLURPY_01",
    /* 102 */ "npc_catSPIT_01..npc_catSPIT_05",
    /* 103 */ "npc_catSTUN_01",
    /* 104 */ "npc_catZAP_01..npc_catZAP_05",
    /* 105 */ "sfx_block_regular_explode01..sfx_block_regular_explode03",
    /* 106 */ "sfx_blockshuffle01..sfx_blockshuffle03",
    /* 107 */ "block_catapult_activate",
    /* 108 */ "block_catapult_01..block_catapult_03",
    /* 109 */ "sfx_riddleblock_lightascends01..sfx_riddleblock_lightascends03",
    /* 110 */ "sfx_riddleblock_solved",
    /* 111 */ "sfx_dropitem_inwater01..sfx_dropitem_inwater03",
    /* 112 */ "sfx_make_a_basket01 sfx_make_a_basket02",
    /* 113 */ "block_fan_toggle",
    /* 114 */ "sfx_fan_startwithbuttonpush",
    /* 115 */ "sfx_fan_blowing_loop",
    /* 116 */ "sfx_fan_stop",
    /* 117 */ "sfx_platform_blast_start",
    /* 118 */ "platformboosterrising01..platformboosterrising03",
    /* 119 */ "sfx_platform_no_fuel_sputter_fall",
    /* 120 */ "sfx_player_stabbed_spikes",
    /* 121 */ "TurretShot",
    /* 122 */ "sfx_block_hologram",
    /* 123 */ "sfx_checkpoint_flag",
    /* 124 */ "sfx_teleporter_enter",
    /* 125 */ "sfx_teleporter_exit",
    /* 126 */ "sfx_secret_blocks_fade",
    /* 127 */ "sfx_monkeybars_squeaky",
    /* 128 */ "block_sawblade_object",
    /* 129 */ "block_sawblade_redirect",
    /* 130 */ "block_king_01",
    /* 131 */ "block_trigger_appear",
    /* 132 */ "block_trigger_disappear",
    /* 133 */ "block_soccerball_dispense",
    /* 134 */ "mode_chain_break",
    /* 135 */ "mode_decolorization",
    /* 136 */ "mode_campaign_airhorn",
    /* 137 */ "mode_campaign_ticktock",
    /* 138 */ "pickup_gem_last",
    /* 139 */ "block_zap_blast_01",
    /* 140 */ "block_zap_beam_01 block_zap_beam_02",
    /* 141 */ "mode_secretlevel_transition",
    /* 142 */ "block_exit_01 block_exit_02",
    /* 143 */ "mode_campaign_key",
    /* 144 */ "block_ferdinand_01..block_ferdinand_03",
    /* 145 */ "wep_boomerang_throw",
    /* 146 */ "sfx_boomerang_impactbounce",
    /* 147 */ "BulletExplode",
    /* 148 */ "sfx_nerf_gun_shoot01 sfx_nerf_gun_shoot02",
    /* 149 */ "sfx_nerf_gun_impact01 sfx_nerf_gun_impact02",
    /* 150 */ "sfx_nerf_gun_impact01 sfx_nerf_gun_impact02",
    /* 151 */ "sfx_nerf_gun_impact01 sfx_nerf_gun_impact02",
    /* 152 */ "sfx_dodgeball_bounce01..sfx_dodgeball_bounce04",
    /* 153 */ "sfx_dodgeball_pop",
    /* 154 */ "PlayerSmacked",
    /* 155 */ "sfx_fireball01 sfx_fireball02",
    /* 156 */ "sfx_fireball_impact",
    /* 157 */ "wep_fireball_playerhit",
    /* 158 */ "sfx_frisbeetoss01 sfx_frisbeetoss02",
    /* 159 */ "sfx_frisbee_impact",
    /* 160 */ "sfx_frisbee_explode",
    /* 161 */ "sfx_frisbee_alarm",
    /* 162 */ "sfx_grenade_toss01 sfx_grenade_toss02",
    /* 163 */ "GrenadeBounce",
    /* 164 */ "wep_grenade_explode",
    /* 165 */ "sfx_icegun_cube_breaks",
    /* 166 */ "sfx_icegun_shoot01 sfx_icegun_shoot02",
    /* 167 */ "wep_forceball_throw",
    /* 168 */ "wep_forceball_explode",
    /* 169 */ "BulletExplode",
    /* 170 */ "wep_fan_launch",
    /* 171 */ "wep_vacuum_launch",
    /* 172 */ "wep_vacuum_suck",
    /* 173 */ "wep_paperplane_crumble",
    /* 174 */ "wep_paperplane_explode",
    /* 175 */ "wep_paperplane_signal",
    /* 176 */ "wep_forceball_throw",
    /* 177 */ "wep_grenade_explode",
    /* 178 */ "wep_bubblegun_fire_01 wep_bubblegun_fire_02 wep_bubblegun_fire_02",
    /* 179 */ "wep_bubblegun_hitplayer_01 wep_bubblegun_hitplayer_02 wep_bubblegun_hitplayer_02",
    /* 180 */ "wep_bubblegun_pop",
    /* 181 */ "wep_frog_throw",
    /* 182 */ "wep_frog_inflate",
    /* 183 */ "wep_frog_explode",
    /* 184 */ "applause_01..applause_12",
    /* 185 */ "playhouse_escape",
};

}  // namespace

// Works through the text one token at a time. A token without ".." is appended as it stands; one
// with it is split into a first and a last name, and each number between them is written behind
// the first name's prefix. Order and repeats are kept, so row 178 gives three entries, the last
// two the same. The vector is not cleared, so entries already in it stay in front.
void ExpandSoundNames(const char* text, std::vector<std::string>* names) {
  std::string row(text);
  size_t pos = 0;
  while (pos < row.size()) {
    // Tokens are separated by exactly one space: a second space in a row would produce an empty
    // name.
    size_t end = row.find(' ', pos);
    if (end == std::string::npos) end = row.size();
    std::string token = row.substr(pos, end - pos);
    // Steps over the space. After the last token this is one more than the row's size, which ends
    // the loop.
    pos = end + 1;
    size_t dots = token.find("..");
    if (dots == std::string::npos) {
      names->push_back(token);
      continue;
    }
    std::string first = token.substr(0, dots), last = token.substr(dots + 2);
    // Moves back over the trailing digits, leaving the length of the prefix. For "sfx_crayon01" it
    // goes from 12 down to 10, so the prefix is "sfx_crayon"; digits earlier in a name stay part
    // of the prefix.
    size_t digits = first.size();
    while (digits > 0 && first[digits - 1] >= '0' && first[digits - 1] <= '9') --digits;
    // Only the trailing number of the last name is used. Its prefix is not compared with the first
    // one's, so a mistyped prefix there goes unnoticed.
    size_t lastDigits = last.size();
    while (lastDigits > 0 && last[lastDigits - 1] >= '0' && last[lastDigits - 1] <= '9') --lastDigits;
    std::string prefix = first.substr(0, digits);
    // Counts the leading zeros too, so "01" gives 2.
    int width = int(first.size() - digits);
    // atoi reads base ten, so a leading zero doesn't make the number octal: "08" is 8. A name
    // without trailing digits yields 0.
    int from = std::atoi(first.c_str() + digits), to = std::atoi(last.c_str() + lastDigits);
    // Both ends are included, and a range whose start is above its end adds nothing.
    for (int n = from; n <= to; ++n) {
      char number[16];
      // The * takes the field width from the argument, and 0 pads with zeros: with width 2, 1
      // becomes "01" and 12 stays "12". A number with more digits than the width is written in
      // full, so "x_9..x_10" would give "x_9" and "x_10".
      std::snprintf(number, sizeof(number), "%0*d", width, n);
      names->push_back(prefix + number);
    }
  }
}

namespace {

// Holds the rows together with the strings they point into. Every fileNames entry in use is the
// c_str() of an element of names, so names must not be altered or resized after construction.
// Copying the object would be wrong as well, because the copy's rows would still point into the
// source's strings.
struct BuiltTable {
  SoundTableRow rows[kSoundIdCount];
  std::vector<std::string> names[kSoundIdCount];
  BuiltTable() {
    for (i32 id = 0; id < kSoundIdCount; ++id) {
      // The vector is filled completely before a pointer into it is taken; a later push_back could
      // move the strings and leave the row with dangling pointers.
      ExpandSoundNames(kSoundRows[id], &names[id]);
      SoundTableRow& row = rows[id];
      // Names beyond the limit are left out, which keeps variantCount within the two arrays. The
      // longest row, id 184, has 12 names and so just fits; a longer list needs a higher
      // kMaxSoundVariants.
      row.variantCount = u32(names[id].size() < kMaxSoundVariants ? names[id].size() : kMaxSoundVariants);
      // Covers the unused slots too: row 9 has six names, so its slots 6 to 11 hold a record of -1
      // and a null name.
      for (u32 v = 0; v < kMaxSoundVariants; ++v) {
        // Zero would not do as the mark for "not loaded", since PlaySfx refuses only negative
        // records.
        row.recordIndex[v] = -1;
        row.fileNames[v] = v < row.variantCount ? names[id][v].c_str() : nullptr;
      }
    }
  }
};

// The local static is constructed on the first call, and C++ makes other threads wait if they call
// during that time. Later writes to the rows have no such protection. The object lasts until the
// program ends, so pointers to its rows and names can be kept.
BuiltTable& Table() {
  static BuiltTable table;
  return table;
}

// The position in this list is the music id, so a track inserted in the middle would shift all
// later ids, and with them kMusicSecretSong and the range in IsAmbienceTrack. Too few entries
// would still compile and leave null pointers at the end.
const char* const kMusicTracks[kMusicIdCount] = {
    "SilentSong",       "mainmenu_1",        "gift_shop_01",         "editor_01",
    "credits",          "hub_1_campaign",    "hub_2_campaign",       "hub_3_campaign",
    "hub_4_campaign",   "hub_5_campaign",    "lobby_arena_01",       "gameplay_endlevel_01",
    "sfx_rain_outdoors_louder", "sfx_rain_indoors", "menu_antique_projector_countdown", "hall_campaign_01",
    "hall_campaign_02", "boss_music_01a",    "boss_music_01b",       "secret_song_01",
    "gameplay_1",       "gameplay_2",        "gameplay_3",           "gameplay_4",
    "gameplay_5",       "gameplay_6",        "gameplay_7",           "gameplay_8",
    "gameplay_9",       "gameplay_10",       "gameplay_11",
};
}  // namespace

// Returns the same writable rows on every call. No id is checked here, so callers must test
// against kSoundIdCount before indexing, as PlaySfx does.
SoundTableRow* GetSoundTable() { return Table().rows; }

const char* MusicTrackName(i32 musicId, i32 variant) {
  if (musicId < 0 || musicId >= kMusicIdCount) return nullptr;
  // Answers for the editor id before the list is consulted. Any variant other than 1 means the
  // first track, and for all other ids the variant is ignored.
  if (musicId == kMusicEditor) return variant == 1 ? "editor_02" : "editor_01";
  return kMusicTracks[musicId];
}

// Tied to the order of kMusicTracks: 12 is "sfx_rain_outdoors_louder" and 16 is
// "hall_campaign_02", while 17, "boss_music_01a", counts as music again. An invalid id such as -1
// simply gives false.
bool IsAmbienceTrack(i32 musicId) { return musicId >= 12 && musicId <= 16; }

const char* NarratorRemark(i32 index) {
  // The lambda runs once, on the first call, and the vector is not changed afterwards, so the
  // returned pointers stay valid for the rest of the program.
  static const std::vector<std::string> remarks = [] {
    std::vector<std::string> names;
    // The range must supply at least kNarratorRemarkCount names, because the test below checks the
    // index against that constant and not against the vector's size. Index 0 is "quipANY_01" and
    // index 33 is "quipANY_34".
    ExpandSoundNames("quipANY_01..quipANY_34", &names);
    return names;
  }();
  // The sign is tested before the cast, which would turn -1 into a huge index.
  return index >= 0 && index < kNarratorRemarkCount ? remarks[size_t(index)].c_str() : nullptr;
}
