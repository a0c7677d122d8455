/*
 * Sets renderer options from the zone the camera stands in. Zones created in a world join one
 * linked list; each pass takes the first zone of the given world whose box holds the camera, pairs
 * it with a neighbour when the camera is also inside a gated portal both list, and writes the
 * unlocked options as a mix of the two. Each option has a step that goes to a resting state when
 * neither side sets it and otherwise fills in the missing side before mixing. Leaving the zones
 * resets the options once, on the pass where the camera goes out.
 */
#include "engine/modifiers/zonemdf.h"

#include "engine/base/vec3.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/pointinbox.h"
#include "engine/modifiers/renderoptionlocks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objload.h"
#include "engine/world/world.h"
#include "pc/render/renderoptions.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kTint = 25;
constexpr int kOverlay = 26;
constexpr int kCurve = 27;
constexpr int kOption8 = 8;
constexpr int kGlow = 22;
constexpr int kDiffusion = 21;

MDF_ZoneData* g_zones = nullptr;
bool g_firstPass = true;
bool g_wasInside = false;

MDF_ZoneData* DataOf(const MDF_Modifier* modifier)
{
    return static_cast<MDF_ZoneData*>(modifier->data);
}

MATH_Vector Translation(const OBJ_GameObject* object)
{
    const MATH_Matrix& m = object->matrices[0];
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

// The point relative to the object lies in its bounding box (bounds included).
bool Holds(const OBJ_GameObject* object, const MATH_Vector& point)
{
    if (!object || !object->matrices || !object->volume)
    {
        return false;
    }
    const MATH_Vector t = Translation(object);
    MATH_Vector d;
    MATH_Vec3Sub(&d, &point, &t);
    return COL_PointInBoxExact(&object->volume->min, &object->volume->max, &d) != 0;
}

// Appends at the tail, which matters: where zones overlap, FirstHolding picks the one filed first.
void File(MDF_ZoneData* data)
{
    MDF_ZoneData** link = &g_zones;
    while (*link)
    {
        link = &(*link)->next;
    }
    *link = data;
    data->next = nullptr;
}

void Unfile(MDF_ZoneData* data)
{
    for (MDF_ZoneData** link = &g_zones; *link; link = &(*link)->next)
    {
        if (*link == data)
        {
            *link = data->next;
            return;
        }
    }
}

void Create(OBJ_GameObject* object, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_ZoneData*>(MDF_AllocData(sizeof(MDF_ZoneData)));
    modifier->data = data;
    if (const auto* from = static_cast<const MDF_ZoneData*>(templateData))
    {
        *data = *from;
    }
    // The copied pointer belongs to the template. It must be cleared, with the capacity, before
    // the resize, or the reallocation would act on the template's array. The new slots are null:
    // the count is taken over, the portals are not.
    data->portals = nullptr;
    data->portalCapacity = 0;
    MDF_Zone_ResizePortals(data, data->portalCount);
    modifier->flags = MDF_FLAG_DISPLAY;
    object->passiveFlags |= MDF_LIST_ZONE;
    data->object = object;
    data->world = WOR_CurrentWorld;
    data->next = nullptr;
    if (data->world)
    {
        File(data);
    }
}

void Destroy(MDF_Modifier* modifier)
{
    MDF_ZoneData* data = DataOf(modifier);
    if (!data)
    {
        return;
    }
    if (data->world)
    {
        Unfile(data);
    }
    MEM_Free(data->portals);
    modifier->owner->passiveFlags &= static_cast<std::uint16_t>(~MDF_LIST_ZONE);
    MDF_DestroyDataClear(modifier);
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    MDF_ZoneData* data = DataOf(modifier);
    const std::uint8_t* start = cursor->at;
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    data->settingsFlags = static_cast<std::uint16_t>(MDF_ReadSettingsFlags(cursor, version == 0));
    MDF_ReadRenderSettings(cursor, data->settingsFlags, &data->values);
    if (version < 2)
    {
        data->oldColour = LOA_ReadInt(cursor, 0);
    }
    const std::uint32_t count = LOA_ReadInt(cursor, 0);
    if (cursor->overrun)
    {
        return 0;
    }
    // More than ten portals cannot be held: only ten keys are read.
    MDF_Zone_ResizePortals(data, static_cast<std::int32_t>(std::min<std::uint32_t>(count, MDF_ZONE_MAX_PORTALS)));
    // The resize comes first because each request is given the address of its slot, and a later
    // reallocation could move the array.
    for (std::int32_t i = 0; i < data->portalCount; ++i)
    {
        const std::uint32_t key = LOA_ReadInt(cursor, 0);
        if (cursor->overrun)
        {
            return 0;
        }
        MDF_RequestObject(key, &data->portals[i]);
    }
    modifier->owner->passiveFlags |= MDF_LIST_ZONE;
    return static_cast<std::uint32_t>(cursor->at - start);
}

bool ListsPortal(const MDF_ZoneData* data, const OBJ_GameObject* portal)
{
    for (std::int32_t i = 0; i < data->portalCount; ++i)
    {
        if (data->portals[i] == portal)
        {
            return true;
        }
    }
    return false;
}

MDF_ZoneData* FirstHolding(WOR_World* world, const MATH_Vector& camera)
{
    for (MDF_ZoneData* z = g_zones; z; z = z->next)
    {
        if (z->world == world && Holds(z->object, camera))
        {
            return z;
        }
    }
    return nullptr;
}

// w is the share of the lower zone: 1 takes all from lower, 0 all from upper. Without a neighbour
// both point to one zone and w is 1, so the option steps need no case for it.
struct Blend
{
    MDF_ZoneData* lower;
    MDF_ZoneData* upper;
    float w;
};

// The portal holding the camera, the other zone that lists it, and the weight of the lower zone from the
// camera's view and place across the portal.
Blend PortalBlend(WOR_World* world, MDF_ZoneData* a, const MATH_Vector& camera)
{
    for (std::int32_t i = 0; i < a->portalCount; ++i)
    {
        OBJ_GameObject* p = a->portals[i];
        if (!Holds(p, camera))
        {
            continue;
        }
        const MDF_Modifier* gate = MDF_FindModifier(p, MDF_TYPE_GATE, 1, 0);
        if (!gate)
        {
            continue;
        }
        MDF_ZoneData* b = nullptr;
        for (MDF_ZoneData* q = g_zones; q && !b; q = q->next)
        {
            // Being listed by both zones is what joins them, and the earliest filed match is
            // taken. The matrices are checked because the comparison along the axis below reads
            // them; zone a has already passed Holds.
            if (q != a && q->world == world && q->object != a->object && q->object->matrices && ListsPortal(q, p))
            {
                b = q;
            }
        }
        if (!b)
        {
            // The first gated portal around the camera settles it: with no neighbour listing it,
            // the zone stands alone and later portals are not tried.
            break;
        }
        const int axis = static_cast<const MDF_GateData*>(gate->data)->axis;
        // Lower and upper mean the order of the two objects along the gate's axis, whichever axis
        // that is. At equal places a is the lower one.
        const bool aHigher = MDF_Component(Translation(a->object), axis) > MDF_Component(Translation(b->object), axis);
        Blend blend{aHigher ? b : a, aHigher ? a : b, 1.0f};
        const float v = MDF_ViewTerm(MDF_CameraSight(), axis).value_or(0.0f);
        const MATH_Vector t = Translation(p);
        MATH_Vector d;
        MATH_Vec3Sub(&d, &camera, &t);
        const float pos = MDF_Component(d, axis);
        const float bound = pos > 0.0f ? MDF_Component(p->volume->max, axis) : MDF_Component(p->volume->min, axis);
        // On the middle plane of a box with a bound of 0 the place term is 0/0: the view term decides.
        const float place = bound != 0.0f ? pos / bound : 0.0f;
        // place runs from 0 on the middle plane to 1 at the box's side, since Holds makes pos and
        // bound share a sign. With a view term of 0.5 and bounds -4 and 4, pos -1 gives the lower
        // zone 0.5 + 0.25 = 0.75 and pos 1 gives it 0.25.
        const float w = pos > 0.0f ? v - place : v + place;
        // std::clamp hands a NaN back unchanged, so a weight that is not finite is made 0 first.
        blend.w = std::clamp(std::isfinite(w) ? w : 0.0f, 0.0f, 1.0f);
        return blend;
    }
    return {a, a, 1.0f};
}

std::uint8_t Byte(std::uint32_t word, int i)
{
    return static_cast<std::uint8_t>(word >> (8 * i));
}

float Mix(float upper, float lower, float w)
{
    return upper * (1.0f - w) + lower * w;
}

std::uint8_t BlendByte(std::uint32_t upper, std::uint32_t lower, float w)
{
    // Adding 0.5 before the cut rounds to nearest: upper 100 and lower 201 with w 0.25 mix to
    // 125.25, and 125.75 is stored as 125.
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(Mix(float(upper), float(lower), w) + 0.5f));
}

