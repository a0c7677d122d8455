/*
 * Script natives that steer the global rewind recorder and read its state, speed and time budget.
 * The handlers move values between the AI stack and the AI_Vcr functions, which pass the call on
 * to the recorder. ENG_Recorder may be null at any call, so each access checks it first and falls
 * back to doing nothing or to a zero or idle answer. The budget is kept in microseconds, while
 * scripts deal in seconds or in a fraction of the full amount.
 */
#include "engine/ai/natives/aivcr.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/world/engglobals.h"
#include "engine/world/recorder.h"

#include <algorithm>
#include <cmath>

namespace
{
// In microseconds, as a float for the division. It has to agree with VCR_MAX_BUDGET, or a full
// budget would not read as 1.
constexpr float kFullBudget = 7000000.0f;

// The recorder function is a template argument, so the null check is written once for all the
// plain commands.
template <void (*Call)(VCR_Recorder*)> void OnRecorder()
{
    if (ENG_Recorder)
    {
        Call(ENG_Recorder);
    }
}

int State()
{
    // A missing recorder counts as idle, which spares the state queries a check of their own.
    return ENG_Recorder ? ENG_Recorder->state : VCR_STATE_IDLE;
}

template <void (*Call)()> AI_Word Plain(AI_Node* node)
{
    Call();
    return AI_Next(node);
}

template <std::int32_t (*Call)()> AI_Word PushInt(AI_Node* node)
{
    AI_Stack_PushInt(Call());
    return AI_Next(node);
}

AI_Word GetRewindSpeed(AI_Node* node)
{
    AI_Stack_PushFloat(ENG_Recorder ? ENG_Recorder->rewindSpeed : 0.0f);
    return AI_Next(node);
}

AI_Word SetRewindSpeed(AI_Node* node)
{
    AI_Vcr_SetRewindSpeed(AI_Stack_TakeFloat());
    return AI_Next(node);
}

AI_Word GetRewindFraction(AI_Node* node)
{
    AI_Stack_PushFloat(AI_Vcr_GetRewindFraction());
    return AI_Next(node);
}

AI_Word ConsumeRewindTime(AI_Node* node)
{
    AI_Vcr_ConsumeRewindTime(AI_Stack_TakeFloat());
    return AI_Next(node);
}
void RemoveObject(OBJ_GameObject* object)
{
    if (ENG_Recorder && object)
    {
        VCR_RemoveObject(ENG_Recorder, object);
    }
}
} // namespace

void AI_Vcr_StartRewind()
{
    OnRecorder<VCR_StartRewind>();
}

void AI_Vcr_RequestStopRewind()
{
    OnRecorder<VCR_RequestRewindStop>();
}

void AI_Vcr_StartRecording()
{
    OnRecorder<VCR_StartRecording>();
}

void AI_Vcr_StopRecording()
{
    OnRecorder<VCR_StopRecording>();
}

void AI_Vcr_Pause()
{
    OnRecorder<VCR_Pause>();
}

void AI_Vcr_Resume()
{
    OnRecorder<VCR_Resume>();
}

void AI_Vcr_RestartRecording()
{
    OnRecorder<VCR_Restart>();
}

void AI_Vcr_ResetRewindBudget()
{
    OnRecorder<VCR_ResetBudget>();
}

std::int32_t AI_Vcr_IsRewinding()
{
    const int state = State();
    // A requested stop and the ending phase still count as rewinding, so the answer stays 1 after
    // AI_Vcr_RequestStopRewind until the recorder leaves these states.
    return state == VCR_STATE_REWINDING || state == VCR_STATE_STOP_REQUESTED || state == VCR_STATE_ENDING;
}

std::int32_t AI_Vcr_IsRecording()
{
    return State() == VCR_STATE_RECORDING;
}

std::int32_t AI_Vcr_IsRewindFinishing()
{
    return State() == VCR_STATE_ENDING;
}

void AI_Vcr_MarkObject(OBJ_GameObject* object)
{
    if (ENG_Recorder && object)
    {
        VCR_MarkObject(ENG_Recorder, object);
    }
}

void AI_Vcr_SetRewindSpeed(float speed)
{
    if (ENG_Recorder && std::isfinite(speed))
    {
        ENG_Recorder->rewindSpeed = speed;
    }
}

float AI_Vcr_GetRewindFraction()
{
    // A budget of 3500000 gives 0.5.
    return ENG_Recorder ? static_cast<float>(ENG_Recorder->budget) / kFullBudget : 0.0f;
}

void AI_Vcr_ConsumeRewindTime(float seconds)
{
    if (!ENG_Recorder)
    {
        return;
    }
    // The budget never holds more than the full budget, so a larger spend or give-back changes nothing
    // more, and the subtraction cannot overflow.
    const std::int64_t micro = AI_TruncToInt64(seconds * 1000000.0f);
    // 1.5 seconds spends 1500000. A negative amount gives time back, and the line below then cuts
    // the budget to its maximum.
    VCR_ConsumeBudget(ENG_Recorder, std::clamp(micro, -VCR_MAX_BUDGET, VCR_MAX_BUDGET));
    ENG_Recorder->budget = std::min(ENG_Recorder->budget, VCR_MAX_BUDGET);
}

// 15753 and 15794 share one handler, so a change to AI_Vcr_IsRewinding reaches both.
const AI_NativeRow AI_VcrRows[] = {
    {15750, Plain<AI_Vcr_StartRewind>},
    {15751, Plain<AI_Vcr_RestartRecording>},
    {15752, Plain<AI_Vcr_RequestStopRewind>},
    {15753, PushInt<AI_Vcr_IsRewinding>},
    {15794, PushInt<AI_Vcr_IsRewinding>},
    {15754, AI_Obj_Native<AI_Vcr_MarkObject>},
    {15755, GetRewindSpeed},
    {15756, SetRewindSpeed},
    {15757, GetRewindFraction},
    {15785, Plain<AI_Vcr_StopRecording>},
    {15786, Plain<AI_Vcr_StartRecording>},
    {15787, Plain<AI_Vcr_Pause>},
    {15788, Plain<AI_Vcr_Resume>},
    {15790, Plain<AI_Vcr_ResetRewindBudget>},
    {15791, ConsumeRewindTime},
    {15792, AI_Obj_Native<RemoveObject>},
    {15793, PushInt<AI_Vcr_IsRecording>},
    {15795, PushInt<AI_Vcr_IsRewindFinishing>},
};
const std::size_t AI_VcrRowCount = sizeof AI_VcrRows / sizeof AI_VcrRows[0];
