// The per-object render call that every game object with a visual goes through.
#pragma once

struct DISP_DisplayContext;
struct OBJ_GameObject;

// Draws one game object's visual with the current context.
void DISP_RenderObject(OBJ_GameObject* object);
// With events false the AI events 0 and 1 around the draw are not raised: for draws inside a pass that a
// script must not change under it.
void DISP_RenderObjectRaising(OBJ_GameObject* object, bool events);
// Pushes the matrix of a game object that faces the camera.
void DISP_PushFacingMatrix(DISP_DisplayContext* context, OBJ_GameObject* object);
