/*
 * Forwards a drop-reference request only while the referrer still resolves to an object.
 */
#include "scripts/enemies/brute/enemies_release.h"

#include "scripts/enemies/coordination/combat_manager.h"

namespace scripts::effect_release
{

void AskToForget(ObjRef combat, ObjRef referrer, ObjRef object)
{
    if (referrer != kNoObject && ObjectOf(referrer))
    {
        // A combat manager that is gone is passed as kNoObject, and the request still goes out.
        Combat_Manager::fn_Reference_RemoveFromActor(ObjectOf(combat) ? combat : kNoObject, referrer, object);
    }
}

} // namespace scripts::effect_release
