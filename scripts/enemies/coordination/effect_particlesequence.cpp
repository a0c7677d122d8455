/*
 * Runs a timed start of particle generators, with its state spread over several behaviours.
 * bhv_Init parks and counts the generators and restores saved state, bhv_Messages turns messages
 * into Start, Stop or a save, and bhv_Frame stays on track 4 only while generators are still
 * waiting. They share the instance variables: mai_Fired and mi_Remaining hold the progress, and
 * two pending flags let one generator claim the shake and rumble. bhv_Init has to come first,
 * since the loops rely on its count.
 */
#include "scripts/enemies/coordination/effect_particlesequence.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_shake.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/coordination/effect_shared.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/savedrecord.h"

#include <algorithm>

namespace scripts::Effect_ParticleSequence
{
namespace
{
constexpr std::int32_t kStart = 110;
constexpr std::int32_t kSave = 7;
constexpr std::int32_t kSaveParameter = 1;
constexpr int kSequenceTrack = 4;
constexpr std::int32_t kRunningBit = 1;
constexpr std::int32_t kStartedBit = 2;
constexpr std::int32_t kParked = 0x40000;
constexpr std::int32_t kEmitting = 64;
constexpr const char* kKeyText = "Effect_ParticleSequence : the record key is not the object's own key";

// Positions matter: 0 is the frame function, 1 the camera, 2 the feedback manager, and the callers
// use these bare numbers.
KeyCache<3>& Keys()
{
    static KeyCache<3> keys({KeySpec{type::Function, kFrameKey}, KeySpec{type::Object, Camera::kObjectKey},
                             KeySpec{type::Object, FX_Manager::kObjectKey}});
    keys.Refresh();
    return keys;
}

// Keeps the loops inside the ten-slot arrays whatever the variable holds.
std::int32_t Count(const AI_Instance* self)
{
    return std::clamp<std::int32_t>(Get(self, mi_GeneratorCount), 0, kGenerators);
}

void Start(AI_Instance* self)
{
    // Stop leaves mb_Started set, so a sequence that is not repeatable plays once, even if it was
    // stopped early.
    if (Get(self, mb_Started) != 0 && Get(self, mb_Repeatable) == 0)
    {
        return;
    }
    for (std::int32_t i = 0; i < Count(self); ++i)
    {
        SetAt(self, mai_Fired, i, 0);
    }
    Set(self, mb_Started, 1);
    Set(self, mi_Remaining, Get(self, mi_GeneratorCount));
    Set(self, mf_StartTime, AI_Time_GetCurrent());
    AI_Flow_SwitchTrack(kSequenceTrack, Keys().Function(0));
    // A duration of 0 or less arms neither effect, so it silences the rumble as well.
    if (Get(self, mf_ShakeDuration) > 0.0f)
    {
        Set(self, mb_ShakePending, 1);
        Set(self, mb_RumblePending, 1);
    }
}

void Stop(ObjRef effect, AI_Instance* self)
{
    if (Get(self, mb_Started) == 0)
    {
        return;
    }
    for (std::int32_t i = 0; i < Count(self); ++i)
    {
        fn_Generator_Stop(effect, GetAt(self, mao_Generators, i));
    }
    AI_Flow_StopTrack(kSequenceTrack);
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef effect = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       if (effects::IsStart(message))
                       {
                           Start(self);
                       }
                       else if (effects::IsStop(message))
                       {
                           Stop(effect, self);
                       }
                       else if (message.id == kSave && message.i1 == kSaveParameter)
                       {
                           MemSave(effect);
                       }
                   });
    return kGoOn;
}

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(AI_CurObject);
    // Holds until the loop below finds a generator; with none, bhv_Frame uses the effect object
    // itself.
    Set(self, mb_SelfGenerator, 1);
    Set(self, mf_StartTime, 0.0f);
    Set(self, mi_GeneratorCount, 0);
    Set(self, mi_Remaining, 0);
    Set(self, mb_Started, 0);
    // Replaces the data's value in place, so a second pass would raise it again: 30 becomes 130,
    // then 230.
    Set(self, mi_RumbleStrength,
        AI_RoundToInt(effects::RumbleStrength(static_cast<float>(Get(self, mi_RumbleStrength)))));
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kGenerators); ++i)
    {
        OBJ_GameObject* generator = ObjectOf(GetAt(self, mao_Generators, i));
        if (!generator)
        {
            continue;
        }
        AI_PartGen_ChangeFlags(generator, kParked, kEmitting);
        AI_PartGen_ChangeFlags2(generator, 8, 0);
        AI_PartGen_Command(generator, 0);
        // Counts filled slots, while the other loops visit that many slots from 0, so the
        // generators must fill the array from the front without gaps.
        Set(self, mi_GeneratorCount, Get(self, mi_GeneratorCount) + 1);
        Set(self, mb_SelfGenerator, 0);
    }
    objects::CheckOwnerKey(Get(self, mi_RecordKey), kKeyText);
    // Comes last because it may set mb_Started, which the resets above would wipe out.
    MemLoad(RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_Frame()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef effect = RefOf(AI_CurObject);
    if (Get(self, mb_SelfGenerator) != 0)
    {
        fn_Generator_Start(effect, effect);
        AI_Flow_StopTrack(kSequenceTrack);
        return kGoOn;
    }
    for (std::int32_t i = 0; i < Count(self); ++i)
    {
        // Started at 12.0 with a delay of 1.5, a generator fires on the first frame at or after
        // 13.5; several may fire in one frame.
        if (GetAt(self, mai_Fired, i) == 0 &&
            Get(self, mf_StartTime) + GetAt(self, maf_Delays, i) <= AI_Time_GetCurrent())
        {
            fn_Generator_Start(effect, GetAt(self, mao_Generators, i));
            Set(self, mi_Remaining, WrappingDifference(Get(self, mi_Remaining), 1));
            SetAt(self, mai_Fired, i, 1);
        }
    }
    if (Get(self, mi_Remaining) <= 0)
    {
        AI_Flow_StopTrack(kSequenceTrack);
    }
    return kGoOn;
}

