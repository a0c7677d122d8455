/*
 * Requests starts and stops of keyed effect entries in an object's modifier data and reports
 * whether a sequence is playing. Each native looks the data up anew, finds the entry by key and
 * does nothing, or gives 0, when either is absent. Starting only sets a request bit and the play
 * parameters; no effect is run from here. The channel variants resolve another object first and
 * then call the same native on it.
 */
#include "engine/ai/natives/aimdfseq.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/modifiers/effectseq.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/animation.h"

namespace
{
// Stored as the play time, it stands for playing at speed 1 and is not a duration.
constexpr float kPlayAtSpeedOne = -1.0f;

// Keys are compared as unsigned, so a script's -1 is looked up as 0xFFFFFFFF.
MDF_EffectSequence* Sequence(const OBJ_GameObject* object, std::int32_t key)
{
    MDF_EffectSeqData* data = AI_Mdf_FindType47(object);
    return data ? MDF_EffectSeq_FindSequence(data, static_cast<std::uint32_t>(key)) : nullptr;
}

// An emitter or a fade: start requested, speed 1.
template <typename Entry, Entry* (*Find)(MDF_EffectSeqData*, std::uint32_t), std::uint32_t StartBit>
void Start(OBJ_GameObject* object, std::int32_t key)
{
    MDF_EffectSeqData* data = AI_Mdf_FindType47(object);
    if (Entry* entry = data ? Find(data, static_cast<std::uint32_t>(key)) : nullptr)
    {
        // The bit is added and the other flags stay. The speed is set back to 1 each time, which
        // replaces a speed left in the entry.
        entry->flags |= StartBit;
        entry->speed = 1.0f;
    }
}
// Both instances differ only in entry type, finder and start bit, so the three must be changed
// together.
constexpr auto StartFade = Start<MDF_EffectLevelFade, MDF_EffectSeq_FindFade, MDF_EF_START>;
constexpr auto StartEmitter = Start<MDF_EffectEmitter, MDF_EffectSeq_FindEmitter, MDF_EE_START>;

// The same native on the channel target; nothing (0) without one.
template <auto Native, typename... A> auto OnChannel(OBJ_GameObject* object, std::int32_t channel, A... args)
{
    OBJ_GameObject* target = AI_Mdf_ChannelTarget(object, channel);
    using R = decltype(Native(target, args...));
    if (!target)
    {
        return R();
    }
    return Native(target, args...);
}
} // namespace

MDF_EffectSeqData* AI_Mdf_FindType47(const OBJ_GameObject* object)
{
    const MDF_Modifier* m = MDF_EffectSeq_Last(object);
    return m ? static_cast<MDF_EffectSeqData*>(m->data) : nullptr;
}

void AI_Mdf_TriggerType47Entry(OBJ_GameObject* object, std::int32_t key)
{
    AI_Mdf_TriggerType47EntryTimed(object, key, kPlayAtSpeedOne);
}

void AI_Mdf_TriggerType47EntryTimed(OBJ_GameObject* object, std::int32_t key, float playTime)
{
    if (MDF_EffectSequence* s = Sequence(object, key))
    {
        // The play time is set together with the request; another call before the request is taken
        // up replaces the earlier time.
        s->flags |= MDF_ES_START;
        s->playTime = playTime;
    }
}

void AI_Mdf_ResetType47(OBJ_GameObject* object, std::int32_t key)
{
    if (MDF_EffectSequence* s = Sequence(object, key))
    {
        MDF_EffectSeq_StopSequence(s);
    }
}

std::int32_t AI_Mdf_IsType47EntryActive(OBJ_GameObject* object, std::int32_t key)
{
    const MDF_EffectSequence* s = Sequence(object, key);
    constexpr std::uint32_t playing = MDF_ES_EMITTERS_LIVE | MDF_ES_RUNNING;
    // Both bits must be set. Comparing with the whole mask matters, as a plain non-zero test would
    // accept a sequence with just one of them.
    return s && (s->flags & playing) == playing ? 1 : 0;
}

void AI_Mdf_StartType47Fade(OBJ_GameObject* object, std::int32_t key)
{
    StartFade(object, key);
}

void AI_Mdf_StartType47Emitter(OBJ_GameObject* object, std::int32_t key)
{
    StartEmitter(object, key);
}

OBJ_GameObject* AI_Mdf_ChannelTarget(OBJ_GameObject* object, std::int32_t channel)
{
    OBJ_GameObject* owner = object ? ANI_GetChannelOwner(object) : nullptr;
    // Only the low byte counts: 256 means channel 0, and -1 becomes 255. So -1 does not select the
    // object itself here.
    return owner ? ANI_GetChannelObject(owner, channel & 0xFF) : nullptr;
}

// Has a name of its own, unlike the other channel variants, because the header offers it to C++
// callers.
std::int32_t AI_Mdf_IsChannelType47EntryActive(OBJ_GameObject* object, std::int32_t channel, std::int32_t key)
{
    return OnChannel<AI_Mdf_IsType47EntryActive>(object, channel, key);
}

// OnChannel entries take object, channel and then the arguments of the plain native.
const AI_NativeRow AI_MdfSeqRows[] = {
    {15869, AI_Obj_Native<AI_Mdf_TriggerType47Entry>},
    {15875, AI_Obj_Native<AI_Mdf_TriggerType47EntryTimed>},
    {15873, AI_Obj_Native<AI_Mdf_ResetType47>},
    {15874, AI_Obj_Native<AI_Mdf_IsType47EntryActive>},
    {15870, AI_Obj_Native<AI_Mdf_StartType47Fade>},
    {15871, AI_Obj_Native<AI_Mdf_StartType47Emitter>},
    {15876, AI_Obj_Native<OnChannel<AI_Mdf_TriggerType47Entry, std::int32_t>>},
    {15881, AI_Obj_Native<OnChannel<AI_Mdf_TriggerType47EntryTimed, std::int32_t, float>>},
    {15879, AI_Obj_Native<OnChannel<AI_Mdf_ResetType47, std::int32_t>>},
    {15882, AI_Obj_Native<AI_Mdf_IsChannelType47EntryActive>},
    {15877, AI_Obj_Native<OnChannel<AI_Mdf_StartType47Fade, std::int32_t>>},
    {15878, AI_Obj_Native<OnChannel<AI_Mdf_StartType47Emitter, std::int32_t>>},
};
const std::size_t AI_MdfSeqRowCount = sizeof AI_MdfSeqRows / sizeof AI_MdfSeqRows[0];
