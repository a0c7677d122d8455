/*
 * Turns the positions of the sound listener and of AI_GlobalObjects[0], relative to the owner
 * object, into messages for the music manager. Load fills the data from a record, Create gives a
 * modifier its own copy of a template, and Apply tests the points and passes the enter or leave
 * messages to Send. What was last reported is kept as bits in the data's flags. Apply changes the
 * inside bit only when Send returns nonzero, so a refused send is tried again on a later call.
 * Crossing mode branches off to Cross, which uses the two side bits instead.
 */
#include "engine/modifiers/musiczone.h"

#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "engine/ai/aiglobals.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/intersect.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/pointinbox.h"
#include "engine/sound/musicmanager.h"
#include "engine/sound/soundglue.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"
#include "engine/world/soundlistener.h"
#include "platform/addr32.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <cstring>

namespace
{
constexpr std::uint64_t kMessageBytes = 8;

MDF_MusicZoneData* DataOf(MDF_Modifier* modifier)
{
    return static_cast<MDF_MusicZoneData*>(modifier->data);
}

const MDF_MusicZoneShape* ExitOf(const MDF_MusicZoneData* data)
{
    return data->hasExit ? &data->exit : &data->zone;
}

// Gives each data block an array of its own, because Destroy frees the arrays with the block. An
// empty list becomes null.
MDF_MusicZoneMessage* CopyMessages(const MDF_MusicZoneMessage* from, std::uint32_t count)
{
    if (!from || count == 0)
    {
        return nullptr;
    }
    auto* to = static_cast<MDF_MusicZoneMessage*>(
        MEM_GetDefaultAllocator()->MallocOrThrow(std::size_t{count} * sizeof(MDF_MusicZoneMessage)));
    std::memcpy(to, from, std::size_t{count} * sizeof(MDF_MusicZoneMessage));
    return to;
}

bool Inside(const MDF_MusicZoneShape* zone, const MATH_Matrix* w, const MATH_Vector* point)
{
    if (zone->shape == MDF_MZ_BOX)
    {
        // The corners are passed minimum first, the reverse of their order in the shape.
        return COL_PointInBoxInverse(&zone->second, &zone->first, w, point) != 0;
    }
    if (zone->shape == MDF_MZ_SPHERE)
    {
        MATH_Vector centre;
        // Only the centre goes through the owner's matrix; the radius is used as stored, so
        // scaling the owner doesn't resize the sphere.
        MATH_TransformPoint(&centre, w, &zone->first);
        return COL_PointWithinDistance(&centre, zone->radius, point) != 0;
    }
    return false;
}

// Returns 1 when nothing is sent, whether sound is off, there is no manager or no message has an
// event, so the caller's state still moves on. Otherwise the result is that of the last message
// handed over.
int Send(OBJ_GameObject* owner, const MDF_MusicZoneData* data, const MDF_MusicZoneMessage* messages,
         std::uint32_t count)
{
    int result = 1;
    MusicManager* music = MUS_GetManager();
    if (!SNDG_SoundOn || music == nullptr)
    {
        return result;
    }
    const std::int32_t part = (data->flags & MDF_MZ_NEGATIVE_MODE) ? -1 : 1;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (messages[i].event)
        {
            result = music->HandleMessage(messages[i].row, messages[i].event, part, owner);
        }
    }
    return result;
}

// Maps an id from the record to the word stored as a message's event. With sound off no lookup is
// made and the top four bits are set, so 0x12 becomes 0xF0000012. In the lookup path 0xFFFFFFFF
// gives 0, which Send skips.
std::uint32_t Resolve(std::uint32_t editorId)
{
    if (!SNDG_SoundOn)
    {
        return editorId | 0xF0000000u;
    }
    if (SNDG_EditorIdMode)
    {
        return editorId;
    }
    if (editorId == 0xFFFFFFFFu)
    {
        return 0;
    }
    return ADDR32_FromPtr(SND_fn_hGetSoundEventHandleFromEditorId(editorId));
}

// A count of 8-byte messages is checked against the bytes left before anything is allocated.
bool ReadMessages(LOA_Cursor* cursor, std::uint32_t* count, MDF_MusicZoneMessage** messages)
{
    // The product is taken in 64 bits, so a huge count can't wrap to a small size and pass the
    // test.
    const std::uint32_t n = LOA_ReadInt(cursor, 0);
    if (cursor->overrun || std::uint64_t{n} * kMessageBytes > LOA_BytesLeft(cursor))
    {
        cursor->overrun = 1;
        return false;
    }
    *count = n;
    if (n == 0)
    {
        return true;
    }
    *messages = static_cast<MDF_MusicZoneMessage*>(
        MEM_GetDefaultAllocator()->MallocOrThrow(std::size_t{n} * sizeof(MDF_MusicZoneMessage)));
    for (std::uint32_t i = 0; i < n; ++i)
    {
        // The record holds the id before the row, the reverse of the struct, so the id is read
        // first and resolved afterwards.
        const std::uint32_t id = LOA_ReadInt(cursor, 0);
        (*messages)[i].row = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
        (*messages)[i].event = Resolve(id);
    }
    return true;
}

