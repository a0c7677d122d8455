/*
 * Implements the light type, the bounded lists of objects that hold lights, and the queries on an
 * object's own light. A load starts from a default light and overwrites its fields in block order,
 * so a field that an old version lacks keeps its default. Reads that run past the block only mark
 * the cursor, and the load checks that mark once at its end. The queries find the light through
 * DISP_ObjectLight, so an object without one takes the same path as an object with a different
 * graphic object. The type has to be registered after the table's defaults are written.
 */
#include "engine/display/light.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/fogtable.h"
#include "engine/display/placeholders.h"
#include "engine/display/visual.h"
#include "engine/loading/handles.h"
#include "engine/loading/speedmode.h"
#include "engine/world/gameobject.h"

#include <algorithm>
#include <cstring>

namespace
{
// The low four bits are 0, so a newly created light is a point light.
constexpr std::uint32_t kDefaultFlags = 0x200100;
// The placeholder shape of each kind, drawn in the lights' display mode.
constexpr int kPlaceholderOfKind[16] = {2, 5, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};

// The zero fill matters for the fog records: handles of entries that are not filled stay null.
template <class T> T* AllocZeroed()
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(T));
    std::memset(block, 0, sizeof(T));
    return static_cast<T*>(block);
}

DISP_Light* AsLight(DISP_GraphicObject* object)
{
    return reinterpret_cast<DISP_Light*>(object);
}

// Ignores the reference count, so the loader can also use it on a light nobody holds yet. The fog
// pointers are stored in the light, so what they point to is freed first.
void FreeLight(DISP_Light* light)
{
    MEM_Free(light->fogHandles);
    MEM_Free(light->fogBoxes);
    DISP_FreeGraphicObject(&light->header);
}

void ReleaseLight(DISP_GraphicObject* object)
{
    if (DISP_DropReference(object))
    {
        FreeLight(AsLight(object));
    }
}

// The mask limits the kind to 0 to 15, exactly the 16 entries of the shape table. The shape is
// written even when the result is 0, and a non-zero result is the mode bit itself, not necessarily
// 1.
std::int32_t PrepareLight(OBJ_Visual* visual, DISP_GraphicObject** out)
{
    const DISP_Light* light = AsLight(visual->graphicObject);
    *out = DISP_GetPlaceholderShape(kPlaceholderOfKind[light->flags & DISP_LIGHT_KIND_MASK]);
    return DISP_CurrentContext->displayModes & DISP_MODE_LIGHTS_DRAWABLE;
}

// Fog volumes hold at most 8 entries: the records beyond are read past, so that the cursor stays right.
std::uint32_t ReadFogCount(LOA_Cursor* cursor, std::uint64_t recordBytes)
{
    const std::uint32_t count = LOA_ReadInt(cursor, 0);
    // The product is formed in 64 bits: a count of 0x10000000 with 16-byte records is 2^32, which
    // would wrap to 0 in 32 bits and pass the test. Marking the cursor as overrun makes the load
    // fail at its final check.
    if (cursor->overrun || std::uint64_t{count} * recordBytes > LOA_BytesLeft(cursor))
    {
        cursor->overrun = 1;
        return 0;
    }
    if (count > DISP_FOG_VOLUME_ENTRIES)
    {
        DISP_LogPrintf("DISP_Light_Load: fog volume of %u entries keeps %d\n", count, DISP_FOG_VOLUME_ENTRIES);
    }
    // Returns the full count, not the kept one: for 10 records the callers loop 10 times and store
    // the first 8.
    return count;
}

void ReadFogHandles(LOA_Cursor* cursor, DISP_Light* light)
{
    const bool streamed = LOA_IsSpeedMode();
    // A record is a 4-byte key, a 12-byte vector and one more word that streamed blocks leave out,
    // hence 16 or 20 bytes.
    const std::uint32_t count = ReadFogCount(cursor, streamed ? 16 : 20);
    if (count == 0)
    {
        return;
    }
    light->fogHandles = AllocZeroed<DISP_FogVolumeHandles>();
    light->fogHandles->count = std::min<std::uint32_t>(count, DISP_FOG_VOLUME_ENTRIES);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint32_t key = LOA_ReadInt(cursor, 0);
        MATH_Vector vector;
        LOA_ReadVector(cursor, &vector, 0);
        LOA_ReadInt(cursor, LOA_kStreamedAbsent);
        // A key is resolved only for a kept entry that was read completely; after an overrun its
        // value may not come from the block.
        if (i < DISP_FOG_VOLUME_ENTRIES && !cursor->overrun)
        {
            light->fogHandles->handles[i] = LOA_GetHandleFromKey(key);
            light->fogHandles->vectors[i] = vector;
        }
    }
}

