/*
 * Runs a column that hurts the main actor and keeps a visual stretched between itself and a
 * target. bhv_Messages leads to Start, which puts bhv_Update on track 2, or to Stop, which ends
 * the effects and the damage modifiers. bhv_Update stores the height in the block, from where
 * bhv_Refresh rebuilds the visual, and the state of track 2 tells bhv_Refresh whether the column
 * was running. bhv_Init has to come first, as it lets the column receive messages.
 */
#include "scripts/enemies/brute/enemies_damagecolumn.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "scripts/enemies/brute/enemies_attackhit.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies_DamageColumn
{
namespace
{
constexpr std::int32_t kDamageModifiers = 15;
constexpr std::uint32_t kUpdateOff = 0x200000;

// The cache is built at the first call and refreshed before each read, and index 0 is its single
// key. Start and bhv_Refresh both come here, so the function set on track 2 is the one later
// looked for.
AI_Function* UpdateFunction()
{
    static KeyCache keys({KeySpec{type::Function, kUpdateKey}});
    keys.Refresh();
    return keys.Function(0);
}

// The visual at the column, stretched to the block's height.
void PlaceVisual(OBJ_GameObject* column, OBJ_GameObject* visual, float height)
{
    AI_Obj_SetPositionFromObject(visual, column);
    const MATH_Vector scale{1.0f, 1.0f, height};
    OBJ_SetScale(visual, &scale);
}

void SetVisualRunning(OBJ_GameObject* visual, bool running)
{
    AI_Obj_SetUpdateDisabled(visual, running ? 0 : 1);
    AI_Obj_SetDeactivated(visual, running ? 0 : 1);
}

void Start(OBJ_GameObject* column, AI_Instance* self)
{
    if (OBJ_GameObject* visual = ObjectOf(Get(self, mo_ColumnVisual)))
    {
        AI_Obj_SetPositionFromObject(visual, column);
        SetVisualRunning(visual, true);
        // An effect object already in the block is kept; channel object 99 is looked up just to
        // fill an empty entry.
        if (Get(self, mo_ColumnFX) == kNoObject)
        {
            Set(self, mo_ColumnFX, RefOf(AI_Ani_GetChannelObject(visual, 99)));
        }
    }
    if (OBJ_GameObject* fx = ObjectOf(Get(self, mo_ColumnFX)))
    {
        AI_Mdf_TriggerType47Entry(fx, 0);
    }
    Set(self, mo_ColumnTarget, kSecondSlot);
    AI_Mdf_SetDisabled(column, kDamageModifiers, -1, 0);
    AI_Flow_SwitchTrack(2, UpdateFunction());
}

// The effects go to their end and the damage modifiers off; track 2 keeps running.
void Stop(OBJ_GameObject* column, AI_Instance* self)
{
    if (OBJ_GameObject* visual = ObjectOf(Get(self, mo_ColumnVisual)))
    {
        AI_Obj_SetPositionFromObject(visual, column);
    }
    if (OBJ_GameObject* fx = ObjectOf(Get(self, mo_ColumnFX)))
    {
        AI_Mdf_ResetType47(fx, 0);
        AI_Mdf_TriggerType47Entry(fx, 1);
    }
    AI_Mdf_SetDisabled(column, kDamageModifiers, -1, 1);
}
} // namespace

int bhv_Messages()
{
    OBJ_GameObject* column = AI_CurObject;
    if (AI_Msg_GetCount(column) == 0)
    {
        return kGoOn;
    }
    // One message a run; one with another id is taken too and does nothing.
    const AI_Message message = TakeNewest(column);
    if (message.id == kStartMessage)
    {
        Start(column, AI_CurInstance);
    }
    else if (message.id == kStopMessage)
    {
        Stop(column, AI_CurInstance);
    }
    return kGoOn;
}

int bhv_Init()
{
    AI_Msg_EnableReceive(AI_CurObject);
    AI_Mdf_SetDisabled(AI_CurObject, kDamageModifiers, -1, 1);
    return kGoOn;
}

int bhv_Update()
{
    OBJ_GameObject* column = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    if (Get(self, mo_ColumnTarget) == kNoObject)
    {
        Set(self, mo_ColumnTarget, kSecondSlot);
    }
    OBJ_GameObject* visual = ObjectOf(Get(self, mo_ColumnVisual));
    OBJ_GameObject* target = ObjectOf(Get(self, mo_ColumnTarget));
    if (visual && target)
    {
        // Moved first, so that the foot read below is the column's present place and not that of
        // the run before.
        AI_Obj_SetPositionFromObject(visual, column);
        MATH_Vector top{};
        MATH_Vector foot{};
        AI_Obj_GetPosition(target, &top);
        AI_Obj_GetPosition(visual, &foot);
        // Three units of height count as scale 1: a target at z 9 over a foot at z 3 gives (9 - 3)
        // / 3 = 2.
        const float height = (top.z - foot.z) / 3.0f;
        Set(self, mf_ColumnHeight, height);
        PlaceVisual(column, visual, height);
    }
    // A run either counts down or tests for a hit. With the interval 0.5 and frames of 0.2 s the
    // cooldown goes 0.3, 0.1, -0.1, and the fourth run after a hit tests again. Without contact it
    // then rests at or below zero, so the next touch hurts at once.
    if (const float cooldown = Get(self, mf_ColumnHitCooldown); cooldown > 0.0f)
    {
        Set(self, mf_ColumnHitCooldown, cooldown - AI_Time_GetFrameTime());
    }
    else if (OBJ_GameObject* main = AI_Glob_GetObject(0); main && AI_Col_TestZoneBV(column, main, 3))
    {
        fn_Attack_SendHit(RefOf(column), kMainActor);
        Set(self, mf_ColumnHitCooldown, Get(self, mf_ColumnHitInterval));
    }
    if (column->secondFlags & kUpdateOff)
    {
        if (visual)
        {
            SetVisualRunning(visual, false);
        }
        AI_Flow_StopTrack(2);
    }
    return kGoOn;
}

int bhv_Refresh()
{
    OBJ_GameObject* column = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* visual = ObjectOf(Get(self, mo_ColumnVisual));
    if (visual)
    {
        PlaceVisual(column, visual, Get(self, mf_ColumnHeight));
    }
    // The track itself is asked, so no separate running flag has to be kept in step with it.
    const bool running = AI_Flow_IsTrackFunction(2, UpdateFunction()) != 0;
    AI_Obj_SetUpdateDisabled(column, running ? 0 : 1);
    if (visual)
    {
        SetVisualRunning(visual, running);
    }
    return kGoOn;
}

void fn_Attack_SendHit(ObjRef column, ObjRef target)
{
    Procedure frame(column, kModel);
    MATH_Vector position{};
    AI_Obj_GetPosition(frame.object(), &position);
    const attack_hit::HurtFields fields{.kind = 4, .source = 1, .power = 4};
    attack_hit::Send(frame.object(), target, fields, static_cast<float>(Get(frame.instance(), mi_ColumnHitStrength)),
                     MATH_Vector{}, position, 0.0f);
}

} // namespace scripts::Enemies_DamageColumn
