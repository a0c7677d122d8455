// stand-in: see rooms.h.
#include "engine/world/rooms.h"

ROOM_Manager* ROOM_GetManager()
{
    return nullptr;
}

void ROOM_RemoveObject(ROOM_Manager* manager, OBJ_GameObject* object) {}
