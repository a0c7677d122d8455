#pragma once

struct AI_Instance;
struct OBJ_GameObject;

// stand-in: the instance runner (tracks and events) is not built yet: an instance runs nothing.
void AI_RunInstance(AI_Instance* instance);
// stand-in: the instance runner (tracks and events) is not built yet: events run nothing. True when a
// function of the object's instance ran for the event.
bool AI_RaiseEvent(OBJ_GameObject* object, int event);
