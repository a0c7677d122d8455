// The description of the robe: a skirt and twelve soft-body effects made from templates and hung on a
// robed body's bone. The templates and objects are declared interleaved as the model's data has them.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::CrowMaster_Robe
{

// The four keys name the robe's behaviours. All four are listed in kKeys, but only the start and
// destroy keys stand in the model's event table; the follow and online keys have to be put on a
// track at run time.
inline constexpr std::uint32_t kStartKey = 0x1a00a51d;
inline constexpr std::uint32_t kDestroyKey = 0x1a00a51e;
inline constexpr std::uint32_t kFollowKey = 0x1a00a51f;
inline constexpr std::uint32_t kOnlineKey = 0x1a00a520;

// Sizes both mao_SoftBody and kSoftBodyTemplates, so the two share one index range, 0 to 11.
// Another count also needs new template rows, new list entries and a new kBlockSize.
inline constexpr std::uint32_t kSoftBodies = 12;

// The templates are not one run of offsets, so they must not be reached by stepping from the
// first. Five steps of 4 from mo_FX_Template_SoftBody1 give 12 + 20 = 32, which is the skirt's
// template; the sixth soft body is at 36. kSoftBodyTemplates gives the right order.
inline constexpr VarRow kVars[] = {
    {"mi_Robe_State", type::Int, 0},
    {"mi_Robe_StateCopy", type::Int, 4},
    {"mo_ClothRoot", type::Object, 8},
    {"mo_FX_Template_SoftBody1", type::Object, 12},
    {"mo_FX_Template_SoftBody2", type::Object, 16},
    {"mo_FX_Template_SoftBody3", type::Object, 20},
    {"mo_FX_Template_SoftBody4", type::Object, 24},
    {"mo_FX_Template_SoftBody5", type::Object, 28},
    {"mo_Clothing_Skirt_Template", type::Object, 32},
    {"mo_FX_Template_SoftBody6", type::Object, 36},
    {"mo_FX_Template_SoftBody7", type::Object, 40},
    {"mo_Skirt", type::Object, 44},
    {"mo_FX_Template_SoftBody8", type::Object, 48},
    {"mo_FX_Template_SoftBody9", type::Object, 52},
    {"mo_FX_Template_SoftBody10", type::Object, 56},
    {"mo_FX_Template_SoftBody11", type::Object, 60},
    {"mo_RobeChannel", type::Object, 64},
    {"mo_FX_Template_SoftBody12", type::Object, 68},
    {"mao_SoftBody", type::Object, 72, Storage::AiArray, kSoftBodies},
};
// The last row ends the block: mao_SoftBody starts at 72 and takes one extra word besides its
// twelve elements, so 72 + 4 + 12 x 4 = 124.
inline constexpr std::uint32_t kBlockSize = 124;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kStartKey, "track 4 gets the follow (event 4)"},
    {kDestroyKey, "the clothing destroyed (event 6)"},
    {kFollowKey, "the cloth root on the robe bone (track 4)"},
    {kOnlineKey, "creates the clothing once online (track 2)"},
};

// The place in the events list is the event's number: start is entry 4 and destroy entry 6, and a
// 0 leaves an event without a behaviour. Moving an entry changes when it runs.
inline constexpr ModelDescription kModel = {
    .name = "CrowMaster_Robe",
    .key = kOwnKeyFirst + 0x8A7,
    .variablesKey = kOwnVariablesFirst + 0x8A7,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.tracks = {}, .events = {0, 0, 0, 0, kStartKey, 0, kDestroyKey}},
};

// Each handle is found by its name in kVars at compile time, so an offset is written in one place
// only. Object rows are read as std::uint32_t references.
inline constexpr auto mi_Robe_State = VarOf<std::int32_t>(kVars, "mi_Robe_State");
inline constexpr auto mi_Robe_StateCopy = VarOf<std::int32_t>(kVars, "mi_Robe_StateCopy");
inline constexpr auto mo_ClothRoot = VarOf<std::uint32_t>(kVars, "mo_ClothRoot");
inline constexpr auto mo_Clothing_Skirt_Template = VarOf<std::uint32_t>(kVars, "mo_Clothing_Skirt_Template");
inline constexpr auto mo_Skirt = VarOf<std::uint32_t>(kVars, "mo_Skirt");
inline constexpr auto mo_RobeChannel = VarOf<std::uint32_t>(kVars, "mo_RobeChannel");
inline constexpr auto mao_SoftBody = ArrayOf<std::uint32_t>(kVars, "mao_SoftBody");
// The soft-body templates in declaration order (1 to 12).
inline constexpr Var<std::uint32_t> kSoftBodyTemplates[kSoftBodies] = {
    VarOf<std::uint32_t>(kVars, "mo_FX_Template_SoftBody1"),  VarOf<std::uint32_t>(kVars, "mo_FX_Template_SoftBody2"),
    VarOf<std::uint32_t>(kVars, "mo_FX_Template_SoftBody3"),  VarOf<std::uint32_t>(kVars, "mo_FX_Template_SoftBody4"),
    VarOf<std::uint32_t>(kVars, "mo_FX_Template_SoftBody5"),  VarOf<std::uint32_t>(kVars, "mo_FX_Template_SoftBody6"),
    VarOf<std::uint32_t>(kVars, "mo_FX_Template_SoftBody7"),  VarOf<std::uint32_t>(kVars, "mo_FX_Template_SoftBody8"),
    VarOf<std::uint32_t>(kVars, "mo_FX_Template_SoftBody9"),  VarOf<std::uint32_t>(kVars, "mo_FX_Template_SoftBody10"),
    VarOf<std::uint32_t>(kVars, "mo_FX_Template_SoftBody11"), VarOf<std::uint32_t>(kVars, "mo_FX_Template_SoftBody12"),
};

} // namespace scripts::CrowMaster_Robe
