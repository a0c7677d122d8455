// The combat manager's shared flags: who owns the slow motion, and whether the main actor runs its
// special mode.
#include "scripts/enemies/coordination/combat_manager.h"

#include "engine/ai/aiglobals.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Combat_Manager
{
namespace
{
// The report reads: the text, the requester, the text, the owner, the text; each object goes with the
// text before it.
void ReportRefusal(ObjRef requester, ObjRef owner)
{
    Diag_Hook("fni_SlowMotion_Toggle :  ", {static_cast<float>(requester)});
    Diag_Hook(" can't gain access to Slow Motion cause ", {static_cast<float>(owner)});
    Diag_Hook(" already owns it");
}
} // namespace

// Taking succeeds when nobody owns the slow motion, when the requester already owns it, or on a
// takeover; giving back succeeds unless somebody else owns it. A repeated take by the owner and a
// release without an owner therefore both answer 1. A refused call leaves both variables as they
// were, answers 0 and reports the two objects.
void fni_SlowMotion_Toggle(ObjRef manager, std::int32_t* out, ObjRef requester, std::int32_t take)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const ObjRef owner = Get(self, mo_SlowMotionOwner);
    const bool free = owner == kNoObject || Designates(owner, requester);
    if (take != 0)
    {
        OBJ_GameObject* second = AI_Glob_GetObject(1);
        OBJ_GameObject* main = AI_Glob_GetObject(0);
        // Object 0 may take the slow motion over from object 1, but not the other way round. The
        // null checks matter because a reference can resolve to no object, and that would
        // otherwise compare equal to a missing object.
        const bool takeOver = second && main && ObjectOf(owner) == second && ObjectOf(requester) == main;
        if (free || takeOver)
        {
            Set(self, mo_SlowMotionOwner, requester);
            Set(self, mi_SlowMotionActive, 1);
            *out = 1;
            return;
        }
    }
    else if (free)
    {
        // The flag and the owner are cleared together, so a release leaves no owner to block the
        // next requester.
        Set(self, mi_SlowMotionActive, 0);
        Set(self, mo_SlowMotionOwner, kNoObject);
        *out = 1;
        return;
    }
    *out = 0;
    ReportRefusal(requester, owner);
}

void fni_SlowMotion_IsActive(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mi_SlowMotionActive);
}

void fno_SlowMotion_GetOwner(ObjRef manager, ObjRef* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mo_SlowMotionOwner);
}

void fni_SlowMotion_IsOwnedByPlayer(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // Without a main actor the answer must be 0, since an owner that resolves to nothing would
    // otherwise match the null pointer.
    OBJ_GameObject* main = AI_Glob_GetObject(0);
    *out = Get(self, mi_SlowMotionActive) != 0 && main && ObjectOf(Get(self, mo_SlowMotionOwner)) == main ? 1 : 0;
}

void fn_MainActorSpecialMode_Set(ObjRef manager, std::int32_t value)
{
    Procedure frame(manager, kModel);
    Set(frame.instance(), mi_MainActorSpecialMode, value);
}

void fni_MainActorSpecialMode_Get(ObjRef manager, std::int32_t* out)
{
    Procedure frame(manager, kModel);
    *out = Get(frame.instance(), mi_MainActorSpecialMode);
}

} // namespace scripts::Combat_Manager
