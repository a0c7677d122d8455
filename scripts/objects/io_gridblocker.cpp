/*
 * Stamps a value onto the navigation-grid cells under a box and takes it off again as messages
 * arrive. bhv_Init settles the box, the default messages and the two auto flags; bhv_Start puts
 * the message loop on track 0 and may queue a first on request. The loop does the switching, and
 * its timer only queues a message to the blocker itself. The tests on mb_On keep a stamp from
 * being laid twice in a row.
 */
#include "scripts/objects/io_gridblocker.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::IO_GridBlocker
{
namespace
{
constexpr auto mf_SwitchTime = VarOf<float>(kVars, "mf_SwitchTime");
constexpr auto mf_OnDelay = VarOf<float>(kVars, "mf_OnDelay");
constexpr auto mf_OffDelay = VarOf<float>(kVars, "mf_OffDelay");
constexpr auto mi_OnMessage = VarOf<std::int32_t>(kVars, "mi_OnMessage");
constexpr auto mb_AutoOn = VarOf<std::int32_t>(kVars, "mb_AutoOn");
constexpr auto mi_OffMessage = VarOf<std::int32_t>(kVars, "mi_OffMessage");
constexpr auto mb_StartOn = VarOf<std::int32_t>(kVars, "mb_StartOn");
constexpr auto mv_BoxMin = VarOf<MATH_Vector>(kVars, "mv_BoxMin");
constexpr auto mb_AutoOff = VarOf<std::int32_t>(kVars, "mb_AutoOff");
constexpr auto mv_BoxMax = VarOf<MATH_Vector>(kVars, "mv_BoxMax");
constexpr auto mb_On = VarOf<std::int32_t>(kVars, "mb_On");
constexpr auto mi_GridKind = VarOf<std::int32_t>(kVars, "mi_GridKind");

// Stands for a message left unconfigured. Read as a real one, 999999 is 0xF423F, id 16959 with
// parameter 15, so bhv_Init replaces it.
constexpr std::int32_t kUnset = 999999;

// A configured message: its id in the low half and, from 0x10000 on, its parameter in the high half.
bool Matches(const AI_Message& message, std::int32_t configured)
{
    // For example 0x300D2 asks for id 210 with parameter 3, while plain 210 takes that id with any
    // parameter. The unsigned copy keeps a set top bit from spreading in the shift.
    const auto word = static_cast<std::uint32_t>(configured);
    return message.id == static_cast<std::int32_t>(word & 0xFFFFu) &&
           (word < 0x10000u || message.i1 == static_cast<std::int32_t>(word >> 16));
}

// The grid value of the kind, negated to unmark; a kind other than 1 and 2 marks nothing.
void Mark(const AI_Instance* self, bool on)
{
    const std::int32_t kind = Get(self, mi_GridKind);
    if (kind != 1 && kind != 2)
    {
        return;
    }
    const std::int32_t value = kind == 1 ? 24 : 32;
    const MATH_Vector low = Get(self, mv_BoxMin);
    const MATH_Vector high = Get(self, mv_BoxMax);
    AI_Grid_StampRect(&low, &high, on ? value : -value);
}

// The fresh switch time also starts the wait for the opposite automatic switch.
void Switch(AI_Instance* self, bool on)
{
    Mark(self, on);
    Set(self, mb_On, on ? 1 : 0);
    Set(self, mf_SwitchTime, AI_Time_GetCurrent());
}
} // namespace

int bhv_Messages()
{
    OBJ_GameObject* blocker = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const bool on = Get(self, mb_On) != 0;
    const bool timed = on ? Get(self, mb_AutoOff) && Get(self, mf_OffDelay) > 0.0f
                          : Get(self, mb_AutoOn) && Get(self, mf_OnDelay) > 0.0f;
    // Switched on at 100 with an off delay of 5, the blocker asks itself to switch off once 105 is
    // reached. If no grid is loaded the request is dropped, but the switch time stays, so a later
    // run asks again.
    if (timed && AI_Time_IsElapsed(Get(self, mf_SwitchTime), on ? Get(self, mf_OffDelay) : Get(self, mf_OnDelay)))
    {
        AI_Msg_SendId(blocker, on ? objects::kMsgSwitchOff : objects::kMsgSwitchOn, 0);
    }
    ForEachMessage(blocker,
                   [&](const AI_Message& message)
                   {
                       const bool gridLoaded = AI_Grid_GetCount() > 0;
                       // mb_On is read anew for each message, so an on and an off in one queue
                       // both take effect. The else lets a message switch only once, so the same
                       // message configured for both works as a toggle.
                       if (!Get(self, mb_On) && gridLoaded && Matches(message, Get(self, mi_OnMessage)))
                       {
                           Switch(self, true);
                       }
                       else if (Get(self, mb_On) && gridLoaded && Matches(message, Get(self, mi_OffMessage)))
                       {
                           Switch(self, false);
                       }
                   });
    return kGoOn;
}

int bhv_Init()
{
    OBJ_GameObject* blocker = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(blocker);
    const MATH_Vector at = PositionOf(RefOf(blocker));
    MATH_Vector low{};
    MATH_Vector high{};
    AI_Col_GetBVMin(blocker, &low);
    AI_Col_GetBVMax(blocker, &high);
    // The bounds are added to the position: at x 10, bounds of -2 and 3 give 8 and 13. The box is
    // kept from here on, so unmarking covers the cells that were marked even if the object has
    // moved.
    Set(self, mv_BoxMin, MATH_Vector{at.x + low.x, at.y + low.y, at.z + low.z});
    Set(self, mv_BoxMax, MATH_Vector{at.x + high.x, at.y + high.y, at.z + high.z});
    Set(self, mf_SwitchTime, AI_Time_GetCurrent());
    // Both tests must come before the defaults overwrite the settings. The timer sends the default
    // ids, which a custom message need not match, so a direction with a custom message gets no
    // automatic switch.
    const bool defaultOn = Get(self, mi_OnMessage) == kUnset;
    const bool defaultOff = Get(self, mi_OffMessage) == kUnset;
    if (defaultOn)
    {
        Set(self, mi_OnMessage, objects::kMsgSwitchOn);
    }
    if (defaultOff)
    {
        Set(self, mi_OffMessage, objects::kMsgSwitchOff);
    }
    Set(self, mb_AutoOn, defaultOn ? 1 : 0);
    Set(self, mb_AutoOff, defaultOff ? 1 : 0);
    return kGoOn;
}

int bhv_Start()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    AI_Flow_SwitchTrack(0, keys.Function(0));
    if (Get(AI_CurInstance, mb_StartOn))
    {
        AI_Msg_SendId(AI_CurObject, objects::kMsgSwitchOn, 0);
    }
    return kGoOn;
}

} // namespace scripts::IO_GridBlocker
