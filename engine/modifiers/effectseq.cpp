/*
 * Plays timed effects on an object: particle emitters, fades of material level values, and
 * sequences that trigger both along a timeline. Sequence links name their emitters and fades by
 * key; syncing the arrays turns keys into pointers and works out each sequence's length, so it
 * must follow any change to arrays, keys or times. Work is requested by raising a start flag,
 * which the next Apply consumes while stepping emitters, then fades, then sequences. While the
 * recorder plays back, timers start at their full length and end at zero. Reset stops everything
 * timed and restores the faded levels.
 */
#include "engine/modifiers/effectseq.h"

#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/display/displaycontext.h"
#include "engine/display/material.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/visual.h"
#include "engine/loading/handles.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/animation.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstring>

namespace
{
// Stream sizes of one record, the skipped name block included: an emitter is 10 words and 128
// bytes, a fade 7 words and 128, a sequence 4 words and 128. They must match what ReadItems
// consumes, since it checks the remaining bytes against them.
constexpr std::uint64_t kEmitterBytes = 168;
constexpr std::uint64_t kFadeBytes = 156;
constexpr std::uint64_t kSequenceBytes = 144;
constexpr std::uint32_t kNameBytes = 128;
constexpr std::uint32_t kEntryKept = 0x40000;
constexpr std::uint32_t kGeneratorUntimed = 0x10000;
constexpr float kShortest = 0.016f;
constexpr float kEmitterTail = 20.0f;
// Degrees to radians: 90 becomes about 1.5708.
constexpr float kDegrees = 0.017453333f;

MDF_EffectSeqData* DataOf(const MDF_Modifier* modifier)
{
    return static_cast<MDF_EffectSeqData*>(modifier->data);
}

bool PlayingBack()
{
    return ENG_Recorder && VCR_IsPlayingBack(ENG_Recorder);
}

// A count below 1 frees the array; a missing one is made zero-filled; an existing one stays.
template <class T> T* Resize(T* array, std::int32_t count)
{
    // The array does not know its own length. Raising a count from 3 to 5 while the old array is
    // held leaves room for 3, so a count has to be set while the pointer is still null.
    if (count < 1)
    {
        MEM_Free(array);
        return nullptr;
    }
    if (array)
    {
        return array;
    }
    auto* out = static_cast<T*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(T) * std::size_t(count)));
    std::memset(static_cast<void*>(out), 0, sizeof(T) * std::size_t(count));
    return out;
}

// The copy is bitwise, so pointers inside the items still lead to the source's data until the
// caller replaces them, as Create does for the link arrays.
template <class T> T* Copy(const T* from, std::int32_t count)
{
    if (!from || count < 1)
    {
        return nullptr;
    }
    auto* out = static_cast<T*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(T) * std::size_t(count)));
    std::memcpy(static_cast<void*>(out), from, sizeof(T) * std::size_t(count));
    return out;
}

MAT_Level* LevelOf(OBJ_GameObject* owner, const MDF_EffectLevelFade* fade)
{
    if (!owner || !(owner->identityFlags & OBJ_ID_VISUAL) || !owner->base || !owner->base->visual)
    {
        return nullptr;
    }
    // Stays null when the lookup finds no element, so callers test the result before touching the
    // level.
    MAT_Level* level = nullptr;
    DISP_VisualGetElement(owner->base->visual->material, &level, fade->materialIndex, fade->levelIndex);
    return level;
}

void SetLevelDisabled(MAT_Level* level, bool disabled)
{
    level->flags = disabled ? level->flags | MAT_LEVEL_DISABLED : level->flags & ~MAT_LEVEL_DISABLED;
}

void RefreshGenerator(MDF_EffectEmitter* emitter)
{
    void* address = nullptr;
    LOA_GetHandleAddress(emitter->generatorHandle, &address);
    emitter->generator = static_cast<OBJ_GameObject*>(address);
}

// A kept entry (its generator keeps finished entries) is flagged to finish; any other is removed.
void EndEntry(MDF_EffectEmitter* emitter)
{
    // A key of -1 means no live entry. The key itself is left as it is here; a caller that wants
    // the entry forgotten sets it to -1 afterwards.
    if (emitter->entryKey == -1)
    {
        return;
    }
    DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(emitter->generator);
    DISP_PartGenInstance* instance = emitter->generator ? DISP_PartGen_InstanceOf(emitter->generator) : nullptr;
    if (generator && instance)
    {
        if (generator->flags & kEntryKept)
        {
            DISP_PartGen_SetEntryFlags(instance, emitter->entryKey, kEntryKept, 1);
        }
        else
        {
            DISP_PartGen_RemoveEntryByKey(instance, emitter->entryKey);
        }
    }
}

