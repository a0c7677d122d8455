/*
 * Takes a ring object through growth, at most one hit and a wait before it is destroyed. bhv_init
 * sets a countdown in the ring's variable block and switches the track to bhv_expand, which takes
 * the frame time off the countdown at each call and chooses growth, waiting or destruction from
 * what is left. HitOnEdge is called only during growth and only while mf_Damage is not zero. It
 * clears that variable once it has sent its message, so the damage value doubles as the mark that
 * the ring can still hit.
 */
#include "scripts/camera/fx_shockwave.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/hierarchy.h"
#include "scripts/camera/fx_shockwave_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <cmath>

namespace scripts::FX_Shockwave
{
namespace
{
constexpr auto mf_Remaining = VarOf<float>(kVars, "mf_Remaining");
constexpr auto mf_StartScale = VarOf<float>(kVars, "mf_StartScale");
constexpr auto mf_Damage = VarOf<float>(kVars, "mf_Damage");
constexpr auto mf_RadiusFactor = VarOf<float>(kVars, "mf_RadiusFactor");
constexpr auto mf_Duration = VarOf<float>(kVars, "mf_Duration");
constexpr auto mf_EndScale = VarOf<float>(kVars, "mf_EndScale");

// Added to the duration in bhv_init and compared again in bhv_expand to end the growth; both uses
// must keep the same value.
constexpr float kLinger = 10.6f;
// The main actor this much above the ring or more is over it.
constexpr float kOverHeight = 0.15f;
constexpr std::int32_t kHitMessage = 1;
constexpr std::int32_t kHitKind = 0x102d14;

// The hit once the main actor stands on the ring's edge; then the ring hits no more.
void HitOnEdge(AI_Instance* self, OBJ_GameObject* ring, float s)
{
    OBJ_GameObject* actor = ObjectOf(kMainActor);
    if (!actor)
    {
        return;
    }
    MATH_Vector at{};
    AI_Obj_GetPosition(ring, &at);
    MATH_Vector him{};
    AI_Obj_GetPosition(actor, &him);
    // The height is left out: the distance below is measured flat, and the message carries this
    // same flat vector.
    const MATH_Vector d{him.x - at.x, him.y - at.y, 0.0f};
    if (!(him.z - at.z < kOverHeight))
    {
        return;
    }
    const float r = std::sqrt(d.x * d.x + d.y * d.y);
    // The hit band reaches s to either side of its centre, so it widens as the ring grows. With s
    // = 2 and a factor of 3 the centre is at 6, and a distance strictly between 4 and 8 hits.
    if (!(std::fabs(r - s * Get(self, mf_RadiusFactor)) < s))
    {
        return;
    }
    AI_Message message;
    AI_Msg_Reset(&message);
    message.id = kHitMessage;
    message.sender = RefOf(ring);
    message.f1 = Get(self, mf_Damage);
    message.vec2 = d;
    message.i1 = kHitKind;
    AI_Msg_Send(actor, &message);
    // The damage has to be copied into the message before this line, because zero is what stops
    // bhv_expand from calling here again.
    Set(self, mf_Damage, 0.0f);
}
} // namespace

int bhv_init()
{
    static KeyCache keys({KeySpec{type::Function, kExpandKey}});
    keys.Refresh();
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    // A duration of 2 gives a countdown of 12.6: growth runs until 10.6 is left, and the rest is
    // the wait.
    Set(self, mf_Remaining, Get(self, mf_Duration) + kLinger);
    AI_Flow_SwitchTrack(2, keys.Function(0));
    return kGoOn;
}

int bhv_expand()
{
    Procedure frame(AI_CurObject, &kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* ring = frame.object();
    const float remaining = Get(self, mf_Remaining) - AI_Time_GetFrameTime();
    Set(self, mf_Remaining, remaining);
    if (remaining > kLinger)
    {
        // A duration of no length (the data's) is over at once: the end scale.
        const float duration = Get(self, mf_Duration);
        // c runs from 0 to 1 over the growth. With a duration of 2 and 11.6 remaining, c is 1 -
        // 1.0 / 2 = 0.5, halfway between the two scales.
        const float c = duration > 0.0f ? 1.0f - (remaining - kLinger) / duration : 1.0f;
        const float start = Get(self, mf_StartScale);
        const float s = start + (Get(self, mf_EndScale) - start) * c;
        const MATH_Vector scale{s, s, 1.0f};
        OBJ_SetScale(ring, &scale);
        AI_Obj_SetUpdateDisabled(ring, 0);
        if (Get(self, mf_Damage) != 0.0f)
        {
            HitOnEdge(self, ring, s);
        }
        return kGoOn;
    }
    // Tested before the wait below, which would otherwise go on for ever; the ring is not touched
    // after it is destroyed.
    if (remaining <= 0.0f)
    {
        return AI_Obj_Destroy(ring);
    }
    AI_Obj_SetUpdateDisabled(ring, 1);
    return kGoOn;
}

} // namespace scripts::FX_Shockwave