bool Either(const Blend& b, std::uint32_t bit)
{
    return (b.lower->settingsFlags & bit) || (b.upper->settingsFlags & bit);
}

// A side without the bit takes the fill into its data.
template <class Fill> void FillMissing(const Blend& b, std::uint32_t bit, Fill fill)
{
    // Callers have checked Either, so at most one side is missing and the fill reads from a side
    // that has the bit. The values are written into the zone itself but its flag bit stays clear,
    // so the side is filled afresh on the next blend.
    if (!(b.lower->settingsFlags & bit))
    {
        fill(b.lower->values, b.upper->values);
    }
    if (!(b.upper->settingsFlags & bit))
    {
        fill(b.upper->values, b.lower->values);
    }
}

void Option25(const Blend& b)
{
    if (!Either(b, MDF_RS_TINT))
    {
        DISP_SetRenderOption(kTint, 0);
        return;
    }
    // The missing side counts as all bytes 255, so crossing the portal fades towards white.
    FillMissing(b, MDF_RS_TINT, [](MDF_RenderSettings& self, const MDF_RenderSettings&) { self.tint = 0xFFFFFFFF; });
    DISP_SetRenderOption(kTint, 1);
    for (int i = 2; i >= 0; --i)
    {
        DISP_SetRenderOptionParam(kTint, i,
                                  BlendByte(Byte(b.upper->values.tint, i), Byte(b.lower->values.tint, i), b.w));
    }
}

