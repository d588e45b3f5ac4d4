// The player's constant tables other than the states: the narrator's cues, the default bindings and
// the key prompt's text sizes.
#include "Nodes/GameNodes/Player/PlayerTables.h"

// 0..50 the death quips (some come in series that follow each other), 51..96 the betrayal quips.
const char* const kQuipNames[kQuipCount] = {
    "quipDEATH_01", "quipDEATH_02",  "quipDEATH_03",  "quipDEATH_04",  "quipDEATH_05",  "quipDEATH_06",
    "quipDEATH_07", "quipDEATH_08",  "quipDEATH_09",  "quipDEATH_10",  "quipDEATH_11",  "quipDEATH_12",
    "quipDEATH_13", "quipDEATH_13a", "quipDEATH_13b", "quipDEATH_13c", "quipDEATH_13d", "quipDEATH_14",
    "quipDEATH_15", "quipDEATH_16",  "quipDEATH_17",  "quipDEATH_18",  "quipDEATH_18a", "quipDEATH_18b",
    "quipDEATH_19", "quipDEATH_20",  "quipDEATH_21",  "quipDEATH_22",  "quipDEATH_22a", "quipDEATH_22b",
    "quipDEATH_23", "quipDEATH_24",  "quipDEATH_25",  "quipDEATH_26",  "quipDEATH_27",  "quipDEATH_28",
    "quipDEATH_29", "quipDEATH_30",  "quipDEATH_31",  "quipDEATH_32",  "quipDEATH_32a", "quipDEATH_33",
    "quipDEATH_34", "quipDEATH_35",  "quipDEATH_36",  "quipDEATH_36a", "quipDEATH_37",  "quipDEATH_38",
    "quipDEATH_39", "quipDEATH_39a", "quipDEATH_40",  "BETRAY_01",     "BETRAY_02",     "BETRAY_03",
    "BETRAY_04",    "BETRAY_05",     "BETRAY_06",     "BETRAY_07",     "BETRAY_08",     "BETRAY_09",
    "BETRAY_10",    "BETRAY_11",     "BETRAY_12",     "BETRAY_13",     "BETRAY_14",     "BETRAY_15",
    "BETRAY_16",    "BETRAY_17",     "BETRAY_18",     "BETRAY_19",     "BETRAY_20",     "BETRAY_21",
    "BETRAY_22",    "BETRAY_23",     "BETRAY_24",     "BETRAY_25",     "BETRAY_26",     "BETRAY_27",
    "BETRAY_28",    "BETRAY_29",     "BETRAY_30",     "BETRAY_31",     "BETRAY_32",     "BETRAY_33",
    "BETRAY_34",    "BETRAY_35",     "BETRAY_36",     "BETRAY_37",     "BETRAY_38",     "BETRAY_39",
    "BETRAY_40",    "BETRAY_41",     "BETRAY_42",     "BETRAY_43",     "BETRAY_44",     "BETRAY_45",
    "BETRAY_46",
};

// Raw inputs: 2 back, 3 A, 4 B, 5 X, 6 Y, 7..10 the d-pad up, down, left, right, 12 left shoulder,
// 13 right trigger, 14 left trigger, 15 right thumb click, 19..22 the right stick's four halves,
// 25..28 the left stick's.
const PlayerBinding kPlayerBindings[kPlayerBindingCount] = {
    {kActionLeft, {27, 9}, {-1.0f, 1.0f}, 0.3f},
    {kActionRight, {25, 10}, {1.0f, 1.0f}, 0.3f},
    {kActionDown, {8, 28}, {1.0f, -1.0f}, 0.5f},
    {kActionUp, {7, 26}, {1.0f, 1.0f}, 0.5f},
    {kActionJump, {3, 0}, {1.0f, 0}, 0},
    {26, {12, 0}, {1.0f, 0}, 0},
    {25, {13, 0}, {1.0f, 0}, 0.2f},
    {27, {14, 0}, {1.0f, 0}, 0},
    {kActionShowCounters, {2, 0}, {1.0f, 0}, 0},
    {kActionAttack, {5, 0}, {1.0f, 0}, 0},
    {kActionInteract, {6, 0}, {1.0f, 0}, 0},
    {kActionWeapon, {4, 0}, {1.0f, 0}, 0},
    {35, {14, 13}, {1.0f, 1.0f}, 0},
    {kActionLookRight, {19, 0}, {1.0f, 0}, 0},
    {kActionLookLeft, {21, 0}, {1.0f, 0}, 0},
    {kActionLookUp, {20, 0}, {1.0f, 0}, 0},
    {kActionLookDown, {22, 0}, {-1.0f, 0}, 0},
    {kActionLookAtGoal, {15, 0}, {1.0f, 0}, 0},
};

const f32 kPromptScaleA[10] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.9f, 0.9f, 0.7f, 0.6f};
const f32 kPromptScaleB[10] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.6f, 0.65f, 0.45f, 0.4f};

const f32 kPromptPulse1[16] = {1.0f, 0.9f,   0.8f,   0.817f, 0.833f, 0.85f,  0.867f, 0.883f,
                               0.9f, 0.916f, 0.933f, 0.95f,  0.966f, 0.983f, 1.0f,   0.4f};
const f32 kPromptPulse2[16] = {1.0f, 0.9f,   0.8f,   0.817f, 0.833f, 0.85f,  0.867f, 0.883f,
                               0.9f, 0.916f, 0.933f, 0.95f,  0.966f, 0.983f, 1.0f,   0.5f};
