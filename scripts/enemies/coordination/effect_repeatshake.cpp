/*
 * Plays a shake and rumble repeatedly, driven by a countdown and a random timer. A start message
 * resets only the timer and puts bhv_Frame on track 4; bhv_Frame then plays through fn_Play, draws
 * the next interval and lowers mi_Count until it stops the track. bhv_Init must run before that,
 * as it converts the rumble strength and sends a saved running repeat its start message again.
 */
#include "scripts/enemies/coordination/effect_repeatshake.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/coordination/effect_shared.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::Effect_RepeatShake
{
namespace
{
constexpr std::int32_t kStart = 110;
constexpr int kRepeatTrack = 4;
constexpr const char* kKeyText = "Effect_RepeatShake : the record key is not the object's own key";

// Index 0 is the frame function and 1 the feedback manager.
KeyCache<2>& Keys()
{
    static KeyCache<2> keys({KeySpec{type::Function, kFrameKey}, KeySpec{type::Object, FX_Manager::kObjectKey}});
    keys.Refresh();
    return keys;
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (effects::IsStart(message))
                       {
                           Set(self, mf_LastTime, AI_Time_GetCurrent());
                           // Makes the first frame play without a wait. mi_Count is left as it is,
                           // so a restart continues the old budget.
                           Set(self, mf_Interval, 0.0f);
                           AI_Flow_SwitchTrack(kRepeatTrack, Keys().Function(0));
                       }
                       else if (effects::IsStop(message))
                       {
                           AI_Flow_StopTrack(kRepeatTrack);
                       }
                   });
    return kGoOn;
}

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(AI_CurObject);
    // Overwrites the data's value, so it must happen once: 50 gives 150, and a second pass 250.
    Set(self, mf_RumbleStrength, effects::RumbleStrength(Get(self, mf_RumbleStrength)));
    objects::CheckOwnerKey(Get(self, mi_RecordKey), kKeyText);
    MemLoad(RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_SaveState()
{
    MemSave(RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_Frame()
{
    AI_Instance* self = AI_CurInstance;
    // With a count of 3, effects play at 3 and at 2; the next frame finds 1 and stops.
    if (Get(self, mi_Count) <= 1)
    {
        AI_Flow_StopTrack(kRepeatTrack);
        return kGoOn;
    }
    if (AI_Time_IsElapsed(Get(self, mf_LastTime), Get(self, mf_Interval)))
    {
        fn_Play(RefOf(AI_CurObject));
        Set(self, mf_LastTime, AI_Time_GetCurrent());
        Set(self, mf_Interval, AI_Rand_Float(Get(self, mf_IntervalMin), Get(self, mf_IntervalMax)));
        Set(self, mi_Count, Get(self, mi_Count) - 1);
    }
    return kGoOn;
}

void fn_Play(ObjRef effect)
{
    Procedure frame(effect, kModel);
    const AI_Instance* self = frame.instance();
    FX_Manager::fn_Hit(Keys()[1],
                       {Get(self, mf_ShakeDuration), Get(self, mf_ShakeAmplitude), Get(self, mf_ShakeFadeOut)},
                       {Get(self, mf_RumbleKind), Get(self, mf_RumbleDuration), Get(self, mf_RumbleStrength)}, 0);
}

void MemSave(ObjRef effect)
{
    Procedure frame(effect, kModel);
    // Only the running bit is stored; the remaining count and the interval are not part of the
    // record.
    const bool running = AI_Flow_IsTrackFunction(kRepeatTrack, Keys().Function(0)) != 0;
    effects::SaveRunState(Get(frame.instance(), mi_RecordKey), kKeyText, running ? 1 : 0);
}

void MemLoad(ObjRef effect)
{
    Procedure frame(effect, kModel);
    const std::int32_t state = effects::LoadRunState(Get(frame.instance(), mi_RecordKey), kKeyText);
    // The bit test alone would take -1, the answer for no record, as running.
    if (state != -1 && (state & 1) != 0)
    {
        AI_Msg_SendId(frame.object(), kStart, 0);
    }
}

} // namespace scripts::Effect_RepeatShake
