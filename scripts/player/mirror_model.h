// The description of the update-mirror model: an object that owns up to six followers made from templates
// and two further objects, and passes its own update state on to all of them.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::Mirror
{

inline constexpr std::uint32_t kMirrorKey = 0x13019171;
inline constexpr std::uint32_t kStartFollowersKey = 0x1301914C; // Talvan::bhv_StartFollowers
inline constexpr std::uint32_t kFollowerCount = 6;

inline constexpr VarRow kVars[] = {
    {"mao_Linked", type::Object, 4, Storage::PlainRun, 2},
    {"mao_Followers", type::Object, 16, Storage::PlainRun, kFollowerCount},
    {"mao_FollowerTemplates", type::Object, 44, Storage::PlainRun, kFollowerCount},
};
inline constexpr std::uint32_t kBlockSize = 68;
static_assert(LayoutIsSound(kVars, kBlockSize));

inline constexpr KeyRow kKeys[] = {
    {kMirrorKey, "mirrors the object's update state (track 2)"},
    {kStartFollowersKey, "makes and binds the followers, then the mirror on track 2 (event 4)"},
};

// A follower's owner: byte 8 of the follower's block, whatever its model.
inline constexpr CrossRow kWrites[] = {
    {"FollowerOwner", "any follower model", 8, type::Object, "Talvan::fn_SetupFollowers"},
};

inline constexpr ModelDescription kModel = {
    .name = "Mirror",
    .key = kOwnKeyFirst + 0x94,
    .variablesKey = kOwnVariablesFirst + 0x94,
    .blockSize = kBlockSize,
    .vars = kVars,
    .keys = kKeys,
    .data = {.events = {0, 0, 0, 0, kStartFollowersKey}},
    .writes = kWrites,
};

} // namespace scripts::Mirror