void Option26(const Blend& b)
{
    if (!Either(b, MDF_RS_OVERLAY))
    {
        DISP_SetRenderOption(kOverlay, 0);
        return;
    }
    // The missing side takes the other's colour with byte 3 at 0, so the colour holds still and
    // only byte 3 fades. An upper byte 3 of 128 against a filled lower 0 with w 0.25 mixes to 96,
    // sent as 96 / 128 = 0.75.
    FillMissing(b, MDF_RS_OVERLAY,
                [](MDF_RenderSettings& self, const MDF_RenderSettings& other)
                { self.overlay = other.overlay & 0x00FFFFFF; });
    DISP_SetRenderOption(kOverlay, 1);
    const std::uint32_t u = b.upper->values.overlay;
    const std::uint32_t l = b.lower->values.overlay;
    for (int i = 2; i >= 0; --i)
    {
        DISP_SetRenderOptionParam(kOverlay, i, BlendByte(Byte(u, i), Byte(l, i), b.w));
    }
    DISP_SetRenderOptionParam(kOverlay, 3, BlendByte(Byte(u, 3), Byte(l, 3), b.w) / 128.0f);
}

void Option27(const Blend& b)
{
    if (!Either(b, MDF_RS_OPTION27))
    {
        DISP_SetRenderOption(kCurve, 0);
        return;
    }
    // Only the first value fades: the other five are copied and so mix to themselves. The
    // parameter numbers follow the field names, first to 0 and sixth to 5.
    FillMissing(b, MDF_RS_OPTION27,
                [](MDF_RenderSettings& self, const MDF_RenderSettings& other)
                {
                    self.option27 = other.option27;
                    self.option27.first = 0.0f;
                });
    DISP_SetRenderOption(kCurve, 1);
    const COL_ZoneOption27& u = b.upper->values.option27;
    const COL_ZoneOption27& l = b.lower->values.option27;
    DISP_SetRenderOptionParam(kCurve, 0, Mix(u.first, l.first, b.w));
    DISP_SetRenderOptionParam(kCurve, 4, Mix(float(u.fifth), float(l.fifth), b.w));
    DISP_SetRenderOptionParam(kCurve, 5, Mix(float(u.sixth), float(l.sixth), b.w));
    DISP_SetRenderOptionParam(kCurve, 3, Mix(u.fourth, l.fourth, b.w));
    DISP_SetRenderOptionParam(kCurve, 2, Mix(float(u.third), float(l.third), b.w));
    DISP_SetRenderOptionParam(kCurve, 1, Mix(float(u.second), float(l.second), b.w));
}

