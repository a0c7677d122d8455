// The drawing of an animated object: its channels placed from the bones and drawn with their visuals.
#pragma once

struct OBJ_GameObject;

// Names the object as the display context's animated object, then places and draws each channel that
// has a visual and is not hidden; a channel skinned over several bones is drawn at the object's matrix.
// The channels' AI events 0 and 1 are raised around their draws, as the object pass raises them.
void ANI_DisplaySkeleton(OBJ_GameObject* object);
// With events false no channel's events are raised: for draws inside a pass that a script must not change
// under it.
void ANI_DisplaySkeletonRaising(OBJ_GameObject* object, bool events);
