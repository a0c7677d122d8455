// stand-in: see rooms.h.
#include "engine/world/rooms.h"

ROOM_Manager* ROOM_GetManager()
{
    return nullptr;
}

void ROOM_RemoveObject(ROOM_Manager* manager, OBJ_GameObject* object) {}

void ROOM_Cull(ROOM_Manager* manager, const DISP_Camera* camera, WOR_World* world) {}
