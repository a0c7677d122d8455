#include "scripts/enemies/coordination/effect_repeatshake.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/savedrecord.h"

#include <algorithm>

namespace scripts::Effect_RepeatShake
{
namespace
{
constexpr std::int32_t kStart = 110;
constexpr std::int32_t kStop = 111;
constexpr std::int32_t kCoded = 2;
constexpr std::int32_t kStartCode = 206;
constexpr std::int32_t kStopCode = 207;
constexpr int kRepeatTrack = 4;
constexpr const char* kKeyText = "Effect_RepeatShake : the record key is not the object's own key";

KeyCache<2>& Keys()
{
    static KeyCache<2> keys({KeySpec{type::Function, kFrameKey}, KeySpec{type::Object, FX_Manager::kObjectKey}});
    keys.Refresh();
    return keys;
}

bool IsStart(const AI_Message& m)
{
    return m.id == kStart || (m.id == kCoded && m.i1 == kStartCode);
}

bool IsStop(const AI_Message& m)
{
    return m.id == kStop || (m.id == kCoded && m.i1 == kStopCode);
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (IsStart(message))
                       {
                           Set(self, mf_LastTime, AI_Time_GetCurrent());
                           Set(self, mf_Interval, 0.0f);
                           AI_Flow_SwitchTrack(kRepeatTrack, Keys().Function(0));
                       }
                       else if (IsStop(message))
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
    const float strength = std::clamp(Get(self, mf_RumbleStrength), 0.0f, 155.0f);
    Set(self, mf_RumbleStrength, strength > 0.0f ? strength + 100.0f : strength);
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
    const std::int32_t owner = Get(frame.instance(), mi_RecordKey);
    if (owner == -1)
    {
        return;
    }
    const bool running = AI_Flow_IsTrackFunction(kRepeatTrack, Keys().Function(0)) != 0;
    objects::SaveRecord(owner, kKeyText, {.hasValue = true, .value = running ? 1 : 0});
}

void MemLoad(ObjRef effect)
{
    Procedure frame(effect, kModel);
    const std::int32_t owner = Get(frame.instance(), mi_RecordKey);
    objects::SavedState state;
    if (owner != -1 && objects::LoadRecord(owner, kKeyText, &state) == objects::LoadResult::Restored &&
        state.hasValue && (state.value & 1) != 0)
    {
        AI_Msg_SendId(frame.object(), kStart, 0);
    }
}

} // namespace scripts::Effect_RepeatShake
