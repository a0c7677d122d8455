/*
 * Copies the flags and times in a node's custom data into a plain value, which the pursuit reads
 * when it enters the node.
 */
#include "scripts/enemies/pursuer/morvek_noderecord.h"

#include "engine/ai/aicustomdata.h"
#include "engine/ai/natives/aifields.h"

#include <cstring>

namespace scripts::Morvek
{

NodeFields NodeFieldsOf(ObjRef node)
{
    const OBJ_CustomData* record = AI_Obj_GetCustomData(ObjectOf(node));
    if (!record)
    {
        return {};
    }
    std::uint8_t bytes[sizeof(OBJ_CustomData)];
    // The flags are addressed by byte offset, so a byte copy is read, not the record's members.
    std::memcpy(bytes, record, sizeof bytes);
    return {.present = true,
            .tentacles = bytes[4] != 0,
            .eventEnd = bytes[5] != 0,
            .wall = bytes[6] != 0,
            .endReaction = bytes[8],
            .time = record->floats[0],
            .tentacleDelay = record->floats[1]};
}

} // namespace scripts::Morvek