OBJ_GameObject* AttachTarget(OBJ_GameObject* owner, std::uint32_t channel)
{
    // 0xFFFFFFFF attaches to the owner itself. Otherwise the low byte picks the channel, so 0x102
    // means channel 2; a channel owner that is neither visual nor animated is used directly.
    if (channel == 0xFFFFFFFF)
    {
        return owner;
    }
    OBJ_GameObject* target = ANI_GetChannelOwner(owner);
    if (target && (target->identityFlags & (OBJ_ID_VISUAL | OBJ_ID_ANIMATED)))
    {
        target = ANI_GetChannelObject(target, static_cast<int>(channel & 0xFF));
    }
    return target;
}

float PosedDepth()
{
    const OBJ_GameObject* posed = DISP_CurrentContext ? DISP_CurrentContext->animatedOwner : nullptr;
    if (!posed || !posed->matrices)
    {
        return 0.0f;
    }
    const float z = posed->matrices->m[3][2];
    // A result of 0 stands for no posed object, so a real depth of 0 is moved to 0.001 to keep the
    // two apart.
    return z == 0.0f ? 0.001f : z;
}

void StartEmitter(OBJ_GameObject* owner, MDF_EffectEmitter* emitter)
{
    DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(emitter->generator);
    OBJ_GameObject* target = generator ? AttachTarget(owner, emitter->channel) : nullptr;
    // Apply has already cleared the start flag, so a start without a generator or a target is
    // dropped, not tried again on the next pass.
    if (!target)
    {
        return;
    }
    MATH_Matrix rx;
    MATH_Matrix ry;
    MATH_Matrix rz;
    MATH_MatrixRotationX(&rx, emitter->rotation.x * kDegrees, true);
    MATH_MatrixRotationY(&ry, emitter->rotation.y * kDegrees, true);
    MATH_MatrixRotationZ(&rz, emitter->rotation.z * kDegrees, true);
    MATH_Matrix rxy;
    MATH_Matrix r;
    // The product is X, then Y, then Z, and its rows become the entry's three axes. Another order
    // would turn the emitter differently as soon as two angles are non-zero.
    MATH_MatrixMul(&rxy, &rx, &ry);
    MATH_MatrixMul(&r, &rxy, &rz);
    DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(emitter->generator);
    // A restart removes the previous entry first. Its key is about to be overwritten, and without
    // the key the emitter could no longer end it.
    if (emitter->entryKey != -1 && instance)
    {
        DISP_PartGen_RemoveEntryByKey(instance, emitter->entryKey);
    }
    const MATH_Vector axes[3] = {
        {r.m[0][0], r.m[0][1], r.m[0][2]}, {r.m[1][0], r.m[1][1], r.m[1][2]}, {r.m[2][0], r.m[2][1], r.m[2][2]}};
    emitter->entryKey = DISP_PartGen_AddEntry(generator, emitter->generator, &emitter->offset, &axes[0], &axes[1],
                                              &axes[2], target, PosedDepth());
    if (instance)
    {
        DISP_PartGen_SetEntryFlags(instance, emitter->entryKey, kEntryKept, 0);
    }
    emitter->timer = 0.0f;
    emitter->flags &= ~MDF_EE_TIMED;
    // An emitter without a timer is not ended by Apply; it lasts until StopSequence, a restart or
    // the generator itself ends it. A duration of 0, as links from a version 0 stream have, leads
    // here.
    if (emitter->entryKey == -1 || (generator->flags & kGeneratorUntimed) || emitter->duration < kShortest)
    {
        return;
    }
    emitter->flags |= MDF_EE_TIMED;
    if (PlayingBack())
    {
        emitter->timer = emitter->duration;
    }
}

