// After a rewind the recorder restored the Silhouette's variables: its collision, visuals and fight
// membership are brought back in line with them, and when the rewind finishes its body and effects too.
#include "scripts/enemies/silhouette/silhouette.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aivcr.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/silhouette/silhouette_membership.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"
#include "scripts/enemies/silhouette/silhouette_shared.h"
#include "scripts/enemies/silhouette/silhouette_slowmotion.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/trackend.h"

namespace scripts::Silhouette
{
namespace
{
// The finishing part compares this with the current action and then leaves shape modifier 46 on
// channel 30 disabled.
constexpr std::int32_t kRewindDeathAction = 55;
constexpr std::int32_t kRewindShapeModifier = 46;

void ResetEntries(OBJ_GameObject* body, std::initializer_list<std::int32_t> entries)
{
    for (const std::int32_t entry : entries)
    {
        AI_Mdf_ResetType47(body, entry);
    }
}
} // namespace

// Works in two parts. Up to the test of AI_Vcr_IsRewindFinishing the steps run on each call and
// only bring back what follows from the restored variables; below it come the steps for the end of
// the rewind, and of those the last ones are skipped for a killed actor.
int bhv_RewindRestore()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    // The two branches pass the same masks in swapped places, so each undoes the other whichever
    // way the rewind crossed a leap. A leap speed of exactly 0.1 counts as no leap.
    if (Get(self, mf_LeapSpeed) > 0.1f)
    {
        AI_Col_ChangeGeometryFlags(object, 0, kAllGeometry);
        AI_Col_ChangeZoneMaskA(object, 0, 0x1);
        fn_Body_SetUpdate(me, 1);
    }
    else
    {
        AI_Col_ChangeGeometryFlags(object, kAllGeometry, 0);
        AI_Col_ChangeZoneMaskA(object, 0x1, 0);
        fn_Body_SetUpdate(me, 0);
    }
    // Only a copy that says fighting (4) while the mode says something else leads back into the
    // fight. The mode is written directly, not through fn_SetActorMode, so just the steps of this
    // block happen; with both equal afterwards, the next call skips it.
    const std::int32_t copy = Get(self, mi_ActorModeCopy);
    if (copy != Get(self, mi_ActorMode) && copy == kModeFighting)
    {
        fn_CombatManager_Toggle(me, 1);
        if (Get(self, mo_Spawner) != kNoObject)
        {
            Enemies_Spawner::fn_Child_Activate(Get(self, mo_Spawner), Get(self, mo_Now_Me));
        }
        fn_Body_ParticlesOn(me, 1);
        Set(self, mi_ActorMode, copy);
    }
    const std::int32_t state = Get(self, mi_State);
    if (state == kStateDead || common::InRange(state, 165, 168))
    {
        fn_Visual_ShowElements(me, Get(self, mo_Bone_Pelvis), 0);
    }
    else
    {
        fn_Shape_Mdf46_Toggle(me, Get(self, mo_Channel30), 1, 1);
        fn_Visual_ShowElements(me, Get(self, mo_Bone_Pelvis), 1);
    }
    // Comparing with the reported target keeps fn_SetTarget from running on each call of the
    // rewind when nothing has changed.
    if (Get(self, mo_Target) != Get(self, mo_Target_Reported))
    {
        fn_SetTarget(me, Get(self, mo_Target));
    }
    if (AI_Vcr_IsRewindFinishing() == 0)
    {
        return kGoOn;
    }
    // The call needs a place for its result, which is not used here; what matters is that the
    // restored flag is applied again.
    std::int32_t zone = 0;
    fn_ZoneB32_Set(me, &zone, Get(self, mb_ZoneB32));
    // A living actor takes over from its duplicate: the duplicate stops updating and the own body
    // resumes. Geometry comes back only when the zone flag is 0.
    if (Get(self, mi_HP) >= 1 && Get(self, mo_Duplicate) != kNoObject)
    {
        AI_Obj_SetUpdateDisabled(ObjectOf(Get(self, mo_Duplicate)), 1);
        AI_Obj_SetUpdateDisabled(object, 0);
        if (Get(self, mb_ZoneB32) == 0)
        {
            AI_Col_ChangeGeometryFlags(object, kAllGeometry, 0);
        }
    }
    if (Get(self, mi_ActorMode) == 0)
    {
        fn_SetActorMode(me, kModeOnline);
        Play(me, kIdleAction);
    }
    fn_SlowMotion_ResetTimeFactor(me);
    OBJ_GameObject* channel30 = ObjectOf(Get(self, mo_Channel30));
    // Comes before the test for a killed actor, so the modifier is brought in line with the
    // current action for a dead one too.
    AI_Mdf_SetDisabled(channel30, kRewindShapeModifier, -1, CurrentAction(object) == kRewindDeathAction ? 1 : 0);
    if (Get(self, mb_Killed) != 0)
    {
        return kGoOn;
    }
    // Reverses steps of fn_Setup_Offline: modifier 6, the updating of channel 44 and the
    // particles, all of which depend on the pelvis being found.
    if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
    {
        ResetEntries(pelvis, {50, 100});
        AI_Mdf_SetDisabled(object, 6, -1, 0);
        fn_Shape_Mdf46_Toggle(me, Get(self, mo_Channel30), 1, 1);
        AI_Obj_SetUpdateDisabled(ObjectOf(Get(self, mo_Channel44)), 0);
        fn_Body_ParticlesOn(me, 1);
    }
    // The duplicate's body has entry 0 reset as well, which the pelvis above does not.
    if (Get(self, mo_Duplicate) != kNoObject)
    {
        if (OBJ_GameObject* body = ObjectOf(Get(self, mo_DuplicateBody)))
        {
            ResetEntries(body, {50, 100, 0});
        }
    }
    return kGoOn;
}

} // namespace scripts::Silhouette
