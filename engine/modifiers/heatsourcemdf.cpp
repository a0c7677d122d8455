/*
 * Hands the renderer one heat source per apply, built from a small data block owned by the
 * modifier. Creation fills the block from a template or with zeros, loading replaces it, and
 * applying reads it without changing it.
 */
#include "engine/modifiers/heatsourcemdf.h"

#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcheatdistortion.h"

namespace
{
MDF_HeatSourceData* HeatSourceOf(MDF_Modifier* modifier)
{
    return static_cast<MDF_HeatSourceData*>(modifier->data);
}

void CreateHeatSource(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_HeatSourceData*>(MDF_AllocData(sizeof(MDF_HeatSourceData)));
    modifier->data = data;
    *data = templateData ? *static_cast<const MDF_HeatSourceData*>(templateData) : MDF_HeatSourceData{};
    modifier->flags |= MDF_FLAG_FRAME;
}

void ApplyHeatSource(MDF_Modifier* modifier, void*)
{
    const MDF_HeatSourceData* data = HeatSourceOf(modifier);
    const OBJ_GameObject* owner = modifier->owner;
    if (!owner || !owner->matrices)
    {
        return;
    }
    // Row 3 holds the object's position. The offset is added unrotated, so it does not turn with
    // the object: position (10, 0, 0) and offset (0, 0, 2) give (10, 0, 2) at any orientation.
    const MATH_Matrix& m = owner->matrices[0];
    const float position[3] = {m.m[3][0] + data->offset.x, m.m[3][1] + data->offset.y, m.m[3][2] + data->offset.z};
    g_PCHeatDistortion.AddSource(position, data->width, data->height, data->radius);
}

// The block: the offset (a vector), then the width, the height and the radius.
std::uint32_t LoadHeatSource(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    const std::uint8_t* start = cursor->at;
    // Read into a local first, so a record that overruns leaves the block as it was.
    MDF_HeatSourceData read{};
    LOA_ReadVector(cursor, &read.offset, 0);
    read.width = LOA_ReadFloat(cursor, 0);
    read.height = LOA_ReadFloat(cursor, 0);
    read.radius = LOA_ReadFloat(cursor, 0);
    if (!cursor->overrun)
    {
        *HeatSourceOf(modifier) = read;
    }
    // The list loader compares this count with the cursor's movement.
    return static_cast<std::uint32_t>(cursor->at - start);
}
} // namespace

void MDF_HeatSource_Register()
{
    MDF_RegisterType({MDF_TYPE_HEAT_SOURCE, CreateHeatSource, MDF_DestroyDataClear, ApplyHeatSource, MDF_EmptyOperation,
                      LoadHeatSource, nullptr, nullptr});
}
