// The per-object render call that every game object with a visual goes through.
#pragma once

struct DISP_DisplayContext;
struct OBJ_GameObject;

// Draws one game object's visual with the current context.
void DISP_RenderObject(OBJ_GameObject* object);
// Pushes the matrix of a game object that faces the camera.
void DISP_PushFacingMatrix(DISP_DisplayContext* context, OBJ_GameObject* object);