// A shape other than box or sphere has no further bytes read, and Inside then answers false for
// it.
void ReadShape(LOA_Cursor* cursor, MDF_MusicZoneShape* zone)
{
    zone->shape = LOA_ReadByte(cursor, 0);
    if (zone->shape == MDF_MZ_BOX)
    {
        LOA_ReadVector(cursor, &zone->first, 0);
        LOA_ReadVector(cursor, &zone->second, 0);
    }
    else if (zone->shape == MDF_MZ_SPHERE)
    {
        LOA_ReadVector(cursor, &zone->first, 0);
        zone->radius = LOA_ReadFloat(cursor, 0);
    }
}

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_MusicZoneData*>(MDF_AllocData(sizeof(MDF_MusicZoneData)));
    modifier->data = data;
    if (const auto* from = static_cast<const MDF_MusicZoneData*>(templateData))
    {
        *data = *from;
        // The assignment above copied the template's pointers too; they are replaced here, or both
        // blocks would free the same arrays.
        data->enter = CopyMessages(from->enter, from->enterCount);
        data->leave = CopyMessages(from->leave, from->leaveCount);
    }
    modifier->flags |= MDF_FLAG_FRAME;
}

void Destroy(MDF_Modifier* modifier)
{
    if (MDF_MusicZoneData* data = DataOf(modifier))
    {
        // The arrays go first, while the data that points to them still exists.
        MEM_Free(data->enter);
        MEM_Free(data->leave);
    }
    MDF_DestroyDataClear(modifier);
    modifier->flags = MDF_FLAG_DISABLED;
}

void Reinit(MDF_Modifier* modifier)
{
    // This assignment drops every other modifier flag. Below, the state bits are cleared without
    // sending leave messages, while the mode bits stay, so a point still in the zone triggers the
    // enter messages again.
    modifier->flags = MDF_FLAG_FRAME;
    DataOf(modifier)->flags &= ~(MDF_MZ_INSIDE | MDF_MZ_POSITIVE_SIDE | MDF_MZ_NEGATIVE_SIDE);
}

// Splits the zone by a plane through the owner's position, or the sphere's centre, with matrix row
// 1 as its normal. With that row (0, 1, 0), a point 2 above the plane gives a dot product of 2 and
// side 32; a point on the plane counts as 64. The enter list serves the positive side and the
// leave list the negative one.
void Cross(OBJ_GameObject* owner, MDF_MusicZoneData* data, const MATH_Matrix* w, const MATH_Vector& s)
{
    int side = 0;
    if (Inside(&data->zone, w, &s))
    {
        MATH_Vector r{w->m[3][0], w->m[3][1], w->m[3][2]};
        if (data->zone.shape == MDF_MZ_SPHERE)
        {
            MATH_TransformPoint(&r, w, &data->zone.first);
        }
        const MATH_Vector row1{w->m[1][0], w->m[1][1], w->m[1][2]};
        MATH_Vector d;
        MATH_Vec3Sub(&d, &s, &r);
        side = MATH_Vec3Dot(&d, &row1) > 0.0f ? 32 : 64;
    }
    if (side == 0)
    {
        // Leaving the zone sends nothing but forgets the side, so coming back on the same side
        // sends its messages again.
        data->flags &= ~(MDF_MZ_POSITIVE_SIDE | MDF_MZ_NEGATIVE_SIDE);
    }
    else if (side == 32 && !(data->flags & MDF_MZ_POSITIVE_SIDE))
    {
        if (Send(owner, data, data->enter, data->enterCount))
        {
            data->flags = (data->flags | MDF_MZ_POSITIVE_SIDE) & ~MDF_MZ_NEGATIVE_SIDE;
        }
    }
    else if (side == 64 && !(data->flags & MDF_MZ_NEGATIVE_SIDE))
    {
        if (Send(owner, data, data->leave, data->leaveCount))
        {
            data->flags = (data->flags | MDF_MZ_NEGATIVE_SIDE) & ~MDF_MZ_POSITIVE_SIDE;
        }
    }
}