void Option8(const Blend& b)
{
    if (!Either(b, MDF_RS_OPTION8))
    {
        // This option is not switched on or off here; 0.5 in its parameter is the resting value,
        // also used for a missing side and on leaving.
        DISP_SetRenderOptionParam(kOption8, 0, 0.5f);
        return;
    }
    FillMissing(b, MDF_RS_OPTION8, [](MDF_RenderSettings& self, const MDF_RenderSettings&) { self.option8 = 0.5f; });
    DISP_SetRenderOptionParam(kOption8, 0, Mix(b.upper->values.option8, b.lower->values.option8, b.w));
}

void Option22(const Blend& b)
{
    if (!Either(b, MDF_RS_OPTION22))
    {
        DISP_SetRenderOption(kGlow, 0);
        return;
    }
    FillMissing(b, MDF_RS_OPTION22, [](MDF_RenderSettings& self, const MDF_RenderSettings&) { self.option22 = 0; });
    // A switch cannot be half on, so the mix is rounded: with 1 above and 0 below it stays on up
    // to w 0.5 and goes off beyond.
    const float v = Mix(float(b.upper->values.option22), float(b.lower->values.option22), b.w) + 0.5f;
    DISP_SetRenderOption(kGlow, static_cast<std::int64_t>(v) != 0);
}

void Option21(const Blend& b)
{
    if (!Either(b, MDF_RS_OPTION21))
    {
        DISP_SetRenderOption(kDiffusion, 0);
        return;
    }
    // Copies the whole record, so both sides then hold the same values and nothing fades.
    FillMissing(b, MDF_RS_OPTION21,
                [](MDF_RenderSettings& self, const MDF_RenderSettings& other)
                { COL_CopyZoneOption21(&other.option21, &self.option21); });
    DISP_SetRenderOption(kDiffusion, 1);
    const COL_ZoneOption21& u = b.upper->values.option21;
    const COL_ZoneOption21& l = b.lower->values.option21;
    // Mode bits cannot be mixed; the side with the greater weight gives them, the upper one at
    // exactly 0.5.
    const std::uint32_t mode = b.w > 0.5f ? l.mode : u.mode;
    DISP_SetRenderOptionParam(kDiffusion, 0, float(mode & 1));
    DISP_SetRenderOptionParam(kDiffusion, 1, float((mode >> 1) & 1));
    DISP_SetRenderOptionParam(kDiffusion, 6, float((mode >> 2) & 1));
    // Words 2 to 6 of the record are words[0] to words[4].
    DISP_SetRenderOptionParam(kDiffusion, 2, BlendByte(u.words[3], l.words[3], b.w));
    DISP_SetRenderOptionParam(kDiffusion, 3, BlendByte(u.words[0], l.words[0], b.w));
    DISP_SetRenderOptionParam(kDiffusion, 4, BlendByte(u.words[2], l.words[2], b.w));
    DISP_SetRenderOptionParam(kDiffusion, 5, BlendByte(u.words[1], l.words[1], b.w));
    DISP_SetRenderOptionParam(kDiffusion, 7, BlendByte(u.words[4], l.words[4], b.w));
}

