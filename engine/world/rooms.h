// stand-in: rooms and portals are not built yet: no room lists any object.
#pragma once

struct OBJ_GameObject;
struct ROOM_Manager;
struct DISP_Camera;
struct WOR_World;

ROOM_Manager* ROOM_GetManager();
// Takes the object out of the room that lists it.
void ROOM_RemoveObject(ROOM_Manager* manager, OBJ_GameObject* object);
// The per-view room-and-portal walk: marks what no portal shows.
void ROOM_Cull(ROOM_Manager* manager, const DISP_Camera* camera, WOR_World* world);
