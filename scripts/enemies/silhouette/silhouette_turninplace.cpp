// The turn on the spot that every behaviour of the Silhouette uses to face a direction before it goes on:
// a long turn (more than 90 degrees) or a short one to either side, each with its start, loop and end
// actions, and no turn action at all for a short turn of less than 54 degrees.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/aiscript.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>
#include <cmath>

namespace scripts::Silhouette
{
namespace
{
constexpr std::int32_t kStateStart = 17;
constexpr std::int32_t kStateFirst = 18;
constexpr std::int32_t kStateLoop = 88;
constexpr std::int32_t kStateEnd = 19;
constexpr float kTurninplaceDegreesPerRadian = 57.295773f;
constexpr float kLead = 0.3f;

// The action of the phase for the turn kind (1 to 3: the rows 0 to 2 of the table).
std::int32_t TurnAction(const AI_Instance* self, std::int32_t phase)
{
    return GetAt(self, mai_TurnActions, {phase, Get(self, mi_TurnKind) - 1});
}

void PlanTurn(AI_Instance* self, ObjRef me)
{
    const MATH_Vector sight = Get(self, mv_Nav_Sight);
    const MATH_Vector direction = Get(self, mv_TurnDirection);
    const float cosine = std::clamp(COL_Dot(Unit(sight), Unit(direction)), -1.0f, 1.0f);
    const float degrees = std::acos(cosine) * kTurninplaceDegreesPerRadian;
    const bool negative = COL_Cross(sight, direction).z < 0.0f;
    Set(self, mf_TurnAngleDeg, degrees);
    float amount = degrees / 90.0f;
    if (degrees <= 90.0f)
    {
        Set(self, mi_TurnKind, negative ? 2 : 3);
        Set(self, mb_TurnShort, 1);
    }
    else
    {
        amount = negative ? 1.0f : degrees / 180.0f;
        Set(self, mi_TurnKind, 1);
        Set(self, mb_TurnShort, 0);
    }
    if (amount > kLead)
    {
        amount -= kLead;
    }
    Set(self, mf_TurnAmount, amount);
    if (amount < kLead && Get(self, mb_TurnShort) != 0)
    {
        Set(self, mi_State, kStateEnd);
        return;
    }
    Set(self, mi_State, kStateFirst);
    Play(me, TurnAction(self, 0));
}
} // namespace

void fn_TurnInPlace_Start(ObjRef actor, AI_Function* behaviour, std::int32_t state, const MATH_Vector& direction,
                          ObjRef lookTarget)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mfn_TurnNextBehaviour, ADDR32_FromPtr(behaviour));
    Set(self, mi_TurnNextState, state);
    Set(self, mv_TurnDirection, direction);
    Set(self, mo_TurnLookTarget, lookTarget);
    Set(self, mi_State, kStateStart);
    fn_Behaviour_Switch(actor, Keys().Function(kTurnInPlaceFn));
}

int bhv_TurnInPlace()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    if (BehaviourWaits(me, self, object))
    {
        return StopTrack();
    }
    const float f = common::Progress(object);
    switch (Get(self, mi_State))
    {
    case kStateStart:
        PlanTurn(self, me);
        break;
    case kStateFirst:
        if (ActionEnded(object))
        {
            Set(self, mi_State, kStateLoop);
            Play(me, TurnAction(self, 1));
        }
        break;
    case kStateLoop:
        if (Get(self, mf_TurnAmount) - kLead <= f || f >= 1.0f)
        {
            Set(self, mi_State, kStateEnd);
            Play(me, TurnAction(self, 2));
        }
        break;
    case kStateEnd:
        fn_SetSight(me, Get(self, mo_TurnLookTarget), f, 0);
        if (ActionEnded(object))
        {
            fn_SetSight(me, Get(self, mo_TurnLookTarget), 1.0f, 0);
            Set(self, mi_State, Get(self, mi_TurnNextState));
            fn_Behaviour_Switch(me, FunctionIn(self, mfn_TurnNextBehaviour));
        }
        break;
    default:
        break;
    }
    return kGoOn;
}

} // namespace scripts::Silhouette