void StartFade(OBJ_GameObject* owner, MDF_EffectLevelFade* fade)
{
    if (!(owner->identityFlags & OBJ_ID_VISUAL))
    {
        return;
    }
    MAT_Level* level = LevelOf(owner, fade);
    const bool back = PlayingBack();
    // The original value is taken on the first start only. A later start would find a level that
    // is already faded, and Reset would then restore the wrong value.
    if (level && !(fade->flags & MDF_EF_SAVED))
    {
        fade->savedValue = MAT_LevelValue(level);
        fade->savedDisabled = level->flags & MAT_LEVEL_DISABLED;
        // A fade too short to run jumps straight to its final value. Playback also begins at the
        // final value, because it runs the fade from its end to its beginning.
        MAT_SetLevelValue(level, static_cast<std::uint8_t>(fade->duration < kShortest || back ? fade->to : fade->from));
        fade->flags |= MDF_EF_SAVED;
    }
    fade->timer = 0.0f;
    fade->flags &= ~MDF_EF_RUNNING;
    if (!level || fade->duration < kShortest)
    {
        return;
    }
    fade->flags |= MDF_EF_RUNNING;
    if (back)
    {
        fade->timer = fade->duration;
    }
    // Playback enters the fade at its end, where the forward run may have disabled the level, so
    // that is the case in which it must be enabled again.
    if (fade->flags & (back ? MDF_EF_DISABLE_AT_END : MDF_EF_ENABLE_ON_START))
    {
        SetLevelDisabled(level, false);
    }
}

void UpdateFade(OBJ_GameObject* owner, MDF_EffectLevelFade* fade, float ft)
{
    fade->timer += ft * fade->speed;
    MAT_Level* level = LevelOf(owner, fade);
    const bool back = PlayingBack();
    // This test has to come first: a timer at or below 0 would also pass the next one. Playback
    // has reached the fade's beginning here, so the level gets back its earlier value and enabling
    // it on start is undone.
    if (back && fade->timer <= 0.0f)
    {
        fade->flags &= ~MDF_EF_RUNNING;
        if (level)
        {
            MAT_SetLevelValue(level, static_cast<std::uint8_t>(fade->savedValue));
            if (fade->flags & MDF_EF_ENABLE_ON_START)
            {
                SetLevelDisabled(level, true);
            }
        }
    }
    else if (fade->timer <= fade->duration)
    {
        if (level)
        {
            // A fade from 200 to 100 with duration 2 has a span of -100; at timer 0.5 the step is
            // -25 and the level gets 175. Fractions are cut toward zero.
            const float span = static_cast<float>(fade->to - fade->from);
            MAT_SetLevelValue(level, static_cast<std::uint8_t>(
                                         fade->from + static_cast<std::int32_t>(span * fade->timer / fade->duration)));
            if (back && (fade->flags & MDF_EF_DISABLE_AT_END))
            {
                SetLevelDisabled(level, false);
            }
        }
    }
    else
    {
        fade->flags &= ~MDF_EF_RUNNING;
        if (level)
        {
            MAT_SetLevelValue(level, static_cast<std::uint8_t>(fade->to));
            if (fade->flags & MDF_EF_DISABLE_AT_END)
            {
                SetLevelDisabled(level, true);
            }
        }
    }
}

void StartEmitterLink(const MDF_EffectSequence* sequence, MDF_EffectSeqEmitterLink* link)
{
    // Only the request is made here. Apply steps emitters before sequences, so the emitter starts
    // on the following pass, with the duration of this link and the speed of its sequence.
    link->emitter->flags |= MDF_EE_START;
    link->emitter->speed = sequence->speed;
    link->emitter->duration = link->duration;
}

void StartFadeLink(const MDF_EffectSequence* sequence, MDF_EffectSeqFadeLink* link)
{
    link->fade->speed = sequence->speed;
    link->fade->flags |= MDF_EF_START;
}

