// The saved volume switch: while on, its world holds a volume record made from the object; its on state
// is kept in a stored instance record across world loads.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Trig_SavedVolume
{

inline constexpr std::uint32_t kStartKey = 0x03001E43;
inline constexpr std::uint32_t kMessagesKey = 0x2B014DC3;
inline constexpr std::uint32_t kEndKey = 0x32014BA7;
inline constexpr std::uint32_t kSaveKey = 0x13019197;

// Read as a signed value this is -1, the kNone that the procedures test for.
inline constexpr std::uint32_t kNoneWord = 0xFFFFFFFFu;

// mai_Values starts at byte 20 and the next variable at 56: eight 4-byte values take 32 bytes and
// the array's header 4. The row order counts too, as the VarOf and ArrayOf lines below name rows
// by index.
inline constexpr VarRow kVars[] = {
    {"mb_On", type::Int, 0},
    {"mb_WasOn", type::Int, 4},
    {"mo_Other", type::Object, 8},
    {"mo_Target", type::Object, 12},
    {"mi_IOValue", type::Int, 16, Storage::Scalar, 1, 0, kNoneWord},
    {"mai_Values", type::Int, 20, Storage::AiArray, 8},
    {"mi_RecordKey", type::Int, 56, Storage::Scalar, 1, 0, kNoneWord},
    {"mi_Value", type::Int, 60},
};
// The last variable starts at byte 60 and takes 4, which gives 64.
inline constexpr std::uint32_t kBlockSize = 64;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kStartKey, "registers, restores its state and switches on or off (event 4)"},
    {kMessagesKey, "switch, save and off messages (track 0)"},
    {kEndKey, "unregisters, saves and takes its record away (event 6)"},
    {kSaveKey, "stores its on state (event 8)"},
};

// A function's place in the tracks and events lists is its track or event number, so the zeros
// must stay: kStartKey sits at 4, kEndKey at 6 and kSaveKey at 8.
inline constexpr ModelDescription kModel = {
    .name = "Trig_SavedVolume",
    .key = kOwnKeyFirst + 0x2C1,
    .variablesKey = kOwnVariablesFirst + 0x2C1,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {kMessagesKey}, .events = {0, 0, 0, 0, kStartKey, 0, kEndKey, 0, kSaveKey}},
};

// The last argument is the row's index in kVars, so a row put in the middle shifts the numbers of
// those after it.
inline constexpr auto mb_On = VarOf<std::int32_t>(kVars, "mb_On", 0);
inline constexpr auto mb_WasOn = VarOf<std::int32_t>(kVars, "mb_WasOn", 1);
inline constexpr auto mo_Other = VarOf<std::uint32_t>(kVars, "mo_Other", 2);
inline constexpr auto mo_Target = VarOf<std::uint32_t>(kVars, "mo_Target", 3);
inline constexpr auto mi_IOValue = VarOf<std::int32_t>(kVars, "mi_IOValue", 4);
inline constexpr auto mai_Values = ArrayOf<std::int32_t>(kVars, "mai_Values", 5);
inline constexpr auto mi_RecordKey = VarOf<std::int32_t>(kVars, "mi_RecordKey", 6);
inline constexpr auto mi_Value = VarOf<std::int32_t>(kVars, "mi_Value", 7);

int bhv_Start();
int bhv_Messages();
int bhv_End();
int bhv_Save();

} // namespace scripts::Trig_SavedVolume