void ReadFogBoxes(LOA_Cursor* cursor, DISP_Light* light)
{
    // Two vectors of 12 bytes each and the matrix as it is stored in the block.
    constexpr std::uint64_t kBoxBytes = 24 + MATH_MATRIX_RECORD_SIZE;
    const std::uint32_t count = ReadFogCount(cursor, kBoxBytes);
    if (count == 0)
    {
        return;
    }
    light->fogBoxes = AllocZeroed<DISP_FogVolumeBoxes>();
    light->fogBoxes->count = std::min<std::uint32_t>(count, DISP_FOG_VOLUME_ENTRIES);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        MATH_Vector minimum;
        MATH_Vector maximum;
        MATH_Matrix matrix;
        LOA_ReadVector(cursor, &minimum, 0);
        LOA_ReadVector(cursor, &maximum, 0);
        LOA_ReadMatrix(cursor, &matrix, 0);
        if (i < DISP_FOG_VOLUME_ENTRIES)
        {
            light->fogBoxes->minimum[i] = minimum;
            light->fogBoxes->maximum[i] = maximum;
            light->fogBoxes->matrices[i] = matrix;
        }
    }
}

} // namespace

DISP_Light* DISP_ObjectLight(const OBJ_GameObject* object)
{
    // The identity flag is tested before the extended part is used, and a null object is accepted.
    DISP_GraphicObject* graphic = object && (object->identityFlags & OBJ_ID_GRAPHIC_OBJECT) && object->extended
                                      ? object->extended->graphicObject
                                      : nullptr;
    // Comparing record addresses is enough, because every header set by DISP_InitObjectHeader
    // points into the table.
    return graphic && graphic->type == &DISP_GraphicObjectTypes[DISP_TYPE_LIGHT] ? AsLight(graphic) : nullptr;
}

DISP_GraphicObject* DISP_Light_Create()
{
    auto* light = AsLight(DISP_AllocGraphicObject(sizeof(DISP_Light), DISP_TYPE_LIGHT));
    light->flags = kDefaultFlags;
    light->colour = 0xFFFFFF;
    light->secondColour = 0xFFFFFF;
    light->nearRadius = 2.0f;
    light->farRadius = 5.0f;
    light->parameters[0] = 0.1f;
    light->parameters[1] = 0.2f;
    light->value = 1.0f;
    light->fogIndex = DISP_NO_FOG_INDEX;
    return &light->header;
}

// Works on a light of its own and ignores the header passed in. The order of the reads is the
// layout of the block, so even values that are not kept must be read to leave the cursor on the
// next field.
DISP_GraphicObject* DISP_Light_Load(DISP_GraphicObject*, LOA_Cursor* cursor, WOR_World*, std::uint32_t version)
{
    DISP_Light* light = AsLight(DISP_Light_Create());
    std::uint32_t flags = LOA_ReadInt(cursor, 0);
    // In versions 0 and 1 bit 0x8 was a separate flag, but it lies inside the kind mask. It moves
    // to 0x200000, so flags of 0x9 become 0x200001 and the kind reads as 1, directional, instead
    // of 9.
    if (version <= 1 && (flags & 0x8))
    {
        flags = (flags & ~0x8u) | 0x200000;
    }
    if (version < 3)
    {
        // Clears bits 5, 6, 9 to 15 and 19, among them point-as-directional and always, then sets
        // 0x100. Bit 0x200000 is outside the cleared bits, so the step above survives.
        flags = (flags & 0xFFF7019F) | 0x100;
    }
    light->flags = flags;
    light->colour = LOA_ReadInt(cursor, 0);
    if (version < 4)
    {
        // Halves the colour of old blocks by going half the way from black.
        light->colour = DISP_ColorLerp(0, light->colour, 0.5f);
    }
    // This word and the one for versions below 6 are read and dropped only to keep the cursor in
    // step.
    if (version >= 5)
    {
        LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    }
    if (version >= 10)
    {
        light->secondColour = LOA_ReadInt(cursor, 0);
    }
    light->nearRadius = LOA_ReadFloat(cursor, 0);
    light->farRadius = LOA_ReadFloat(cursor, 0);
    light->parameters[0] = LOA_ReadFloat(cursor, 0);
    light->parameters[1] = LOA_ReadFloat(cursor, 0);
    if (version >= 1)
    {
        light->value = LOA_ReadFloat(cursor, 0);
    }
    if (version < 6)
    {
        LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    }
    // Taken from the corrected flags, not from the word in the block, since the corrections can
    // change the kind.
    const std::uint32_t kind = light->flags & DISP_LIGHT_KIND_MASK;
    if (kind == DISP_LIGHT_FOG_VOLUME)
    {
        if (version < 7)
        {
            // Replaces the parameter read above, so it must stay after that read.
            light->parameters[0] = 1.0f;
        }
        if (version >= 8)
        {
            ReadFogHandles(cursor, light);
        }
        if (version >= 9)
        {
            ReadFogBoxes(cursor, light);
        }
    }
    // Keeps a point light's falloff from being too steep: near 4.5 and far 5 are only 0.5 apart,
    // so near drops to 3.75. With near 0.1 and far 0.5 the minimum leaves near as it is.
    if (kind == DISP_LIGHT_POINT && light->farRadius - light->nearRadius < 1.0f)
    {
        light->nearRadius = std::min(light->nearRadius, 0.75f * light->farRadius);
    }
    // The one check for all reads above, including those of the fog records; values read after an
    // overrun are discarded with the light.
    if (cursor->overrun)
    {
        FreeLight(light);
        return nullptr;
    }
    return &light->header;
}

