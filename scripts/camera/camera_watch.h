// The objects of other models that the camera names (its focus, the object of a fight event, a placement's
// subject, the framed foes, its alternate zones) may be removed while it names them: generated enemies are
// freed when they die. The camera watches the removal of those it takes, and forgets each as it leaves.
#pragma once

#include "scripts/kit/objref.h"

namespace scripts::Camera
{

// The camera hears the object's removal (nothing for none or the camera itself).
void fn_WatchRemoval(ObjRef camera, ObjRef object);
// Event 6 of a watched object, run as the camera: every camera variable naming the leaving object is
// cleared (the focus also gives up its activity).
int bhv_forget_removed();

} // namespace scripts::Camera
