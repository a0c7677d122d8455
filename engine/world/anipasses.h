// The drawing of an animated object: its channels placed from the bones and drawn with their visuals.
#pragma once

struct OBJ_GameObject;

// Names the object as the display context's animated object, then places and draws each channel that
// has a visual and is not hidden; a channel skinned over several bones is drawn at the object's matrix.
void ANI_DisplaySkeleton(OBJ_GameObject* object);
