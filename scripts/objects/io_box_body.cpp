/*
 * Switches the box's body between moving and resting, and answers questions about it: whether it
 * would tip, whether it turns and where its bottom lies. The pushed track calls Release on each
 * run and Hold once a shove has ended with no father holding the box. Nothing about a box is kept
 * here; only the key cache behind SharedDust lasts between calls.
 */
#include "scripts/objects/io_box_body.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aicolnear.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/description.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/objref.h"

namespace scripts::IO_Box
{
namespace
{
constexpr std::uint32_t kSharedDustKey = 0x870053F4;
constexpr std::int32_t kAllZones = 0xFFFF;
constexpr std::int32_t kRestingZones = 0x13;
constexpr std::int32_t kHidden = 0x40000;
constexpr std::int32_t kBottomZone = 0;
} // namespace

void Release(OBJ_GameObject* box)
{
    AI_Dyn_SetHighFlag(box);
    AI_Col_ChangeZoneMaskA(box, kAllZones, 0);
}

void Hold(OBJ_GameObject* box)
{
    AI_Dyn_ClearHighFlag(box);
    AI_Col_ChangeZoneMaskA(box, 0, kRestingZones);
}

bool TipsOver(OBJ_GameObject* box)
{
    const float dt = AI_Time_GetFrameTime();
    // Dividing by the frame time turns amounts per frame into rates per second: a frame of 0.02 s
    // gives 4 and 85.
    return AI_Dyn_ProbeBodyEdges(box, 0.08f / dt, 1.7f / dt) != 0;
}

bool Unturning(OBJ_GameObject* box)
{
    MATH_Vector turn{};
    AI_Dyn_GetAngularVector(box, &turn);
    // The comparison is exact, so even the slightest turn counts as turning.
    return turn.x == 0.0f && turn.y == 0.0f && turn.z == 0.0f;
}

OBJ_GameObject* SharedDust()
{
    static KeyCache keys({KeySpec{type::Object, kSharedDustKey}});
    keys.Refresh();
    return keys.Object(0);
}

void HideDust(std::uint32_t ownEmitter)
{
    AI_PartGen_ChangeFlags(SharedDust(), kHidden, 0);
    AI_PartGen_ChangeFlags(ObjectOf(ownEmitter), kHidden, 0);
}

MATH_Vector BottomPoint(OBJ_GameObject* box)
{
    if (!AI_Col_HasZone(box, kBottomZone))
    {
        return PositionOf(RefOf(box));
    }
    MATH_Vector centre{};
    AI_Col_GetZoneWorldCenter(box, kBottomZone, &centre);
    // Lowered along world z, whatever the box's tilt: a centre at height 2 with size 0.5 gives
    // 1.5.
    centre.z -= AI_Col_GetZoneSize(box, kBottomZone);
    return centre;
}

} // namespace scripts::IO_Box