void StartSequence(MDF_EffectSequence* sequence)
{
    const bool back = PlayingBack();
    sequence->time = back ? sequence->length : 0.0f;
    // A length of 30 with a play time of 15 gives speed 2. The links hand the same speed to their
    // emitters and fades, so the items shrink along with the timeline. A play time of 0.016 or
    // less means normal speed.
    sequence->speed = sequence->playTime > kShortest ? sequence->length / sequence->playTime : 1.0f;
    for (std::int32_t i = 0; i < sequence->emitterLinkCount; ++i)
    {
        MDF_EffectSeqEmitterLink* link = &sequence->emitterLinks[i];
        link->started = 0;
        // A raised start flag means that another link has already claimed this emitter in the same
        // pass; starting it again would overwrite that link's duration and speed.
        if (link->emitter && !(link->emitter->flags & MDF_EE_START) &&
            (back ? sequence->time < link->start + link->duration : link->start <= sequence->time))
        {
            StartEmitterLink(sequence, link);
            link->started = 1;
        }
    }
    for (std::int32_t i = 0; i < sequence->fadeLinkCount; ++i)
    {
        MDF_EffectSeqFadeLink* link = &sequence->fadeLinks[i];
        link->started = 0;
        if (link->fade && !(link->fade->flags & MDF_EF_START) &&
            (back ? sequence->time < link->start + link->fade->duration : link->start <= sequence->time))
        {
            StartFadeLink(sequence, link);
            link->started = 1;
        }
    }
    sequence->flags |= MDF_ES_EMITTERS_LIVE | MDF_ES_RUNNING;
}

// One link's step: backwards a link restarts its item when the timeline comes back into its span,
// forwards when the timeline reaches its start.
template <class Link, class Start>
void StepLink(Link* link, bool running, float end, float time, bool back, Start start)
{
    if (back)
    {
        // Take a link from 2 to 5 whose item has finished, with the timeline played back from 8:
        // once the time falls below 5 the item restarts and the mark goes to 0. That cleared mark
        // stops a second restart and lets a later forward run start the item again.
        if (running)
        {
            link->started = 0;
        }
        if (!running && link->started == 1 && end > time)
        {
            start();
            link->started = 0;
        }
    }
    else
    {
        // An item still running from playback has its mark at 0; setting it here keeps a change to
        // forward from starting the item twice.
        if (running)
        {
            link->started = 1;
        }
        if (link->started == 0 && link->start <= time)
        {
            start();
            link->started = 1;
        }
    }
}

void UpdateSequence(MDF_EffectSequence* sequence, float ft)
{
    sequence->time += ft * sequence->speed;
    const bool back = PlayingBack();
    for (std::int32_t i = 0; i < sequence->emitterLinkCount; ++i)
    {
        MDF_EffectSeqEmitterLink* link = &sequence->emitterLinks[i];
        // While a start is pending the item's running flag does not yet show it, so the link is
        // left alone until Apply has consumed the request.
        if (link->emitter && !(link->emitter->flags & MDF_EE_START))
        {
            StepLink(link, link->emitter->flags & MDF_EE_TIMED, link->start + link->duration, sequence->time, back,
                     [&] { StartEmitterLink(sequence, link); });
        }
    }
    for (std::int32_t i = 0; i < sequence->fadeLinkCount; ++i)
    {
        MDF_EffectSeqFadeLink* link = &sequence->fadeLinks[i];
        if (link->fade && !(link->fade->flags & MDF_EF_START))
        {
            StepLink(link, link->fade->flags & MDF_EF_RUNNING, link->start + link->fade->duration, sequence->time, back,
                     [&] { StartFadeLink(sequence, link); });
        }
    }
    // An emitter link adds a tail of 20 to the length. If the last one ends at 30 and sets the
    // length to 50, this flag drops once the time passes 30, while the sequence itself runs on to
    // 50.
    if (sequence->time < 0.0f || sequence->time + kEmitterTail > sequence->length)
    {
        sequence->flags &= ~MDF_ES_EMITTERS_LIVE;
    }
    if (sequence->time < 0.0f || sequence->time > sequence->length)
    {
        sequence->flags &= ~MDF_ES_RUNNING;
    }
}

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_EffectSeqData*>(MDF_AllocData(sizeof(MDF_EffectSeqData)));
    modifier->data = data;
    modifier->flags = MDF_FLAG_DISPLAY;
    const auto* from = static_cast<const MDF_EffectSeqData*>(templateData);
    // Without a template the data has no items yet; Load fills the same block later and relies on
    // it being there.
    if (!from)
    {
        return;
    }
    data->copied = 1;
    data->emitterCount = from->emitterCount;
    data->fadeCount = from->fadeCount;
    data->sequenceCount = from->sequenceCount;
    data->emitters = Copy(from->emitters, from->emitterCount);
    data->fades = Copy(from->fades, from->fadeCount);
    data->sequences = Copy(from->sequences, from->sequenceCount);
    // The copy takes its own references on the generator handles, so that it may outlive its template.
    for (std::int32_t i = 0; data->emitters && i < data->emitterCount; ++i)
    {
        if (LOA_Handle* handle = data->emitters[i].generatorHandle)
        {
            data->emitters[i].generatorHandle = LOA_GetHandleFromKey(LOA_GetHandleKey(handle));
        }
    }
    for (std::int32_t i = 0; data->sequences && i < data->sequenceCount; ++i)
    {
        MDF_EffectSequence* s = &data->sequences[i];
        // The bitwise copy left these pointers on the template's own link arrays. Each sequence
        // gets its own, or both modifiers would free the same memory.
        s->emitterLinks = Copy(from->sequences[i].emitterLinks, s->emitterLinkCount);
        s->fadeLinks = Copy(from->sequences[i].fadeLinks, s->fadeLinkCount);
    }
    // The copied links still point at the template's emitters and fades; syncing finds the copy's
    // items by key instead.
    MDF_EffectSeq_SyncArrays(data);
}

