// The Disciple's head turns toward the actor it looks at while its action allows it, and back to its own
// forward direction when it may not look.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/common/common_headlook.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Disciple
{
namespace
{
constexpr float kYawLimit = 1.047198f;
constexpr float kPitchLimit = 0.872665f;
constexpr std::int32_t kNoHeadLook = 0x200000;
constexpr std::int32_t kLookItem = 0x40;
constexpr float kFarthestSq = 625.0f;

// The head's forward direction: its channel object's sight points backwards.
MATH_Vector HeadForward(OBJ_GameObject* head)
{
    MATH_Vector sight{};
    if (head)
    {
        AI_Obj_GetSight(head, &sight);
    }
    return COL_Mul(sight, -1.0f);
}
} // namespace

int bhv_HeadLook()
{
    fn_HeadLook_Update(RefOf(AI_CurObject));
    return kGoOn;
}

void fn_HeadLook_Update(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self)
    {
        return;
    }
    // Other models write words at fixed bytes of any actor's block (the health glow's at the head's byte):
    // the head and the looked-at actor count only when they are live objects.
    OBJ_GameObject* head = ObjectOf(Get(self, o_SeamChannel));
    OBJ_GameObject* looked = ObjectOf(Get(self, o_LookAt));
    const std::int32_t action = AI_Act_GetAction(object);
    common::HeadLookFrame f{.hasHead = head != nullptr,
                            .action = action,
                            .dt = AI_Time_GetFrameTime(),
                            .yawMin = -kYawLimit,
                            .yawMax = kYawLimit,
                            .pitchDown = kPitchLimit,
                            .pitchUp = kPitchLimit,
                            .keepsBodyTilt = true,
                            .forward = HeadForward(head)};
    if (head)
    {
        AI_Obj_GetPosition(head, &f.head);
    }
    if (looked)
    {
        AI_Obj_GetPosition(looked, &f.target);
    }
    f.possible = (Get(self, mi_ActionFlags) & 0x1) == 0 && !CinematicRunning() && !InRange(action, 14, 25) &&
                 (AI_Obj_GetControlFlags(object) & kNoHeadLook) == 0 && looked &&
                 DistanceSqXY(f.target, Get(self, v_Position)) <= kFarthestSq &&
                 AI_Act_TestItemFlags(object, kLookItem) != 0;
    common::HeadLook_Run(self, {v_Look, v_LookGoal, f_Look_Weight, mi_Look_Action, true}, f, object, head);
}

} // namespace scripts::Disciple
