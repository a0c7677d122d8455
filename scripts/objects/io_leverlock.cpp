/*
 * Runs two locks over one implementation, with the differences held in two constant rule tables.
 * Each lock's bhv_Init puts its message function on track 0; from there Messages matches a report
 * to a condition by the sender's IO id, and SetCondition or ClearCondition stores it. Those two
 * also own the open flag and tell the gates when it changes, so conditions should be written
 * through them. The state lives in the variables of the current instance, and the rules themselves
 * never change.
 */
#include "scripts/objects/io_leverlock.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/objref.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan_actorcomm.h"

namespace scripts
{
namespace
{
// What sets a lock's conditions: the IO ids of its five reporters, the lever's threshold and side, the two
// rotating levers' bands, the parameter of the second switch, the number it reports, and its variables.
struct LockRules
{
    std::uint32_t messagesKey;
    const char* name;
    std::int32_t switchA, lever, rotA, rotB, switchB;
    // Compared strictly, so a lever exactly at the threshold does not hold.
    float leverThreshold;
    bool leverAbove; // the lever holds above its threshold (else below)
    float rotALow, rotAHigh, rotBLow, rotBHigh;
    std::int32_t switchBParameter;
    std::int32_t reported;
    // Makes a checkpoint notification call the diagnostic hook; it has no effect on the
    // conditions.
    bool checkpointToHook;
    // Handles to the lock's own variables, not values. The two locks lay out their blocks
    // differently, mi_CondRotB being at offset 16 in one and 12 in the other, so a handle must not
    // be used with the other lock's instance.
    Var<std::int32_t> condLever, condRotA, open, condRotB, condSwitchB, condSwitchA;
    Var<std::uint32_t> switchObject;
};

// Builds a rule table at compile time from the model's variable list. The ids of the first switch
// and the lever and the first rotating lever's band are the same for both locks and are fixed in
// the body.
template <const ModelDescription& M>
consteval LockRules Rules(std::uint32_t messagesKey, std::int32_t rotA, std::int32_t rotB, std::int32_t switchB,
                          float leverThreshold, bool leverAbove, float rotBLow, float rotBHigh,
                          std::int32_t switchBParameter, std::int32_t reported, bool checkpointToHook)
{
    // The values are matched to the fields by position, so a field added to or moved in LockRules
    // must be changed here at the same place.
    return {messagesKey,
            M.name,
            10507,
            10508,
            rotA,
            rotB,
            switchB,
            leverThreshold,
            leverAbove,
            3.1f,
            3.2f,
            rotBLow,
            rotBHigh,
            switchBParameter,
            reported,
            checkpointToHook,
            VarOf<std::int32_t>(M.vars, "mi_CondLever"),
            VarOf<std::int32_t>(M.vars, "mi_CondRotA"),
            VarOf<std::int32_t>(M.vars, "mi_Open"),
            VarOf<std::int32_t>(M.vars, "mi_CondRotB"),
            VarOf<std::int32_t>(M.vars, "mi_CondSwitchB"),
            VarOf<std::int32_t>(M.vars, "mi_CondSwitchA"),
            VarOf<std::uint32_t>(M.vars, "mo_Switch")};
}

// The lever holds below -1.5, so -1.6 counts and -1.5 does not; both rotating levers share the
// band 3.1 to 3.2, and the second switch counts when it reports on.
constexpr LockRules kLock = Rules<IO_LeverLock::kModel>(IO_LeverLock::kMessagesKey, 10513, 10514, 10515, -1.5f, false,
                                                        3.1f, 3.2f, objects::kEventOn, 5, false);
// Here the lever holds above 0, the second rotating lever has the band 1.5 to 1.6, and the second
// switch counts when it reports off.
constexpr LockRules kLock2 = Rules<IO_LeverLock2::kModel>(IO_LeverLock2::kMessagesKey, 10512, 10511, 10516, 0.0f, true,
                                                          1.5f, 1.6f, objects::kEventOff, 6, true);

// The gates get the on or off code in i1 and the lock's number, 5 or 6, in i2, which tells the two
// locks apart.
void TellGPs(std::int32_t code, std::int32_t reported)
{
    AI_Message message;
    AI_Msg_Reset(&message);
    message.sender = RefOf(AI_CurObject);
    message.id = objects::kMsgEvent;
    message.i1 = code;
    message.i2 = reported;
    IO_Manager::fn_SendToGPs(IO_Manager::Object(), message);
}

// Whether the lock opens: the first switch 1 and the four other conditions set.
bool AllHold(const AI_Instance* self, const LockRules& r)
{
    return Get(self, r.condSwitchA) == 1 && Get(self, r.condLever) != 0 && Get(self, r.condRotA) != 0 &&
           Get(self, r.condRotB) != 0 && Get(self, r.condSwitchB) != 0;
}

// The condition is stored before the test, so the report that completes the set opens the lock at
// once. The open flag is not tested: a repeated report while all five hold releases and tells
// again. Rotated avoids this by calling on changes only.
void SetCondition(AI_Instance* self, const LockRules& r, Var<std::int32_t> condition)
{
    Set(self, condition, 1);
    if (AllHold(self, r))
    {
        Talvan::fn_ReleaseGrabbedEnemy(kMainActor);
        TellGPs(objects::kEventOn, r.reported);
        Set(self, r.open, 1);
    }
}

// Losing one condition is enough to close. The open flag guards the message, so clearing
// conditions of a closed lock tells the gates nothing.
void ClearCondition(AI_Instance* self, const LockRules& r, Var<std::int32_t> condition)
{
    Set(self, condition, 0);
    if (Get(self, r.open) == 1)
    {
        TellGPs(objects::kEventOff, r.reported);
        Set(self, r.open, 0);
    }
}

// A rotating lever's condition follows whether its angle lies strictly inside the band.
void Rotated(AI_Instance* self, const LockRules& r, Var<std::int32_t> condition, float angle, float low, float high)
{
    // The angle is wrapped first because the bands are given within a single turn. With the band
    // 3.1 to 3.2, 3.15 is inside while 3.2 itself is outside.
    const float a = WrapTurn(angle);
    const bool inside = low < a && a < high;
    if (inside && !Get(self, condition))
    {
        SetCondition(self, r, condition);
    }
    else if (!inside && Get(self, condition))
    {
        ClearCondition(self, r, condition);
    }
}

void SwitchReported(AI_Instance* self, const LockRules& r, std::int32_t code)
{
    if (code == objects::kEventOn)
    {
        ObjRef found = kNoObject;
        IO_Manager::fn_GetIO(IO_Manager::Object(), &found, r.switchA);
        // Stored even when the lookup gives 0, which it does when the switch's main activation is
        // off. The condition below is set in that case too.
        Set(self, r.switchObject, found);
        if (OBJ_GameObject* lockSwitch = ObjectOf(found))
        {
            AI_Msg_SendId(lockSwitch, objects::kMsgEvent, objects::kEventOff);
        }
        else
        {
            Diag_Hook("lever lock: no active switch under its IO id");
        }
        SetCondition(self, r, r.condSwitchA);
    }
    else if (code == objects::kEventOff)
    {
        ClearCondition(self, r, r.condSwitchA);
    }
}

int Messages(const LockRules& r)
{
    AI_Instance* self = AI_CurInstance;
    constexpr int kRestWaits = 0;
    ForEachMessageUntil(AI_CurObject,
                        [&](const AI_Message& message)
                        {
                            const std::int32_t code = message.i1;
                            if (code == objects::kEventStepPositive || code == objects::kEventStepNegative ||
                                code == objects::kEventActivated || code == objects::kEventReleased)
                            {
                                // Ends the pass over the queue. The codes are tested before the
                                // sender's id, so such a message from a source outside the five
                                // reporters stops it as well.
                                return kRestWaits;
                            }
                            const std::int32_t id = message.i2;
                            if (id == r.switchA && message.id == objects::kMsgEvent)
                            {
                                SwitchReported(self, r, code);
                            }
                            else if (id == r.lever)
                            {
                                const float f = message.f1;
                                const bool holds = r.leverAbove ? f > r.leverThreshold : f < r.leverThreshold;
                                // Each lever report sets or clears, whether or not the state
                                // changed.
                                holds ? SetCondition(self, r, r.condLever) : ClearCondition(self, r, r.condLever);
                            }
                            else if (id == r.rotA)
                            {
                                Rotated(self, r, r.condRotA, message.f1, r.rotALow, r.rotAHigh);
                            }
                            else if (id == r.rotB)
                            {
                                Rotated(self, r, r.condRotB, message.f1, r.rotBLow, r.rotBHigh);
                            }
                            else if (id == r.switchB && code == r.switchBParameter)
                            {
                                // This condition has no clearing branch: once the second switch
                                // has reported its code, it stays set, and a different code is
                                // ignored.
                                SetCondition(self, r, r.condSwitchB);
                            }
                            else if (r.checkpointToHook && message.id == objects::kMsgNotify &&
                                     code == objects::kNotifyCheckpoint)
                            {
                                Diag_Hook(r.name);
                            }
                            return kGoOn;
                        });
    return kGoOn;
}

// The object goes to the hook, then track 0 runs the lock's message function (cached by its caller).
int Init(const LockRules& r, KeyCache<1>& messages)
{
    // The cache must be refreshed before Function(0) is read below.
    messages.Refresh();
    Diag_Hook(r.name);
    AI_Flow_SwitchTrack(0, messages.Function(0));
    return kGoOn;
}
} // namespace

int IO_LeverLock::bhv_Messages()
{
    return Messages(kLock);
}

int IO_LeverLock::bhv_Init()
{
    // Each lock has its own static cache, since the cached key differs between them.
    static KeyCache keys({KeySpec{type::Function, kLock.messagesKey}});
    return Init(kLock, keys);
}

int IO_LeverLock2::bhv_Messages()
{
    return Messages(kLock2);
}

int IO_LeverLock2::bhv_Init()
{
    static KeyCache keys({KeySpec{type::Function, kLock2.messagesKey}});
    return Init(kLock2, keys);
}

} // namespace scripts
