// After a rewind the recorder has restored the Disciple's variables but not what it had told the rest of the
// game: its managers, its spawner, its modifiers, its registered target and its time factor. This track
// repairs what differs and, as the rewind ends, brings the Disciple back to a consistent state.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kHeadModifier = 46;
constexpr std::int32_t kCutAction = 100;

// The weapon slots' trail modifiers follow their visual: on while shown, off while fading or faded.
void SyncWeaponSlots(const AI_Instance* self)
{
    for (std::int32_t slot = 0; slot < static_cast<std::int32_t>(kWeaponSlots); ++slot)
    {
        OBJ_GameObject* weapon = ObjectOf(GetAt(self, o_WeaponSlot, slot));
        const std::int32_t visual = GetAt(self, mi_WeaponSlot_Visual, slot);
        if (weapon && (visual == 0 || visual == 1 || visual == 2))
        {
            AI_Mdf_EnableType9(weapon, 0, visual == 1 ? 1 : 0);
        }
    }
}

// The end of the rewind: the mode, the time factor, the head and body modifiers and the player floats. The
// channel objects count only when live: other models write words at fixed bytes of any actor's block.
void Resume(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    if (Get(self, mi_ActorMode) == 0)
    {
        fn_ActorMode_Set(me, kModeOnline);
        fn_Action_Set(me, 2, -1, 1, 1);
    }
    fn_TimeFactor_Restore(me);
    OBJ_GameObject* head = ObjectOf(Get(self, o_SeamChannel));
    if (AI_Act_GetAction(object) != kCutAction)
    {
        AI_Mdf_SetDisabled(head, kHeadModifier, -1, 0);
        fn_ShapeSelection_Pick(me);
    }
    else
    {
        AI_Mdf_SetDisabled(head, kHeadModifier, -1, 1);
    }
    OBJ_GameObject* body = ObjectOf(Get(self, o_BodyChannel));
    if (Get(self, mi_Dead) == 0 && body)
    {
        AI_Mdf_ResetType47(body, 50);
        AI_Mdf_ResetType47(body, 100);
        AI_Mdf_SetDisabled(object, 6, -1, 0);
        fn_BodyPart_EnableModifiers(me, Get(self, o_SeamChannel), 1, 1);
        fn_Visual_SetActive(me, 1);
    }
    fn_Player_Float_Clear(me);
}
} // namespace

int bhv_RewindSync()
{
    const ObjRef me = RefOf(AI_CurObject);
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return kGoOn;
    }
    const std::int32_t restored = Get(self, mi_ActorMode_Copy);
    if (restored == kModeActive && restored != Get(self, mi_ActorMode))
    {
        fn_Managers_Register(me, 1);
        const ObjRef spawner = Get(self, o_Spawner);
        if (spawner != kNoObject)
        {
            Enemies_Spawner::fn_Child_Activate(spawner, Get(self, o_Me));
        }
        fn_Visual_SetActive(me, 1);
        Set(self, mi_ActorMode, restored);
    }
    SyncWeaponSlots(self);
    const ObjRef target = Get(self, o_Target);
    if (target != Get(self, o_Target_Registered))
    {
        fn_Target_Set(me, target);
    }
    if (Get(self, mi_Dead) == 0)
    {
        fn_ShapeSelection_Pick(me);
        Enemies::fn_Vis_SetElementsEnabled(me, Get(self, o_BodyChannel), 1);
    }
    if (AI_Vcr_IsRewindFinishing() != 0)
    {
        Resume(me, self, frame.object());
    }
    return kGoOn;
}

void fn_TimeFactor_Restore(ObjRef me)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    std::int32_t shared = 0;
    Combat_Manager::fni_SlowMotion_IsActive(Keys()[kCombatManager], &shared);
    if (!self || Get(self, mi_SlowMotion_Count) != common::kSlowMotionIdle || MainActorSpecialMode() || shared != 0)
    {
        return;
    }
    if (AI_Obj_GetTimeFactor(frame.object()) != 1.0f)
    {
        AI_Obj_SetTimeFactor(frame.object(), 1.0f);
    }
}

} // namespace scripts::Disciple
