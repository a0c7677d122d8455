// The components of the interface's effect, made in the order the set-up makes them, and the places of
// the six power icons.
#pragma once

#include <cstdint>

struct OBJ_GameObject;
struct AI_Instance;

namespace scripts::GameInterfaceManager
{

inline constexpr std::int32_t kIconTypes = 6;
inline constexpr float kIconWidth = 0.02f;
inline constexpr float kIconHeight = 0.025f;

struct IconPlace
{
    float x;
    float y;
};
// The place of an icon type; type 5's for any other.
IconPlace IconPlaceOf(std::int32_t iconType);

// Makes every component of the effect, the mode marks only in difficulty mode 3.
void MakeComponents(OBJ_GameObject* me, AI_Instance* self, bool modeThree);

} // namespace scripts::GameInterfaceManager
