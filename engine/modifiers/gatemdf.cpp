/*
 * Watches the camera move through the owner's box along one axis and, when it passes a side's
 * threshold, runs a timed fade that blends in that side's option 21 settings. Apply tracks entry,
 * arming and time, Trigger starts a side, and MDF_Gate_ApplyFade turns the time into a weight.
 * Both sides share one clock and one end time. Trigger disarms the gate, and a frame with the
 * camera outside the box arms it again, so staying inside does not restart the fade.
 */
#include "engine/base/engclock.h"
#include "engine/base/vec3.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/pointinbox.h"
#include "engine/modifiers/zonemdf.h"
#include "engine/world/gameobject.h"
#include "platform/dialog.h"

namespace
{
MDF_GateData* DataOf(const MDF_Modifier* modifier)
{
    return static_cast<MDF_GateData*>(modifier->data);
}

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_GateData*>(MDF_AllocData(sizeof(MDF_GateData)));
    modifier->data = data;
    if (const auto* from = static_cast<const MDF_GateData*>(templateData))
    {
        *data = *from;
    }
    else
    {
        data->enabled = 1;
    }
    modifier->flags = MDF_FLAG_DISPLAY;
}

// The flags come first because they decide which of the later fields the stream holds; reading a
// field whose bit is clear would shift everything after it. Fields that are not stored keep their
// present values.
void ReadSide(LOA_Cursor* cursor, bool narrow, std::uint16_t* flags, MDF_GateSide* side, COL_ZoneOption21* option21,
              std::uint32_t* extra)
{
    *flags = static_cast<std::uint16_t>(MDF_ReadSettingsFlags(cursor, narrow));
    side->threshold = LOA_ReadFloat(cursor, 0);
    side->fadeIn = LOA_ReadFloat(cursor, 0);
    side->fadeOut = LOA_ReadFloat(cursor, 0);
    side->hold = LOA_ReadFloat(cursor, 0);
    if (*flags & MDF_RS_OPTION21)
    {
        option21->mode = LOA_ReadInt(cursor, 0);
        for (std::uint32_t& word : option21->words)
        {
            word = LOA_ReadInt(cursor, 0);
        }
    }
    if (*flags & MDF_RS_STORED3)
    {
        extra[0] = LOA_ReadInt(cursor, 0);
    }
    if (*flags & MDF_RS_OPTION8)
    {
        extra[1] = LOA_ReadInt(cursor, 0);
    }
}

// Returns the bytes read, or 0 when the data ran out. Before version 2 only the axis byte follows
// the version word; version 2 alone stores the side flags in the narrow form.
std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    MDF_GateData* data = DataOf(modifier);
    const std::uint8_t* start = cursor->at;
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    data->axis = LOA_ReadByte(cursor, 0);
    if (version >= 2)
    {
        data->viewFlags = LOA_ReadByte(cursor, 0);
        const bool narrow = version == 2;
        ReadSide(cursor, narrow, &data->flagsA, &data->sideA, &data->option21A, data->extraA);
        ReadSide(cursor, narrow, &data->flagsB, &data->sideB, &data->option21B, data->extraB);
        data->extraTime = LOA_ReadFloat(cursor, 0);
    }
    if (cursor->overrun)
    {
        return 0;
    }
    // An axis past z would read past the vectors: it is taken as z.
    data->axis = data->axis > 2 ? 2 : data->axis;
    modifier->flags = MDF_FLAG_DISPLAY;
    return static_cast<std::uint32_t>(cursor->at - start);
}

void Trigger(MDF_GateData* data, const char* line, std::int32_t* active, std::int32_t* pending,
             const MDF_GateSide& side)
{
    OutputDebugStringA(line);
    *active = 1;
    data->clock = 0.0f;
    *pending = 0;
    data->armed = 0;
    // The side stays active until this time. With fadeIn 0.5, hold 2, fadeOut 0.5 and extraTime 1
    // it is 4, while the fade itself reaches 0 at 3, so the last second runs at weight 0.
    data->endTime = data->extraTime + side.hold + side.fadeOut + side.fadeIn;
}

