// The later-draw list: the objects whose visual carries a texture user are queued while a view is drawn
// (with the object-to-view matrix of that moment) and drawn again at the end of the view with the user's
// texture, grey colours and their own coordinates.
#pragma once

struct OBJ_GameObject;

inline constexpr int DISP_LATER_DRAW_CAPACITY = 512;

// Appends the object with a copy of the current top matrix. A full list takes no more objects (logged
// once).
void DISP_LaterDraw_Add(OBJ_GameObject* object);
// Draws the queued objects in order with render-state bit 0x2000 set, then empties the list.
void DISP_LaterDraw_Replay();