void Destroy(MDF_Modifier* modifier)
{
    MDF_EffectSeqData* data = DataOf(modifier);
    if (!data)
    {
        return;
    }
    // The reset needs the emitters, fades and handles intact to end timed entries and restore
    // levels, so it runs before anything is released.
    MDF_EffectSeq_Reset(modifier);
    for (std::int32_t i = 0; data->sequences && i < data->sequenceCount; ++i)
    {
        MDF_EffectSequence* s = &data->sequences[i];
        s->emitterLinkCount = 0;
        s->fadeLinkCount = 0;
        MEM_Free(s->emitterLinks);
        MEM_Free(s->fadeLinks);
    }
    for (std::int32_t i = 0; data->emitters && i < data->emitterCount; ++i)
    {
        LOA_ReleaseHandle(data->emitters[i].generatorHandle);
    }
    MEM_Free(data->emitters);
    MEM_Free(data->fades);
    MEM_Free(data->sequences);
    MDF_DestroyDataClear(modifier);
}

std::int32_t ReadCount(LOA_Cursor* cursor)
{
    // A negative count is taken as 0: 0xFFFFFFFF reads as -1 and gives no items.
    return std::max<std::int32_t>(0, static_cast<std::int32_t>(LOA_ReadInt(cursor, 0)));
}

bool Refuse(LOA_Cursor* cursor)
{
    cursor->overrun = 1;
    return false;
}

