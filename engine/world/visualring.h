// The removal mark of the deferred visual deletion: an object removed while another removal runs hands
// its visual to the ring, as a generated object does.
#pragma once

struct OBJ_GameObject;

// Queues the object's visual when the ring asks for it; true when this call set the removal mark.
bool OBJ_BeginRemoval(OBJ_GameObject* object);
void OBJ_EndRemoval();
