/*
 * Plays two actions in turn as a small state machine kept in the instance's stage: 0 waits for a
 * time, 1 waits for the first action to end, and later values do nothing. At most one step runs
 * per frame, since each case breaks after raising the stage.
 */
#include "scripts/demo/demodancer.h"

#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworlddebug.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoDancer
{

int bhv_Frame()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* me = AI_CurObject;
    switch (Get(self, stage))
    {
    case 0:
        if (AI_Time_GetCurrent() >= kOnceAt)
        {
            AI_Act_SetAction(me, kOnce);
            Set(self, stage, 1);
        }
        break;
    case 1:
        if (AI_Act_IsActionEnded(me) == 1)
        {
            AI_Act_ForceAction(me, kForced, kForcedFrame);
            // Read back after the forcing, so the output shows what the object reports.
            const float frame = AI_Ani_GetFrame(me, 0);
            AI_Wor_DebugWorld(kWorldIndex, AI_kTypeFloat, &frame);
            const std::int32_t action = AI_Act_GetAction(me);
            AI_Wor_DebugWorld(kWorldIndex, AI_kTypeInt, &action);
            Set(self, stage, 2);
        }
        break;
    default:
        break;
    }
    return kGoOn;
}

} // namespace scripts::DemoDancer
