// The 30 shared placeholder shapes that stand for objects the display draws in its diagnostic modes. The
// special effects build them (through the display's effect hooks); without the effects there are none.
#pragma once

struct DISP_GraphicObject;

// Shape n (0 to 29), built with the rest on first use; null for other n.
DISP_GraphicObject* DISP_GetPlaceholderShape(int n);
// Gives the shapes back (display module shutdown); the next request builds them again.
void DISP_ReleasePlaceholderShapes();
