// The words of the Silhouette's and the Disciple's blocks that the level procedures read, while neither
// model is described: one source for their offsets, checked against those models once they are.
#pragma once

#include "scripts/kit/description.h"

namespace scripts::levels
{

inline constexpr CrossRow kEnemyReads[] = {
    {"ShapeSlotFlag0", "Silhouette", 364, type::Object, "levels::fn_SpawnChannelShapes"},
    {"ShapeSlotFlag1", "Silhouette", 368, type::Object, "levels::fn_SpawnChannelShapes"},
    {"NowMe", "Silhouette", 1416, type::Object, "levels::fn_SpawnChannelShapes"},
    {"WeaponTemplate", "Silhouette", 2448, type::Object, "levels::fn_SpawnChannelShapes"},
    {"ActionBitsA", "Disciple", 420, type::Int, "levels::fn_SetupAttackFromActionBits"},
    {"ActionBitsB", "Disciple", 672, type::Int, "levels::fn_SetupAttackFromActionBits"},
    {"AttackRecord", "Disciple", 1840, type::Vector, "levels::fn_SetupAttackFromActionBits"},
    {"AttackWord", "Disciple", 1916, type::Int, "levels::fn_SetupAttackFromActionBits"},
};

} // namespace scripts::levels
