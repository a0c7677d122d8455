/*
 * Begins a cinematic by handing it to the camera's insert trigger.
 */
#include "scripts/camera/cam_inserttrigger.h"
#include "scripts/levels/levels.h"

namespace scripts::levels
{

void fn_Cinematic_Begin(ObjRef cinematic)
{
    Cam_InsertTrigger::fn_BeginInsert(cinematic);
}

} // namespace scripts::levels
