// stand-in: rooms and portals are not built yet: no room lists any object.
#pragma once

struct OBJ_GameObject;
struct ROOM_Manager;

ROOM_Manager* ROOM_GetManager();
// Takes the object out of the room that lists it.
void ROOM_RemoveObject(ROOM_Manager* manager, OBJ_GameObject* object);
