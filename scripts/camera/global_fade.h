// The interface object's screen fades: kind-25 effects under fixed ids that it owns.
#pragma once

#include <cstdint>

struct OBJ_GameObject;

namespace scripts::Global
{

inline constexpr std::int32_t kBlackFadeId = 13;
inline constexpr std::int32_t kWhiteFadeId = 14;
inline constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
inline constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// A fade in of the colour over the seconds that holds for the hold seconds, then fades out over its
// seconds; the effect's id, -1 when none was made.
std::int32_t StartScreenFade(OBJ_GameObject* owner, std::int32_t id, std::uint32_t colour, float fadeIn, float hold,
                             float fadeOut = 0.0f);
void SetFadeColour(OBJ_GameObject* owner, std::int32_t id, std::uint32_t colour);

} // namespace scripts::Global