bool ReadItems(MDF_Modifier* modifier, LOA_Cursor* cursor, std::uint32_t version)
{
    MDF_EffectSeqData* data = DataOf(modifier);
    data->emitterCount = ReadCount(cursor);
    data->fadeCount = ReadCount(cursor);
    data->sequenceCount = ReadCount(cursor);
    // The sum is made in 64 bits, where three 31-bit counts times their record sizes cannot
    // overflow, and is checked before any array is allocated. Two emitters, one fade and one
    // sequence need 336 + 156 + 144 = 636 bytes.
    const std::uint64_t need = std::uint64_t(data->emitterCount) * kEmitterBytes +
                               std::uint64_t(data->fadeCount) * kFadeBytes +
                               std::uint64_t(data->sequenceCount) * kSequenceBytes;
    if (cursor->overrun || need > LOA_BytesLeft(cursor))
    {
        // No arrays exist yet, and Apply loops over the counts without testing the pointers, so
        // the counts must go back to 0.
        data->emitterCount = data->fadeCount = data->sequenceCount = 0;
        return Refuse(cursor);
    }
    MDF_EffectSeq_SyncArrays(data);
    for (std::int32_t i = 0; i < data->emitterCount; ++i)
    {
        MDF_EffectEmitter* e = &data->emitters[i];
        e->key = LOA_ReadInt(cursor, 0);
        e->channel = LOA_ReadInt(cursor, 0);
        // The run flags describe a moment of play, not the item. A stored timed flag would have
        // Apply count down an emitter that has no entry.
        e->flags = LOA_ReadInt(cursor, 0) & ~(MDF_EE_START | MDF_EE_TIMED);
        // Braced initialisers are evaluated from left to right, so x, y and z are read in stream
        // order; function arguments would not guarantee that.
        e->offset = {LOA_ReadFloat(cursor, 0), LOA_ReadFloat(cursor, 0), LOA_ReadFloat(cursor, 0)};
        e->rotation = {LOA_ReadFloat(cursor, 0), LOA_ReadFloat(cursor, 0), LOA_ReadFloat(cursor, 0)};
        LOA_ReadData(cursor, nullptr, kNameBytes, 0);
        const std::uint32_t key = LOA_ReadInt(cursor, 0);
        e->generatorHandle = key == 0 || key == 0xFFFFFFFF ? nullptr : LOA_GetHandleFromKey(key);
    }
    for (std::int32_t i = 0; i < data->fadeCount; ++i)
    {
        MDF_EffectLevelFade* f = &data->fades[i];
        f->key = LOA_ReadInt(cursor, 0);
        f->materialIndex = LOA_ReadInt(cursor, 0);
        f->levelIndex = LOA_ReadInt(cursor, 0);
        f->flags = LOA_ReadInt(cursor, 0) & ~(MDF_EF_START | MDF_EF_RUNNING);
        f->from = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
        f->to = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
        f->duration = LOA_ReadFloat(cursor, 0);
        LOA_ReadData(cursor, nullptr, kNameBytes, 0);
    }
    std::uint64_t linkBytes = 0;
    // Version 0 links hold a key and a start, 8 bytes; later ones add a duration. Without it the
    // duration stays at the zero the array was filled with.
    const std::uint64_t emitterLinkBytes = version != 0 ? 12 : 8;
    for (std::int32_t i = 0; i < data->sequenceCount; ++i)
    {
        MDF_EffectSequence* s = &data->sequences[i];
        s->key = LOA_ReadInt(cursor, 0);
        s->fadeLinkCount = ReadCount(cursor);
        s->emitterLinkCount = ReadCount(cursor);
        s->flags = LOA_ReadInt(cursor, 0) & ~(MDF_ES_START | MDF_ES_RUNNING);
        LOA_ReadData(cursor, nullptr, kNameBytes, 0);
        linkBytes += std::uint64_t(s->emitterLinkCount) * emitterLinkBytes + std::uint64_t(s->fadeLinkCount) * 8;
    }
    if (cursor->overrun || linkBytes > LOA_BytesLeft(cursor))
    {
        // The link arrays are not allocated at this point, so the link counts are cleared to keep
        // later loops over the links from running on null pointers.
        for (std::int32_t i = 0; i < data->sequenceCount; ++i)
        {
            data->sequences[i].emitterLinkCount = data->sequences[i].fadeLinkCount = 0;
        }
        return Refuse(cursor);
    }
    // This call is needed for allocating the link arrays. The links' keys are read below, so they
    // are resolved by the sync at the end of Load.
    MDF_EffectSeq_SyncArrays(data);
    for (std::int32_t i = 0; i < data->sequenceCount; ++i)
    {
        MDF_EffectSequence* s = &data->sequences[i];
        for (std::int32_t k = 0; k < s->emitterLinkCount; ++k)
        {
            s->emitterLinks[k].key = LOA_ReadInt(cursor, 0);
            s->emitterLinks[k].start = LOA_ReadFloat(cursor, 0);
            if (version != 0)
            {
                s->emitterLinks[k].duration = LOA_ReadFloat(cursor, 0);
            }
        }
        for (std::int32_t k = 0; k < s->fadeLinkCount; ++k)
        {
            s->fadeLinks[k].key = LOA_ReadInt(cursor, 0);
            s->fadeLinks[k].start = LOA_ReadFloat(cursor, 0);
        }
    }
    return !cursor->overrun;
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    const std::uint8_t* start = cursor->at;
    modifier->flags = MDF_FLAG_DISPLAY;
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    if (!ReadItems(modifier, cursor, version))
    {
        return 0;
    }
    MDF_EffectSeqData* data = DataOf(modifier);
    OBJ_GameObject* owner = modifier->owner;
    const bool hasMaterial = owner && (owner->identityFlags & OBJ_ID_VISUAL) && owner->base && owner->base->visual &&
                             owner->base->visual->material;
    for (std::int32_t i = 0; hasMaterial && i < data->fadeCount; ++i)
    {
        MDF_EffectLevelFade* f = &data->fades[i];
        if (MAT_Level* level = LevelOf(owner, f))
        {
            // The saved flag is not raised here, so StartFade takes the value afresh on the first
            // start.
            f->savedValue = MAT_LevelValue(level);
            f->savedDisabled = level->flags & MAT_LEVEL_DISABLED;
        }
    }
    MDF_EffectSeq_SyncArrays(data);
    return static_cast<std::uint32_t>(cursor->at - start);
}

