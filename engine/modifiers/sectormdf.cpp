/*
 * Turns a modifier record into one registration with the room manager and undoes it on destroy.
 * Load fills the mode and the two keys and may request an object list; Apply then adds a room or a
 * portal, once, guarded by bit 0 of the state. Destroy reads registeredHere and ownsObjects to
 * learn what this record itself did, so a copy made from a template, which takes over neither
 * mark, leaves the template's registration and list alone.
 */
#include "engine/modifiers/sectormdf.h"

#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/objlists.h"
#include "engine/world/rooms.h"

namespace
{
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
constexpr std::uint8_t kListRequestFlags = LOA_kReportMissingKey | LOA_kDoNotRecord;

MDF_SectorData* DataOf(MDF_Modifier* modifier)
{
    return static_cast<MDF_SectorData*>(modifier->data);
}

void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_SectorData*>(MDF_AllocData(sizeof(MDF_SectorData)));
    modifier->data = data;
    if (const auto* from = static_cast<const MDF_SectorData*>(templateData))
    {
        // The registration and the list stay the template's: the copy's destroy must not take them back.
        data->mode = from->mode;
        data->keyA = from->keyA;
        data->keyB = from->keyB;
        // The applied bit comes along too: a copy of a record that was already applied does not
        // register again.
        data->state = from->state;
        data->objects = from->objects;
    }
    modifier->flags |= MDF_FLAG_FRAME;
}

void Apply(MDF_Modifier* modifier, void*)
{
    MDF_SectorData* data = DataOf(modifier);
    if (data->state & 1)
    {
        return;
    }
    ROOM_Manager* manager = ROOM_GetManager();
    int added = 0;
    if (data->mode == 0)
    {
        added = ROOM_AddRoom(manager, data->keyA, data->keyB, modifier->owner);
    }
    else if (data->mode == 1)
    {
        added = ROOM_AddPortal(manager, data->keyA, data->keyB, modifier->owner);
    }
    // The manager's answer is kept: when it adds nothing, or the mode is neither 0 nor 1, this is
    // 0 and Destroy removes nothing.
    data->registeredHere = added != 0;
    data->state |= 1;
}

void Destroy(MDF_Modifier* modifier)
{
    MDF_SectorData* data = DataOf(modifier);
    ROOM_Manager* manager = ROOM_GetManager();
    if (data->registeredHere && manager)
    {
        if (data->mode == 0)
        {
            ROOM_RemoveRoom(manager, data->keyA);
        }
        else
        {
            // Only a portal can get here, since registeredHere is set for modes 0 and 1 alone.
            ROOM_RemovePortal(manager, data->keyA, data->keyB);
        }
    }
    if (data->ownsObjects)
    {
        LST_FreeObjectTable(data->objects);
    }
    MDF_DestroyDataClear(modifier);
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    MDF_SectorData* data = DataOf(modifier);
    const std::uint8_t* start = cursor->at;
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    if (version != 0)
    {
        data->mode = LOA_ReadInt(cursor, 0);
        data->keyA = LOA_ReadInt(cursor, 0);
        data->keyB = LOA_ReadInt(cursor, 0);
        data->state = LOA_ReadInt(cursor, 0);
    }
    if (version >= 2 && data->mode == 0)
    {
        const std::uint32_t listKey = LOA_ReadInt(cursor, 0);
        // The list key replaces the keyA read above. A key of 0xFFFFFFFF or a block that ends
        // early leaves keyA as it was and requests no list, so ownsObjects is not set.
        if (!cursor->overrun && listKey != kNoKey)
        {
            data->keyA = listKey;
            data->ownsObjects = 1;
            LOA_AddLoadRequest(listKey, reinterpret_cast<void**>(&data->objects), LST_LoadObjectTable,
                               kListRequestFlags);
        }
        data->keyB = LOA_GetResolvingKey();
    }
    return static_cast<std::uint32_t>(cursor->at - start);
}
} // namespace

void MDF_Sector_Register()
{
    MDF_RegisterType({MDF_TYPE_SECTOR, Create, Destroy, Apply, nullptr, Load, MDF_EmptyModifierOperation, nullptr});
}
