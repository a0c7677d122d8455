// The insert trigger's flags, states and styles, its message matching and its saved record.
#include "scripts/camera/cam_inserttrigger.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "platform/addr32.h"
#include "scripts/camera/cam_inserttrigger_vars.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::Cam_InsertTrigger
{
namespace
{
// Values of mi_State, except kStyleMove, which is a style, and the two message ids that follow it.
constexpr std::int32_t kRunning = 1;
constexpr std::int32_t kEndBlend = 3;
constexpr std::int32_t kEntryTransition = 4;
constexpr std::int32_t kExitMove = 6;
constexpr std::int32_t kStyleMove = 1;
constexpr std::int32_t kSwitchMessage = 2;
constexpr std::int32_t kValueMessage = 213;
// Messages of this model never trigger.
constexpr std::uint32_t kSilentModelKey = 0x057CCBB2;
constexpr const char* kNoOwner = "Cam_InsertTrigger : the owner key is not set";

// A trigger of another model yields no instance through kModel, so the flag is looked up only in
// blocks that have this layout.
void ChangeFlag(ObjRef trigger, Var<std::int32_t> flag, std::int32_t value)
{
    Procedure frame(trigger, kModel);
    Set(frame.instance(), flag, value);
}

std::int32_t Style(ObjRef trigger, Var<std::int32_t> style)
{
    Procedure frame(trigger, kModel);
    return Get(frame.instance(), style);
}
} // namespace

void fn_TriggerOn(ObjRef trigger)
{
    ChangeFlag(trigger, mb_TriggerOn, 1);
}

void fn_TriggerOff(ObjRef trigger)
{
    ChangeFlag(trigger, mb_TriggerOff, 1);
}

void fn_ClearTriggers(ObjRef trigger)
{
    ChangeFlag(trigger, mb_TriggerOn, 0);
    ChangeFlag(trigger, mb_TriggerOff, 0);
}

// A pending opposite request cancels the trigger: both flags are cleared and the answer is 0. With
// starting set, on = 1 and off = 0 answer 1 and leave the flag standing, while on = 1 and off = 1
// answer 0 and clear both.
void fnb_TakeTrigger(ObjRef trigger, std::int32_t* out, std::int32_t starting)
{
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    const bool on = Get(self, mb_TriggerOn) != 0;
    const bool off = Get(self, mb_TriggerOff) != 0;
    *out = 0;
    if (starting != 0)
    {
        if (off)
        {
            fn_ClearTriggers(frame.self());
            return;
        }
        *out = on ? 1 : 0;
        return;
    }
    if (on)
    {
        fn_ClearTriggers(frame.self());
        return;
    }
    *out = off ? 1 : 0;
}

void fn_SetState(ObjRef trigger, std::int32_t state)
{
    Procedure frame(trigger, kModel);
    // The old state must be copied before it is overwritten. Going from 4 to 1 leaves 4 as the
    // previous state.
    Set(frame.instance(), mi_PrevState, Get(frame.instance(), mi_State));
    Set(frame.instance(), mi_State, state);
}

void fnb_IsCut(ObjRef trigger, std::int32_t* out)
{
    *out = Style(trigger, mi_StartStyle) != kStyleMove ? 1 : 0;
}

void fnb_EndIsCut(ObjRef trigger, std::int32_t* out)
{
    *out = Style(trigger, mi_EndStyle) != kStyleMove ? 1 : 0;
}

void fni_GetStartStyle(ObjRef trigger, std::int32_t* out)
{
    *out = Style(trigger, mi_StartStyle);
}

void fni_GetEndStyle(ObjRef trigger, std::int32_t* out)
{
    *out = Style(trigger, mi_EndStyle);
}

void fnb_DelayElapsed(ObjRef trigger, std::int32_t* out, float seconds)
{
    // The comparison is strict: with a trigger time of 10 and a delay of 2, time 12 answers 0 and
    // 12.5 answers 1.
    Procedure frame(trigger, kModel);
    *out = AI_Time_GetCurrent() - Get(frame.instance(), mf_TriggerTime) > seconds ? 1 : 0;
}

void fnb_MatchMessage(ObjRef trigger, std::int32_t* out, const AI_Message& message, std::int32_t id)
{
    static KeyCache keys({KeySpec{type::Model, kSilentModelKey}});
    keys.Refresh();
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    // Here the wanted id travels in i1, not in the message id. The branch returns even without a
    // match, so message 2 never reaches the direct comparison below.
    if (message.id == kSwitchMessage)
    {
        if (message.i1 == id)
        {
            Set(self, mo_LastTriggerer, message.sender);
            Set(self, mb_EndAtOnce, message.i2 == 1 ? 1 : 0);
            *out = 1;
        }
        return;
    }
    if (message.id == kValueMessage)
    {
        // The threshold is inclusive: a value equal to the minimum triggers.
        if (message.i1 == id && message.f1 >= Get(self, mf_MinTriggerValue))
        {
            Set(self, mo_LastTriggerer, message.sender);
            *out = 1;
        }
        return;
    }
    const AI_Model* silent = ADDR32_ToPtrAs<AI_Model>(keys[0]);
    OBJ_GameObject* sender = ObjectOf(message.sender);
    // Only this direct form looks at the sender's model. If the model or the sender cannot be
    // resolved, the test is skipped and a matching id triggers.
    if (message.id == id && !(silent && sender && AI_Inst_IsModel(sender, silent) != 0))
    {
        Set(self, mo_LastTriggerer, message.sender);
        *out = 1;
    }
}

void fn_SaveRecord(ObjRef trigger)
{
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t owner = Get(self, mi_OwnerKey);
    // An owner key of -1 means that no record is kept.
    if (self && owner != -1)
    {
        objects::SaveRecord(owner, kNoOwner, {.hasValue = true, .value = Get(self, mi_UsesLeft)});
    }
}

void fn_LoadRecord(ObjRef trigger)
{
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t owner = Get(self, mi_OwnerKey);
    objects::SavedState state;
    // The order matters: the record is read only with a valid key, and hasValue is looked at only
    // after a successful load. Otherwise the current number of uses stays.
    if (self && owner != -1 && objects::LoadRecord(owner, kNoOwner, &state) == objects::LoadResult::Restored &&
        state.hasValue)
    {
        Set(self, mi_UsesLeft, state.value);
    }
}

void fn_OnCameraCut(ObjRef trigger)
{
    static KeyCache keys({KeySpec{type::Function, kMainKey}});
    keys.Refresh();
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    // A cut matters only during the entry transition, and in other states the call changes
    // nothing.
    if (!self || Get(self, mi_State) != kEntryTransition)
    {
        return;
    }
    // Restarting the time here makes fnb_DelayElapsed count from the cut instead of from the
    // original trigger.
    Set(self, mf_TriggerTime, AI_Time_GetCurrent());
    fn_SetState(frame.self(), kRunning);
    AI_Flow_SwitchCurrentTrack(keys.Function(0));
}

void fn_OnCameraBlocked(ObjRef trigger)
{
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_State) != kExitMove)
    {
        return;
    }
    // A zero or negative blend time skips the blend state and finishes at once.
    if (Get(self, mf_EndBlendTime) > 0.0f)
    {
        fn_SetState(frame.self(), kEndBlend);
        // Stamped as the blend state begins, so that its elapsed time starts at zero.
        Set(self, mf_StateStart, AI_Time_GetCurrent());
    }
    else
    {
        fn_Finish(frame.self());
    }
}

} // namespace scripts::Cam_InsertTrigger