void Apply(MDF_Modifier* modifier, void*)
{
    MDF_EffectSeqData* data = DataOf(modifier);
    if (!data || (modifier->flags & MDF_FLAG_FROZEN))
    {
        return;
    }
    OBJ_GameObject* owner = modifier->owner;
    const float ft = MDF_GetFrameTime(owner);
    const bool back = PlayingBack();
    for (std::int32_t i = 0; i < data->emitterCount; ++i)
    {
        MDF_EffectEmitter* e = &data->emitters[i];
        RefreshGenerator(e);
        if (e->flags & MDF_EE_START)
        {
            // The request is consumed before the disabled test, so a start made while the emitter
            // is disabled is lost, not delayed. Fades and sequences below do the same.
            e->flags &= ~MDF_EE_START;
            if (!(e->flags & MDF_EE_DISABLED))
            {
                StartEmitter(owner, e);
            }
        }
        else if (!(e->flags & MDF_EE_DISABLED) && (e->flags & MDF_EE_TIMED))
        {
            e->timer += ft * e->speed;
            if (back ? e->timer <= 0.0f : e->timer >= e->duration)
            {
                EndEntry(e);
                e->entryKey = -1;
                e->flags &= ~MDF_EE_TIMED;
            }
        }
    }
    for (std::int32_t i = 0; i < data->fadeCount; ++i)
    {
        MDF_EffectLevelFade* f = &data->fades[i];
        if (f->flags & MDF_EF_START)
        {
            f->flags &= ~MDF_EF_START;
            if (!(f->flags & MDF_EF_DISABLED))
            {
                StartFade(owner, f);
            }
        }
        else if (!(f->flags & MDF_EF_DISABLED) && (f->flags & MDF_EF_RUNNING))
        {
            UpdateFade(owner, f, ft);
        }
    }
    // Sequences come last, so the links see the running flags as the two loops above have just
    // left them.
    for (std::int32_t i = 0; i < data->sequenceCount; ++i)
    {
        MDF_EffectSequence* s = &data->sequences[i];
        if (s->flags & MDF_ES_START)
        {
            s->flags &= ~MDF_ES_START;
            if (!(s->flags & MDF_ES_DISABLED))
            {
                StartSequence(s);
            }
        }
        else if (!(s->flags & MDF_ES_DISABLED) && (s->flags & MDF_ES_RUNNING))
        {
            UpdateSequence(s, ft);
        }
    }
}

template <class Item> Item* FindByKey(Item* items, std::int32_t count, std::uint32_t key)
{
    for (std::int32_t i = 0; items && i < count; ++i)
    {
        // With duplicate keys the first item wins and later ones cannot be reached by key.
        if (items[i].key == key)
        {
            return &items[i];
        }
    }
    return nullptr;
}
} // namespace

void MDF_EffectSeq_Register()
{
    MDF_RegisterType(
        {MDF_TYPE_EFFECT_SEQUENCE, Create, Destroy, Apply, MDF_EmptyOperation, Load, MDF_EffectSeq_Reset, nullptr});
}

void MDF_EffectSeq_SyncArrays(MDF_EffectSeqData* data)
{
    // New arrays are zero-filled, and an entry key of 0 would pass for a live entry, so new
    // emitters are set to -1. An existing array is left alone because its keys may belong to
    // entries still in play.
    const bool newEmitters = !data->emitters;
    data->emitters = Resize(data->emitters, data->emitterCount);
    for (std::int32_t i = 0; newEmitters && data->emitters && i < data->emitterCount; ++i)
    {
        data->emitters[i].entryKey = -1;
    }
    data->fades = Resize(data->fades, data->fadeCount);
    data->sequences = Resize(data->sequences, data->sequenceCount);
    for (std::int32_t i = 0; data->sequences && i < data->sequenceCount; ++i)
    {
        MDF_EffectSequence* s = &data->sequences[i];
        s->length = 0.0f;
        s->emitterLinks = Resize(s->emitterLinks, s->emitterLinkCount);
        s->fadeLinks = Resize(s->fadeLinks, s->fadeLinkCount);
        for (std::int32_t k = 0; k < s->emitterLinkCount; ++k)
        {
            MDF_EffectSeqEmitterLink* link = &s->emitterLinks[k];
            link->emitter = FindByKey(data->emitters, data->emitterCount, link->key);
            if (link->emitter)
            {
                // The longest link decides. An emitter link from 2 lasting 3 counts as 2 + 3 + 20
                // = 25, a fade link from 10 lasting 4 as 14, so the length is 25. Links whose key
                // finds no item do not count.
                s->length = std::max(s->length, link->start + link->duration + kEmitterTail);
            }
        }
        for (std::int32_t k = 0; k < s->fadeLinkCount; ++k)
        {
            MDF_EffectSeqFadeLink* link = &s->fadeLinks[k];
            link->fade = FindByKey(data->fades, data->fadeCount, link->key);
            if (link->fade)
            {
                s->length = std::max(s->length, link->start + link->fade->duration);
            }
        }
    }
}