void Apply(MDF_Modifier* modifier, void*)
{
    MDF_GateData* data = DataOf(modifier);
    if (!data->enabled)
    {
        return;
    }
    // The clock also advances while no side is active; Trigger sets it back to 0, so it measures
    // the time since the latest trigger.
    data->clock += TIM_Clock.frameTime;
    if ((data->activeA || data->activeB) && data->clock > data->endTime)
    {
        data->activeA = data->activeB = 0;
    }
    const OBJ_GameObject* owner = modifier->owner;
    const MATH_Vector camera = MDF_CameraPosition();
    const MATH_Matrix& m = owner->matrices[0];
    const MATH_Vector t{m.m[3][0], m.m[3][1], m.m[3][2]};
    MATH_Vector d;
    MATH_Vec3Sub(&d, &camera, &t);
    // Only the owner's position enters d, not its rotation, so the box is tested along the world
    // axes. An owner without a volume never counts as entered.
    const bool in = owner->volume && COL_PointInBoxExact(&owner->volume->min, &owner->volume->max, &d) != 0;
    if (in && !data->inside)
    {
        data->entryOffset = d;
    }
    data->inside = in;
    if (data->armed && in)
    {
        const float e = MDF_Component(data->entryOffset, data->axis);
        const float c = MDF_Component(d, data->axis);
        // The sign of the entry offset tells from which half the camera came. With both thresholds
        // 0, entering at -3 requests A once c is above 0, and entering at 3 requests B once c is
        // below 0; an entry at exactly 0 requests neither.
        if (e < 0.0f && data->sideA.threshold < c)
        {
            data->pendingA = 1;
        }
        else if (e > 0.0f && data->sideB.threshold > c)
        {
            data->pendingB = 1;
        }
    }
    if (data->pendingA)
    {
        Trigger(data, "Activation A\n", &data->activeA, &data->pendingA, data->sideA);
    }
    if (data->pendingB)
    {
        Trigger(data, "Activation B\n", &data->activeB, &data->pendingB, data->sideB);
    }
    // Leaving arms the gate and drops requests, but a fade already started runs on to its end
    // time.
    if (!in)
    {
        data->armed = 1;
        data->pendingA = data->pendingB = 0;
    }
    MDF_Gate_ApplyFade(data, MDF_CameraSight());
}
} // namespace

void MDF_Gate_Register()
{
    MDF_RegisterType({MDF_TYPE_GATE, Create, MDF_DestroyDataClear, Apply, MDF_EmptyOperation, Load, nullptr, nullptr});
}

// Weight over time for fadeIn 2, hold 3, fadeOut 4: 0.5 at t = 1, 1 from 2 up to 5, 0.5 at 7 and 0
// from 9 on. The strict comparisons skip a phase of length 0, so its division is not reached.
void MDF_Gate_ApplyFade(MDF_GateData* data, const MATH_Vector& sight)
{
    if (!data->enabled || !(data->activeA || data->activeB))
    {
        return;
    }
    const bool a = data->activeA != 0;
    const MDF_GateSide& side = a ? data->sideA : data->sideB;
    const float t = data->clock;
    float weight = 0.0f;
    if (t < side.fadeIn)
    {
        weight = t / side.fadeIn;
    }
    else if (t < side.fadeIn + side.hold)
    {
        weight = 1.0f;
    }
    else if (t < side.fadeIn + side.hold + side.fadeOut)
    {
        weight = 1.0f - (t - (side.fadeIn + side.hold)) / side.fadeOut;
    }
    // Bit 0x1 makes side A depend on the view, 0x2 side B, in opposite senses: a view term of 0.25
    // scales A by 0.75 and B by 0.25.
    if (data->viewFlags & (a ? 0x1 : 0x2))
    {
        // The gate's view factor is the zone's view term turned round; a sight of length 0 has none.
        if (const std::optional<float> v = MDF_ViewTerm(sight, data->axis))
        {
            const float r = 1.0f - *v;
            weight *= a ? r : 1.0f - r;
        }
    }
    if ((a ? data->flagsA : data->flagsB) & MDF_RS_OPTION21)
    {
        COL_BlendZoneOption21(a ? &data->option21A : &data->option21B, weight);
    }
}
