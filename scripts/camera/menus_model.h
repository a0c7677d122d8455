// The message-box page builder's block, with the step of the start-up sequence that the same model runs
// on its track: the black screen, the storage waits, the four start-up videos and the first world request.
// The pages are built at the object's start.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Menus
{

inline constexpr std::uint32_t kBuildPagesKey = 0x0B015CE1;
inline constexpr std::uint32_t kBlackScreenKey = 0x0B015CE2;
inline constexpr std::uint32_t kWaitStorageKey = 0x0B015CEC;
inline constexpr std::uint32_t kCheckStorageKey = 0x0B018DDD;
inline constexpr std::uint32_t kCheckStorageResultKey = 0x0B015CEF;
inline constexpr std::uint32_t kStartupVideosKey = 0x0B015CF0;
inline constexpr std::uint32_t kIdleKey = 0xB2001D18;
// Both the size of mai_Items and the limit that fn_PageAddTogglableItem checks before it writes
// there.
inline constexpr std::uint32_t kItems = 10;

// Besides numbers the block holds state of the page being built, which the page procedures pass on
// through it. Vectors take 12 bytes (20 to 32, 148 to 160) and the text reference 8 (140 to 148).
// The item array is 40 bytes long with one more word behind it, so the next variable starts at 88.
inline constexpr VarRow kVars[] = {
    {"mi_Page", type::Int, 0},
    {"mi_MoveSound", type::Int, 4},
    {"mi_ItemCount", type::Int, 8},
    {"mi_LastItem", type::Int, 12},
    {"mi_LastText", type::Int, 16},
    {"mv_ItemOffset", type::Vector, 20},
    {"mi_StringNumber", type::Int, 32},
    {"mi_SelectSound", type::Int, 36},
    {"mi_StartupStep", type::Int, 40},
    {"mai_Items", type::Int, 44, Storage::AiArray, kItems},
    {"mi_TrigAccept", type::Int, 88},
    {"mi_TrigButton3", type::Int, 92},
    {"mi_TrigUpButton", type::Int, 96},
    {"mi_TrigUpStick", type::Int, 100},
    {"mi_TrigDownButton", type::Int, 104},
    {"mi_TrigDownStick", type::Int, 108},
    {"mi_TrigLeftButton", type::Int, 112},
    {"mi_TrigLeftStick", type::Int, 116},
    {"mi_TrigRightButton", type::Int, 120},
    {"mi_TrigRightStick", type::Int, 124},
    {"mi_TrigButton9", type::Int, 128},
    {"mi_TrigButton1", type::Int, 132},
    {"mf_LineStep", type::Float, 136},
    {"mt_MenuTexts", type::TextRef, 140},
    {"mv_LinePos", type::Vector, 148},
    {"mi_ItemStyle", type::Int, 160},
};
// The last variable starts at 160 and takes 4 bytes.
inline constexpr std::uint32_t kBlockSize = 164;
static_assert(LayoutIsSound(kVars, kBlockSize));

// One row for each key above, in the same order.
inline constexpr KeyRow kKeys[] = {
    {kBuildPagesKey, "builds the message-box pages (event 4)"},
    {kBlackScreenKey, "allows the pause menu and holds a black screen (track 1 at start)"},
    {kWaitStorageKey, "waits for storage operation 2 (track 1)"},
    {kCheckStorageKey, "branches on storage operations 5 and 2 (track 1)"},
    {kCheckStorageResultKey, "branches on storage operation 1 (track 1)"},
    {kStartupVideosKey, "plays the start-up videos, then asks for the first world (track 1)"},
    {kIdleKey, "does nothing"},
};

// The place in the lists is the number: kBlackScreenKey is second and starts track 1,
// kBuildPagesKey is fifth and answers event 4. Pages and start-up sequence thus run from the same
// object and block but are started separately.
inline constexpr ModelDescription kModel = {
    .name = "Menus",
    .key = kOwnKeyFirst + 0x2C7,
    .variablesKey = kOwnVariablesFirst + 0x2C7,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {0, kBlackScreenKey}, .events = {0, 0, 0, 0, kBuildPagesKey}},
};

// One procedure for each key, in the order of the keys.
int bhv_BuildPages();
int bhv_BlackScreen();
int bhv_WaitStorage();
int bhv_CheckStorage();
int bhv_CheckStorageResult();
int bhv_StartupVideos();
int bhv_Idle();

} // namespace scripts::Menus