// The slots not set here keep their defaults, so copying a light gives null and it has no Render
// function.
void DISP_Light_RegisterType()
{
    DISP_GraphicObjectType& type = DISP_GraphicObjectTypes[DISP_TYPE_LIGHT];
    type.New = DISP_Light_Create;
    type.Load = DISP_Light_Load;
    type.Release = ReleaseLight;
    type.Prepare = PrepareLight;
}

// The capacity must not be negative, since it is converted to an unsigned size for the allocation.
void DISP_LightList_Init(DISP_LightList* list, std::int32_t capacity)
{
    list->capacity = capacity;
    list->count = 0;
    list->items = static_cast<OBJ_GameObject**>(
        MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(OBJ_GameObject*) * static_cast<std::size_t>(capacity)));
    std::fill_n(list->items, capacity, nullptr);
}

// Leaves the capacity as it was, so the list must be initialised again before the next push.
void DISP_LightList_Free(DISP_LightList* list)
{
    MEM_Free(list->items);
    list->items = nullptr;
    list->count = 0;
}

// Only the count is reset; the array stays allocated and its old pointers remain until pushes
// overwrite them.
void DISP_LightList_Clear(DISP_LightList* list)
{
    list->count = 0;
}

void DISP_LightList_Push(DISP_LightList* list, OBJ_GameObject* object)
{
    if (list->count < list->capacity)
    {
        list->items[list->count++] = object;
    }
}

void DISP_GetObjectLightRange(OBJ_GameObject* object, float* nearRadius, float* farRadius, float* outerAngle)
{
    const DISP_Light* light = DISP_ObjectLight(object);
    // A missing light is treated as directional so that it leaves by the same early return. The
    // outputs are then untouched, and a point light does not write the angle either, so callers
    // should set them beforehand.
    const std::uint32_t kind = light ? light->flags & DISP_LIGHT_KIND_MASK : DISP_LIGHT_DIRECTIONAL;
    if (kind != DISP_LIGHT_POINT && kind != DISP_LIGHT_SPOT)
    {
        return;
    }
    *nearRadius = light->nearRadius;
    *farRadius = light->farRadius;
    if (kind == DISP_LIGHT_SPOT)
    {
        *outerAngle = light->parameters[1];
    }
}

int DISP_GetObjectLightColour(const OBJ_GameObject* object, std::uint32_t* colour, std::uint32_t* flag)
{
    const DISP_Light* light = DISP_ObjectLight(object);
    if (!light)
    {
        // The colour and flag are left unwritten here.
        return 0;
    }
    *colour = light->colour;
    *flag = (light->flags >> 22) & 1;
    return 1;
}

OBJ_GameObject* DISP_IsLightOfKind(OBJ_GameObject* object, std::uint32_t kind)
{
    const DISP_Light* light = DISP_ObjectLight(object);
    return light && (light->flags & DISP_LIGHT_KIND_MASK) == kind ? object : nullptr;
}
