/*
 * Blends render settings in as one object nears another. Create and Load fill a modifier's data,
 * which is linked into one global list; MDF_Proximity_UpdateAll walks that list, not the
 * modifiers, and BlendOne turns the distance between owner and target into a weight for each
 * chosen setting. Destroy must unlink the data before it is freed, as the list points straight
 * into it.
 */
#include "engine/base/vec3.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/renderoptionlocks.h"
#include "engine/modifiers/zonemdf.h"
#include "engine/world/gameobject.h"
#include "engine/world/objload.h"
#include "pc/render/renderoptions.h"

namespace
{
constexpr int kOption8 = 8;

MDF_ProximityData* g_head = nullptr;

MDF_ProximityData* DataOf(const MDF_Modifier* modifier)
{
    return static_cast<MDF_ProximityData*>(modifier->data);
}

bool Listed(const MDF_ProximityData* data)
{
    for (const MDF_ProximityData* p = g_head; p; p = p->next)
    {
        if (p == data)
        {
            return true;
        }
    }
    return false;
}

// A non-null next proves the data is listed, but a null one does not prove the opposite, since the
// oldest entry ends the list. Hence the search: adding that last entry again would close the list
// into a loop.
void Register(MDF_Modifier* modifier, MDF_ProximityData* data)
{
    if (!data->next && !Listed(data))
    {
        data->next = g_head;
        g_head = data;
    }
    data->modifier = modifier;
    data->registered = 1;
}

void Create(OBJ_GameObject* object, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_ProximityData*>(MDF_AllocData(sizeof(MDF_ProximityData)));
    modifier->data = data;
    if (const auto* from = static_cast<const MDF_ProximityData*>(templateData))
    {
        *data = *from;
        // A link copied from the template would make Register take the new data for listed and
        // never add it.
        data->next = nullptr;
    }
    data->owner = object;
    modifier->flags = MDF_FLAG_DISPLAY;
    object->passiveFlags |= MDF_LIST_PROXIMITY;
    Register(modifier, data);
}

void Destroy(MDF_Modifier* modifier)
{
    MDF_ProximityData* data = DataOf(modifier);
    if (!data)
    {
        return;
    }
    // Walking the addresses of the links lets the head be removed like any other entry.
    for (MDF_ProximityData** link = &g_head; *link; link = &(*link)->next)
    {
        if (*link == data)
        {
            *link = data->next;
            break;
        }
    }
    modifier->owner->passiveFlags &= static_cast<std::uint16_t>(~MDF_LIST_PROXIMITY);
    MDF_DestroyDataClear(modifier);
}

void Apply(MDF_Modifier* modifier, void*)
{
    MDF_ProximityData* data = DataOf(modifier);
    if (!data->registered)
    {
        Register(modifier, data);
    }
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    MDF_ProximityData* data = DataOf(modifier);
    const std::uint8_t* start = cursor->at;
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    // Version 0 stores the flags in one byte, later versions in a short.
    data->settingsFlags = static_cast<std::uint16_t>(MDF_ReadSettingsFlags(cursor, version == 0));
    data->inner = LOA_ReadFloat(cursor, 0);
    data->outer = LOA_ReadFloat(cursor, 0);
    const std::uint32_t key = LOA_ReadInt(cursor, 0);
    MDF_ReadRenderSettings(cursor, data->settingsFlags, &data->values);
    if (cursor->overrun)
    {
        return 0;
    }
    // Stays null until the request is served, and MDF_Proximity_UpdateAll skips the entry
    // meanwhile. Keys 0 and 0xFFFFFFFF mean no target.
    data->target = nullptr;
    if (key != 0 && key != 0xFFFFFFFF)
    {
        LOA_AddLoadRequest(key, reinterpret_cast<void**>(&data->target), OBJ_LoadGameObject, LOA_kReportMissingKey);
    }
    modifier->owner->passiveFlags |= MDF_LIST_PROXIMITY;
    return static_cast<std::uint32_t>(cursor->at - start);
}

void BlendOne(const MDF_ProximityData* p)
{
    // A disabled or frozen modifier still runs the blends below, with weight 0, while one out of
    // range returns without touching them.
    float w = 0.0f;
    if (!(p->modifier->flags & (MDF_FLAG_DISABLED | MDF_FLAG_FROZEN)))
    {
        const MATH_Matrix& a = p->owner->matrices[0];
        const MATH_Matrix& b = p->target->matrices[0];
        const MATH_Vector d{a.m[3][0] - b.m[3][0], a.m[3][1] - b.m[3][1], a.m[3][2] - b.m[3][2]};
        const float distance = MATH_Vec3Length(&d);
        if (distance >= p->outer)
        {
            return;
        }
        // Linear between the radii: with inner 2 and outer 6, distance 3 gives (6 - 3) / 4 = 0.75.
        // Equal radii never divide by zero, because a distance below outer is then below inner as
        // well.
        w = distance <= p->inner ? 1.0f : (p->outer - distance) / (p->outer - p->inner);
    }
    const std::uint32_t flags = p->settingsFlags;
    if (flags & MDF_RS_OPTION21)
    {
        COL_BlendZoneOption21(&p->values.option21, w);
    }
    if (flags & MDF_RS_TINT)
    {
        const std::uint32_t tint = p->values.tint;
        COL_BlendZoneOption25(reinterpret_cast<const std::uint8_t*>(&tint), w);
    }
    if (flags & MDF_RS_OVERLAY)
    {
        const std::uint32_t overlay = p->values.overlay;
        COL_BlendZoneOption26(reinterpret_cast<const std::uint8_t*>(&overlay), w);
    }
    if (flags & MDF_RS_OPTION27)
    {
        COL_BlendZoneOption27(&p->values.option27, w);
    }
    if ((flags & MDF_RS_OPTION8) && !MDF_IsRenderOptionLocked(kOption8))
    {
        const float current = DISP_GetRenderOptionParam(kOption8, 0);
        // A weight of 0.25 with a setting of 8 and a current value of 4 gives 2 + 3 = 5.
        DISP_SetRenderOptionParam(kOption8, 0, w * p->values.option8 + (1.0f - w) * current);
    }
    if (flags & MDF_RS_OPTION22)
    {
        COL_BlendZoneOption22(p->values.option22, w);
    }
}
} // namespace

void MDF_Proximity_Register()
{
    MDF_RegisterType({MDF_TYPE_PROXIMITY, Create, Destroy, Apply, MDF_EmptyOperation, Load, nullptr, nullptr});
}

// Runs newest first. Option 8 mixes with the value left by the entry before, so the oldest entry
// in range has the last say.
void MDF_Proximity_UpdateAll()
{
    for (const MDF_ProximityData* p = g_head; p; p = p->next)
    {
        // A blend without its two objects is passed over; the blends behind it still run.
        if (p->owner && p->target && p->owner->matrices && p->target->matrices)
        {
            BlendOne(p);
        }
    }
}
