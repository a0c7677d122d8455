#include "scripts/demo/demobody.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aidynamics.h"
#include "scripts/kit/trackend.h"

namespace scripts::DemoBody
{
namespace
{
// Force and contact records (restitution 0 and tangential factor 1 as created), gravity, no friction,
// mass 1, awake.
void BecomeBody()
{
    OBJ_GameObject* self = AI_CurObject;
    AI_Dyn_SetFlags(self, kBodyFlags, 0);
    const MATH_Vector gravity{0.0f, 0.0f, kGravityZ};
    AI_Dyn_SetGravity(self, &gravity);
    AI_Dyn_SetFrictionFactor(self, 0.0f);
    AI_Dyn_SetMass(self, 1.0f);
}
} // namespace

int bhv_CrateInit()
{
    BecomeBody();
    return kGoOn;
}

int bhv_BallInit()
{
    BecomeBody();
    const MATH_Vector speed{kBallSpeedX, 0.0f, 0.0f};
    AI_Dyn_SetSpeedAcrossGravity(AI_CurObject, &speed);
    return kGoOn;
}

} // namespace scripts::DemoBody