void Apply(MDF_Modifier* modifier, void*)
{
    MDF_MusicZoneData* data = DataOf(modifier);
    OBJ_GameObject* owner = modifier->owner;
    if (!SNDG_SoundOn || (modifier->flags & MDF_FLAG_FROZEN) || !owner)
    {
        return;
    }
    MATH_Vector listener{0.0f, 0.0f, 0.0f};
    const SoundListener* ears = SNDG_GetListener();
    if (ears)
    {
        ears->GetPosition(&listener);
    }
    const OBJ_GameObject* actor = AI_GlobalObjects[0];
    const MATH_Vector actorAt =
        actor ? MATH_Vector{actor->matrices[0].m[3][0], actor->matrices[0].m[3][1], actor->matrices[0].m[3][2]}
              : MATH_Vector{};
    const MATH_Matrix* w = &owner->matrices[0];
    if (data->flags & MDF_MZ_CROSSING)
    {
        if (actor)
        {
            Cross(owner, data, w, actorAt);
        }
        return;
    }
    // Either point is enough to be in, so leaving needs both to be out. A missing listener or
    // actor is skipped, not tested at the origin.
    const auto in = [&](const MDF_MusicZoneShape* zone)
    { return (ears && Inside(zone, w, &listener)) || (actor && Inside(zone, w, &actorAt)); };
    if (data->flags & MDF_MZ_INSIDE)
    {
        // Leaving is judged by the exit shape. With a zone of radius 10 and an exit of radius 12
        // around the same centre, a point at 11 neither enters nor leaves.
        if (!in(ExitOf(data)) && Send(owner, data, data->leave, data->leaveCount))
        {
            data->flags &= ~MDF_MZ_INSIDE;
        }
        return;
    }
    // This stands after the inside branch, so playback holds back entering but not leaving.
    if (ENG_Recorder && VCR_IsPlayingBack(ENG_Recorder))
    {
        return;
    }
    if (in(&data->zone) && Send(owner, data, data->enter, data->enterCount))
    {
        data->flags |= MDF_MZ_INSIDE;
    }
}

// Returns the number of bytes consumed, or 0 when the record is cut short in the messages or in a
// skipped body.
std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    MDF_MusicZoneData* data = DataOf(modifier);
    const std::uint8_t* start = cursor->at;
    const std::uint32_t size = LOA_ReadInt(cursor, 0);
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    if (cursor->overrun || version == 1 || version == 2)
    {
        return static_cast<std::uint32_t>(cursor->at - start);
    }
    if (version != 3 && version != 4)
    {
        if (size > LOA_BytesLeft(cursor))
        {
            cursor->overrun = 1;
            return 0;
        }
        // An unknown version is stepped over by its stored size, counted from behind the two
        // header words.
        cursor->at += size;
        return static_cast<std::uint32_t>(cursor->at - start);
    }
    data->flags = LOA_ReadInt(cursor, 0);
    if (!ReadMessages(cursor, &data->enterCount, &data->enter) ||
        !ReadMessages(cursor, &data->leaveCount, &data->leave))
    {
        return 0;
    }
    ReadShape(cursor, &data->zone);
    // Must be settled before the next read: the record carries an exit shape only under this
    // condition.
    data->hasExit = data->leaveCount != 0 && !(data->flags & MDF_MZ_CROSSING);
    if (data->hasExit)
    {
        ReadShape(cursor, &data->exit);
    }
    return static_cast<std::uint32_t>(cursor->at - start);
}
} // namespace

void MDF_MusicZone_Register()
{
    MDF_RegisterType({MDF_TYPE_MUSIC_ZONE, Create, Destroy, Apply, MDF_EmptyOperation, Load, Reinit, nullptr});
}

void MDF_MusicZone_Leave(MDF_Modifier* modifier)
{
    MDF_MusicZoneData* data = modifier && modifier->type->id == MDF_TYPE_MUSIC_ZONE ? DataOf(modifier) : nullptr;
    if (!data || !(data->flags & MDF_MZ_INSIDE))
    {
        return;
    }
    if (!(data->flags & MDF_MZ_CROSSING))
    {
        Send(modifier->owner, data, data->leave, data->leaveCount);
    }
    // The state is cleared whatever Send returned, unlike in Apply, so a refused message isn't
    // repeated.
    data->flags &= ~(MDF_MZ_INSIDE | MDF_MZ_POSITIVE_SIDE | MDF_MZ_NEGATIVE_SIDE);
}

// The result is in the owner's space, as no matrix is applied. Box corners (4, 2, 6) and (0, 0, 2)
// give (2, 1, 4); an unknown shape leaves the output as it was.
void MDF_MusicZone_GetCentre(const MDF_MusicZoneShape* zone, MATH_Vector* out)
{
    if (zone->shape == MDF_MZ_BOX)
    {
        *out = {(zone->first.x + zone->second.x) * 0.5f, (zone->first.y + zone->second.y) * 0.5f,
                (zone->first.z + zone->second.z) * 0.5f};
    }
    else if (zone->shape == MDF_MZ_SPHERE)
    {
        *out = zone->first;
    }
}