int bhv_SaveState()
{
    MemSave(RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_Rewind()
{
    // The answer is asked and left unused, as the game does.
    AI_Vcr_IsRewindFinishing();
    return kGoOn;
}

void MemSave(ObjRef effect)
{
    Procedure frame(effect, kModel);
    const AI_Instance* self = frame.instance();
    // Read from the track itself, so there is no separate flag to keep in step. A sequence under
    // way saves 3, a finished or stopped one 2, an untouched one 0.
    const bool running = AI_Flow_IsTrackFunction(kSequenceTrack, Keys().Function(0)) != 0;
    const std::int32_t value = (running ? kRunningBit : 0) | (Get(self, mb_Started) != 0 ? kStartedBit : 0);
    effects::SaveRunState(Get(self, mi_RecordKey), kKeyText, value);
}

void MemLoad(ObjRef effect)
{
    Procedure frame(effect, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t state = effects::LoadRunState(Get(self, mi_RecordKey), kKeyText);
    // Has to be tested first: -1 has all bits set and would pass for a running sequence.
    if (state == -1)
    {
        return;
    }
    if ((state & kRunningBit) != 0)
    {
        // bhv_Init has left mb_Started at 0, so the message gets through Start even when the
        // sequence is not repeatable.
        AI_Msg_SendId(frame.object(), kStart, 0);
    }
    else if ((state & kStartedBit) != 0)
    {
        // Blocks a sequence that may not repeat from playing again after the load.
        Set(self, mb_Started, 1);
    }
}

void fn_Generator_Start(ObjRef effect, ObjRef generator)
{
    Procedure frame(effect, kModel);
    AI_Instance* self = frame.instance();
    // Swaps the two masks bhv_Init passed, undoing the parking.
    AI_PartGen_ChangeFlags(ObjectOf(generator), kEmitting, kParked);
    if (Get(self, mb_ShakePending) != 0)
    {
        Camera::fn_Shake_StartEx(Keys()[1], Get(self, mf_ShakeDuration), Get(self, mf_ShakeRotAmplitude),
                                 Get(self, mf_ShakePosAmplitude), 1, Get(self, mf_ShakeFadeIn),
                                 Get(self, mf_ShakeFadeOut));
        // Spent by the first generator; the others of the same start bring no shake.
        Set(self, mb_ShakePending, 0);
    }
    if (Get(self, mb_RumblePending) != 0 && Get(self, mi_RumbleStrength) > 0)
    {
        const std::int32_t strength = Get(self, mi_RumbleStrength);
        FX_Manager::fn_Rumble_Add(Keys()[2], 1, Get(self, mf_ShakeDuration), strength, strength);
        Set(self, mb_RumblePending, 0);
    }
}

void fn_Generator_Stop(ObjRef, ObjRef generator)
{
    AI_PartGen_ChangeFlags(ObjectOf(generator), kParked, 0);
    AI_PartGen_ChangeFlags2(ObjectOf(generator), 64, 0);
}

} // namespace scripts::Effect_ParticleSequence