MDF_EffectEmitter* MDF_EffectSeq_FindEmitter(MDF_EffectSeqData* data, std::uint32_t key)
{
    return FindByKey(data->emitters, data->emitterCount, key);
}

MDF_EffectLevelFade* MDF_EffectSeq_FindFade(MDF_EffectSeqData* data, std::uint32_t key)
{
    return FindByKey(data->fades, data->fadeCount, key);
}

MDF_EffectSequence* MDF_EffectSeq_FindSequence(MDF_EffectSeqData* data, std::uint32_t key)
{
    return FindByKey(data->sequences, data->sequenceCount, key);
}

void MDF_EffectSeq_StopSequence(MDF_EffectSequence* sequence)
{
    sequence->flags &= ~(MDF_ES_EMITTERS_LIVE | MDF_ES_START | MDF_ES_RUNNING);
    for (std::int32_t i = 0; i < sequence->emitterLinkCount; ++i)
    {
        if (MDF_EffectEmitter* e = sequence->emitterLinks[i].emitter)
        {
            EndEntry(e);
            e->entryKey = -1;
            e->flags &= ~(MDF_EE_START | MDF_EE_TIMED);
        }
    }
    for (std::int32_t i = 0; i < sequence->fadeLinkCount; ++i)
    {
        if (MDF_EffectLevelFade* f = sequence->fadeLinks[i].fade)
        {
            // The level keeps the value the fade had reached; putting back the saved one is left
            // to Reset.
            f->flags &= ~(MDF_EF_START | MDF_EF_RUNNING);
        }
    }
}

void MDF_EffectSeq_Reset(MDF_Modifier* modifier)
{
    MDF_EffectSeqData* data = DataOf(modifier);
    if (!data)
    {
        return;
    }
    for (std::int32_t i = 0; data->emitters && i < data->emitterCount; ++i)
    {
        MDF_EffectEmitter* e = &data->emitters[i];
        RefreshGenerator(e);
        if (e->flags & MDF_EE_TIMED)
        {
            EndEntry(e);
        }
        e->duration = 0.0f;
        e->flags &= ~(MDF_EE_START | MDF_EE_TIMED);
    }
    OBJ_GameObject* owner = modifier->owner;
    for (std::int32_t i = 0; data->fades && i < data->fadeCount; ++i)
    {
        MDF_EffectLevelFade* f = &data->fades[i];
        f->flags &= ~(MDF_EF_START | MDF_EF_RUNNING);
        MAT_Level* level = owner && (owner->identityFlags & OBJ_ID_VISUAL) ? LevelOf(owner, f) : nullptr;
        if (level && (f->flags & MDF_EF_SAVED) && f->savedValue != -1)
        {
            MAT_SetLevelValue(level, static_cast<std::uint8_t>(f->savedValue));
            // The saved word holds nothing but the disabled bit, so this restores that bit and
            // leaves the level's other flags as they are now.
            level->flags = (level->flags & ~MAT_LEVEL_DISABLED) | f->savedDisabled;
        }
    }
}

MDF_Modifier* MDF_EffectSeq_Last(const OBJ_GameObject* object)
{
    MDF_Modifier* last = nullptr;
    for (MDF_Modifier* m = object && object->extended ? object->extended->modifiers : nullptr; m; m = m->next)
    {
        if (m->type && m->type->id == MDF_TYPE_EFFECT_SEQUENCE)
        {
            // The walk goes on after a match, so with several sequence modifiers on the object the
            // one furthest down the list is returned.
            last = m;
        }
    }
    return last;
}
