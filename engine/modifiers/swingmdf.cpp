/*
 * Rocks an object by rebuilding its matrix on each apply from a stored rest matrix and up to three
 * axis rotations. The first apply only captures the rest matrix and sets up the phase tracks;
 * later ones step the tracks and compose their values. Reinitialising puts the rest matrix back
 * and clears the started mark, so the next apply captures afresh.
 */
#include "engine/modifiers/swingmdf.h"

#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"

#include <cstring>

namespace
{
void ResetTracks(MDF_SwingData* data)
{
    for (PhaseTrack& track : data->tracks)
    {
        track.Reset();
    }
}

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_SwingData*>(MDF_AllocData(sizeof(MDF_SwingData)));
    modifier->data = data;
    if (templateData)
    {
        std::memcpy(static_cast<void*>(data), templateData, sizeof *data);
    }
    // Done after the template copy, so a new instance does not take over the template's phases.
    ResetTracks(data);
    modifier->flags = MDF_FLAG_DISPLAY;
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    auto* data = static_cast<MDF_SwingData*>(modifier->data);
    modifier->flags |= MDF_FLAG_DISPLAY;
    if (LOA_ReadInt(cursor, 0) == 0)
    {
        return 4;
    }
    data->flags = LOA_ReadInt(cursor, 0);
    // Counts the bytes read: two integers, then 16 for each axis whose bit is set. Flags 5 (x and
    // z) give 8 + 32 = 40.
    std::uint32_t length = 8;
    for (int a = 0; a < 3; ++a)
    {
        if (!(data->flags & (1u << a)))
        {
            continue;
        }
        data->tracks[a].amplitude = LOA_ReadFloat(cursor, 0);
        // Two values per axis are read and dropped to keep the cursor in step with the data.
        LOA_ReadInt(cursor, 0);
        LOA_ReadInt(cursor, 0);
        data->axes[a] = {0.0f, 0.0f, LOA_ReadFloat(cursor, 0)};
        length += 16;
    }
    return length;
}

// Requiring a rate above 0 also keeps the division by the rate in Apply valid.
bool Moves(const MDF_SwingData* data, int a)
{
    return (data->flags & (1u << a)) && data->axes[a].rate > 0.0f;
}

void Apply(MDF_Modifier* modifier, void*)
{
    auto* data = static_cast<MDF_SwingData*>(modifier->data);
    OBJ_GameObject* owner = modifier->owner;
    if (!owner || (owner->secondFlags & OBJ_SF_ACTIVATION_BLOCKED))
    {
        return;
    }
    if (!data->started)
    {
        data->started = 1;
        data->rest = owner->matrices[0];
        for (int a = 0; a < 3; ++a)
        {
            if (Moves(data, a))
            {
                const MDF_SwingAxis& axis = data->axes[a];
                data->tracks[a].PhaseFromValue();
                // The period is the inverse of the rate: 0.5 gives 2.
                data->tracks[a].Setup(1.0f, axis.rampTime, axis.initialRamp, 1.0f / axis.rate);
            }
        }
        return;
    }
    static void (*const kRotation[3])(MATH_Matrix*, float, bool) = {MATH_MatrixRotationX, MATH_MatrixRotationY,
                                                                    MATH_MatrixRotationZ};
    const bool clock = data->flags & MDF_SWING_CLOCK;
    MATH_Matrix m = MATH_IdentityMatrix;
    for (int a = 0; a < 3; ++a)
    {
        if (!Moves(data, a))
        {
            continue;
        }
        MDF_StepTrack(&data->tracks[a], clock ? -1.0f : TIM_Clock.frameTime, clock);
        MATH_Matrix r = MATH_IdentityMatrix;
        kRotation[a](&r, data->tracks[a].value, true);
        // The product so far is copied because m is also the output.
        const MATH_Matrix before = m;
        MATH_MatrixMul(&m, &r, &before);
    }
    // Multiplying the stored rest matrix, not the current one, keeps rounding errors from building
    // up over frames.
    MATH_MatrixMul(&owner->matrices[0], &m, &data->rest);
}

void Reinit(MDF_Modifier* modifier)
{
    auto* data = static_cast<MDF_SwingData*>(modifier->data);
    // Before the first apply there is no captured matrix to put back.
    if (data->started && modifier->owner)
    {
        data->started = 0;
        modifier->owner->matrices[0] = data->rest;
    }
}
} // namespace

void MDF_StepTrack(PhaseTrack* track, float dt, bool clock)
{
    const float period = track->period;
    if (clock && ENG_Recorder && VCR_IsPlayingBack(ENG_Recorder) && ENG_Recorder->rewindSpeed != 0.0f)
    {
        // A period of 2 at rewind speed -4 becomes 0.5. The original is restored after the step,
        // or successive steps would compound the division.
        track->period = period / -ENG_Recorder->rewindSpeed;
    }
    track->Step(dt);
    track->period = period;
}

void MDF_Swing_Register()
{
    MDF_RegisterType({MDF_TYPE_SWING, Create, MDF_DestroyDataClear, Apply, MDF_EmptyOperation, Load, Reinit, nullptr});
}
