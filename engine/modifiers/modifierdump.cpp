/*
 * Writes the state of an object's modifiers as one run of tab-separated text. MDF_DumpModifiers
 * goes through the list twice, first to count and then to print each type id and flags word, and
 * passes each modifier on to DumpFields, which picks the fields by type id and casts the data
 * record to match. All text goes through a single Line that holds the caller's buffer and the
 * write position, so columns appear in call order and the helpers need no space checks of their
 * own.
 */
#include "engine/modifiers/modifierdump.h"

#include "engine/display/geometry.h"
#include "engine/display/partgenentries.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/sortedpairs.h"
#include "engine/modifiers/animatormdf.h"
#include "engine/modifiers/chainmdf.h"
#include "engine/modifiers/effectmdf.h"
#include "engine/modifiers/effectseq.h"
#include "engine/modifiers/floatmdf.h"
#include "engine/modifiers/forcesourcemdf.h"
#include "engine/modifiers/glowpass.h"
#include "engine/modifiers/halomdf.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/musiczone.h"
#include "engine/modifiers/noisescalemdf.h"
#include "engine/modifiers/particlemdf.h"
#include "engine/modifiers/pendulum.h"
#include "engine/modifiers/pendulumset.h"
#include "engine/modifiers/ribbonmdf.h"
#include "engine/modifiers/rope.h"
#include "engine/modifiers/springmdf.h"
#include "engine/modifiers/spritefield.h"
#include "engine/modifiers/strand.h"
#include "engine/modifiers/swingmdf.h"
#include "engine/modifiers/trailmdf.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/modifiers/watermdf.h"
#include "engine/modifiers/wavemdf.h"
#include "engine/modifiers/zonemdf.h"
#include "engine/world/forcefield.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "pc/render/pcocclusion.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace
{
// Appends to a bounded buffer; the text stops at the end of the buffer.
struct Line
{
    // Borrowed from the caller; a Line neither allocates nor frees it.
    char* out;
    std::size_t size;
    // Characters written so far without the terminator, which is also the offset where the next
    // Add starts and overwrites the previous terminator.
    std::size_t used = 0;

    // The arguments reach vsnprintf as they come, so each format has to agree with the promoted
    // types of the fields passed with it.
    void Add(const char* format, ...)
    {
        // Once only the terminator's byte is left, later calls add nothing. Adding 1 to used,
        // rather than subtracting 1 from size, keeps a size of 0 from wrapping around.
        if (used + 1 >= size)
        {
            return;
        }
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(out + used, size - used, format, args);
        va_end(args);
        // A negative result is a formatting error and leaves the position where it was.
        if (n > 0)
        {
            // vsnprintf returns the length the whole text would have had, so a cut text needs the
            // clamp. With size 16, used 10 and n 9, used becomes min(19, 15) = 15, the index of
            // the terminator.
            used = std::min(used + static_cast<std::size_t>(n), size - 1);
        }
    }
    void Vector(const MATH_Vector& v) { Add("\t%.6f\t%.6f\t%.6f", v.x, v.y, v.z); }
    // A null point still prints three zeros, which keeps the number of columns steady.
    void Point(const MATH_Vector* p) { Vector(p ? *p : MATH_Vector{}); }
    void Translation(const OBJ_GameObject* object)
    {
        // Row 3 of the matrix holds the translation; without an object the row is null and three
        // zeros are printed.
        const float* t = object ? object->matrices[0].m[3] : nullptr;
        Vector({t ? t[0] : 0.0f, t ? t[1] : 0.0f, t ? t[2] : 0.0f});
    }
};
// The archive key an object was loaded from; 0 for none.
std::uint32_t KeyOf(const OBJ_GameObject* object)
{
    // LOA_kNone covers both a null object and a lookup that gives no position, and BIG_GetKeyOfPos
    // is not called for either.
    const std::uint32_t position = object ? LOA_GetPositionOfAddress(object) : LOA_kNone;
    return position == LOA_kNone ? 0 : BIG_GetKeyOfPos(position);
}

void DumpStrand(Line& line, const MDF_StrandData& strand)
{
    line.Add("\t%08x\t%u", KeyOf(strand.collidedObject), strand.pointCount);
    // The tip is the last point, index 4 of 5. Testing the count first keeps pointCount - 1 from
    // wrapping at 0; an empty strand prints zeros.
    line.Point(strand.pointCount ? strand.points[strand.pointCount - 1].position : nullptr);
}

void DumpRope(Line& line, MDF_RopeData& rope)
{
    line.Add("\t%.6f\t%u", rope.swing.value, rope.segmentCount);
    for (std::uint32_t i = 0; i < rope.segmentCount; ++i)
    {
        line.Point(MDF_Rope_Position(&rope.segments[i]));
    }
}

void DumpWater(Line& line, const MDF_WaterData& water)
{
    int present = 0;
    int awake = 0;
    // With initialised unset the loop ends before patches is read, and both counts stay 0.
    // Otherwise it covers the whole grid, null slots included: 4 rows of 3 columns with 2 null
    // slots and 3 sleeping patches print 10 and 7.
    for (int i = 0; water.initialised && i < water.rows * water.columns; ++i)
    {
        if (const MDF_WaterPatch* patch = water.patches[i])
        {
            ++present;
            awake += (patch->flags & MDF_WP_ASLEEP) ? 0 : 1;
        }
    }
    line.Add("\t%d\t%d", present, awake);
}

void DumpFloat(Line& line, const MDF_FloatData& data)
{
    // Needs both a positive count and an array before the first point is read; otherwise the
    // height prints as 0.
    line.Add("\t%.6f", data.sampleCount > 0 && data.samplePoints ? data.samplePoints[0].z : 0.0f);
}

// The fields each type shows; nothing for the others. A force source is found through its own query, every
// other type shows nothing before it has its data.
void DumpFields(Line& line, std::uint32_t type, const MDF_Modifier* m)
{
    // Thanks to this test the cases below can dereference data without checking it again.
    if (type != MDF_TYPE_FORCE_SOURCE && !m->data)
    {
        return;
    }
    switch (type)
    {
    case MDF_TYPE_TWO_BONE_IK:
    {
        const auto* ik = static_cast<const MDF_IKData*>(m->data);
        line.Translation(ik->root);
        line.Translation(ik->middle);
        line.Translation(ik->end);
        break;
    }
    case MDF_TYPE_FORCE_SOURCE:
    {
        const ForceSource* source = MDF_GetForceSource(m);
        const ForceSource none{};
        // Both operands are const lvalues, so s refers to the source itself or to the zeroed local
        // without a copy, and five columns are printed either way.
        const ForceSource& s = source ? *source : none;
        line.Add("\t%.6f\t%.6f\t%.6f\t%.6f\t%.6f", s.updatedAt, s.strength, s.force.x, s.force.y, s.force.z);
        break;
    }
    case MDF_TYPE_MUSIC_ZONE:
        line.Add("\t%08x", static_cast<const MDF_MusicZoneData*>(m->data)->flags);
        break;
    case MDF_TYPE_STRAND:
        DumpStrand(line, *static_cast<const MDF_StrandData*>(m->data));
        break;
    case MDF_TYPE_ROPE:
        DumpRope(line, *static_cast<MDF_RopeData*>(m->data));
        break;
    case MDF_TYPE_WATER:
        DumpWater(line, *static_cast<const MDF_WaterData*>(m->data));
        break;
    case MDF_TYPE_FLOAT:
        DumpFloat(line, *static_cast<const MDF_FloatData*>(m->data));
        break;
    case MDF_TYPE_PENDULUM:
        line.Vector(static_cast<const MDF_PendulumData*>(m->data)->rod);
        break;
    case MDF_TYPE_PENDULUM_SET:
    {
        const auto* set = static_cast<const MDF_PendulumSetData*>(m->data);
        // The count goes first so that a reader of the dump knows how many rod triples follow.
        line.Add("\t%u", set->instanceCount);
        for (std::uint32_t i = 0; i < set->instanceCount; ++i)
        {
            line.Vector(set->instances[i].pendulum.rod);
        }
        break;
    }
    case MDF_TYPE_CHAIN:
    {
        // The links only once every one is resolved.
        const auto* chain = static_cast<const MDF_ChainData*>(m->data);
        // A null head gives count 0 and no triples, whatever linkCount says. With the head set and
        // 3 links, the line gains the 3 and then nine numbers.
        const int count = chain->head ? chain->linkCount : 0;
        line.Add("\t%d", count);
        for (int i = 0; i < count; ++i)
        {
            line.Translation(chain->links[i]);
        }
        break;
    }
    case MDF_TYPE_SPRING:
    {
        // The position comes from the owner's local matrix and not from the data record; a missing
        // owner or matrix prints zeros.
        const MATH_Matrix* local = m->owner ? OBJ_GetLocalMatrix(m->owner) : nullptr;
        line.Vector(local ? MATH_Vector{local->m[3][0], local->m[3][1], local->m[3][2]} : MATH_Vector{});
        break;
    }
    case MDF_TYPE_ANIMATOR:
        // No count is printed here, so the number of columns follows from the size of values in
        // the record.
        for (float value : static_cast<const MDF_AnimatorData*>(m->data)->values)
        {
            line.Add("\t%.6f", value);
        }
        break;
    case MDF_TYPE_SWING:
        for (const PhaseTrack& track : static_cast<const MDF_SwingData*>(m->data)->tracks)
        {
            line.Add("\t%.6f", track.value);
        }
        break;
    case MDF_TYPE_NOISE_SCALE:
        line.Vector(static_cast<const MDF_NoiseScaleData*>(m->data)->current);
        break;
    case MDF_TYPE_WAVE:
        line.Add("\t%.6f", static_cast<const MDF_WaveData*>(m->data)->phase);
        break;
    case MDF_TYPE_GATE:
    {
        const auto* gate = static_cast<const MDF_GateData*>(m->data);
        line.Add("\t%d\t%d\t%d\t%d\t%.6f", gate->armed, gate->inside, gate->activeA, gate->activeB, gate->clock);
        break;
    }
    case MDF_TYPE_RIBBON:
        line.Add("\t%d", static_cast<const MDF_RibbonData*>(m->data)->count);
        break;
    case MDF_TYPE_SPRITE_FIELD:
        line.Add("\t%u", static_cast<const MDF_SpriteFieldData*>(m->data)->elementCount);
        break;
    case MDF_TYPE_EFFECT_SEQUENCE:
    {
        const auto* sequences = static_cast<const MDF_EffectSeqData*>(m->data);
        line.Add("\t%d", sequences->sequenceCount);
        // The count above is printed even when the array is null, in which case no flags follow
        // it.
        for (std::int32_t i = 0; sequences->sequences && i < sequences->sequenceCount; ++i)
        {
            line.Add("\t%08x", sequences->sequences[i].flags);
        }
        break;
    }
    case MDF_TYPE_TRAIL:
        // Only the first number belongs to this trail. The frame and the vertex count are shared
        // state, so several trails in one dump show the same pair.
        line.Add("\t%u\t%u\t%u", static_cast<const MDF_TrailData*>(m->data)->lastDrawnFrame, MDF_GlowPass_Frame(),
                 MDF_Trail_Geometry()->vertexCount);
        break;
    case MDF_TYPE_EFFECT:
    {
        const std::uint32_t kind = static_cast<const MDF_EffectData*>(m->data)->kind;
        // The glow pass is asked only about the shade kind; every other kind prints 0 without the
        // call.
        line.Add("\t%u\t%d", kind, kind == MDF_EFFECT_SHADE && MDF_GlowPass_Drew(m->owner));
        break;
    }
    case MDF_TYPE_HALO:
        line.Add("\t%.6f", DISP_HaloPass_Visibility(static_cast<MDF_HaloData*>(m->data)));
        break;
    case MDF_TYPE_BURST:
    {
        const auto* burst = static_cast<const MDF_BurstData*>(m->data);
        // Both a missing target and a target without an instance end as an entry count of 0.
        const DISP_PartGenInstance* sparks = burst->target ? DISP_PartGen_InstanceOf(burst->target) : nullptr;
        line.Add("\t%u\t%d\t%d", burst->fired, burst->entryKey, sparks ? sparks->entryCount : 0);
        break;
    }
    default:
        break;
    }
}
} // namespace

std::size_t MDF_DumpModifiers(const OBJ_GameObject* object, char* out, std::size_t size)
{
    // An object without its extended part has no list, which is handled like an empty one.
    const MDF_Modifier* first = object && object->extended ? object->extended->modifiers : nullptr;
    if (!first || size == 0)
    {
        return 0;
    }
    Line line{out, size};
    int count = 0;
    // The total stands ahead of the records in the text, so the list has to be counted before
    // anything is printed.
    for (const MDF_Modifier* m = first; m; m = m->next)
    {
        ++count;
    }
    line.Add("\tm\t%d", count);
    for (const MDF_Modifier* m = first; m; m = m->next)
    {
        // A modifier without a type entry is still listed, under id 0, so the records match the
        // count.
        const std::uint32_t type = m->type ? m->type->id : 0;
        line.Add("\t%u\t%08x", type, m->flags);
        DumpFields(line, type, m);
    }
    return line.used;
}