void ApplyBlend(const Blend& b)
{
    const std::pair<int, void (*)(const Blend&)> steps[] = {
        {kTint, Option25},   {kOverlay, Option26}, {kCurve, Option27},
        {kOption8, Option8}, {kGlow, Option22},    {kDiffusion, Option21},
    };
    for (const auto& [option, step] : steps)
    {
        // A locked option is left as it is; LeaveZones respects the same locks.
        if (!MDF_IsRenderOptionLocked(option))
        {
            step(b);
        }
    }
}

void LeaveZones()
{
    for (int option : {kTint, kOverlay, kCurve})
    {
        if (!MDF_IsRenderOptionLocked(option))
        {
            DISP_SetRenderOption(option, 0);
        }
    }
    if (!MDF_IsRenderOptionLocked(kOption8))
    {
        DISP_SetRenderOptionParam(kOption8, 0, 0.5f);
    }
    for (int option : {kGlow, kDiffusion})
    {
        if (!MDF_IsRenderOptionLocked(option))
        {
            DISP_SetRenderOption(option, 0);
        }
    }
}
} // namespace

void MDF_Zone_Register()
{
    MDF_RegisterType({MDF_TYPE_ZONE, Create, Destroy, MDF_EmptyOperation, MDF_EmptyOperation, Load, nullptr, nullptr});
}

void MDF_Zone_ResizePortals(MDF_ZoneData* data, std::int32_t count)
{
    count = std::clamp(count, 0, MDF_ZONE_MAX_PORTALS);
    data->portalCount = count;
    if (count == 0)
    {
        MEM_Free(data->portals);
        data->portals = nullptr;
        data->portalCapacity = 0;
        return;
    }
    data->portals = static_cast<OBJ_GameObject**>(
        MEM_GetDefaultAllocator()->ReallocOrThrow(data->portals, sizeof(OBJ_GameObject*) * std::size_t(count)));
    // Slots from the old capacity on are new and have no value yet. Growing from 2 to 5 clears 2,
    // 3 and 4; shrinking lowers the capacity, so slots gained again later are cleared too.
    for (std::int32_t i = data->portalCapacity; i < count; ++i)
    {
        data->portals[i] = nullptr;
    }
    data->portalCapacity = static_cast<std::uint8_t>(count);
}

void MDF_Zone_UpdateRenderOptions(WOR_World* world)
{
    if (g_firstPass)
    {
        MDF_LockRenderOptionBlend(-1, 0);
    }
    const MATH_Vector camera = MDF_CameraPosition();
    MDF_ZoneData* zone = FirstHolding(world, camera);
    if (zone)
    {
        ApplyBlend(PortalBlend(world, zone, camera));
    }
    const bool inside = zone != nullptr;
    // The first pass takes its own result as the earlier state, so a camera that starts outside
    // does not trigger LeaveZones.
    if (g_firstPass)
    {
        g_wasInside = inside;
        g_firstPass = false;
    }
    if (!inside && g_wasInside)
    {
        LeaveZones();
    }
    g_wasInside = inside;
    MDF_Proximity_UpdateAll();
}

void MDF_Zone_ResetPass()
{
    // The next pass makes the MDF_LockRenderOptionBlend call again and cannot count as leaving a
    // zone.
    g_firstPass = true;
    g_wasInside = false;
}
