/*
 * Turns a push into the flat force record that the entry's force list stores.
 */
#include "engine/display/partgenpush.h"

#include "engine/display/partforce.h"

void DISP_PartGen_AddPush(DISP_PartGenEntry* entry, const DISP_PartGenPush* push)
{
    // The order of the 18 floats is the layout contract: position, direction, strength, seven
    // parameters, the unused value, then firstRow.
    const DISP_PartForceRecord record{{push->position.x, push->position.y, push->position.z, push->direction.x,
                                       push->direction.y, push->direction.z, push->strength, push->parameters[0],
                                       push->parameters[1], push->parameters[2], push->parameters[3],
                                       push->parameters[4], push->parameters[5], push->parameters[6], push->unused,
                                       push->firstRow.x, push->firstRow.y, push->firstRow.z}};
    DISP_PartForce_Add(entry, &record);
}
