/*
 * Gives the behaviours one place to resolve archive keys and to ask what the current instance is
 * doing. Keys() feeds the checks on track functions, models and cinematics, so these work with
 * refreshed entries each time. The track checks look at track 2 of whichever instance is running,
 * not at an actor passed in.
 */
#include "scripts/enemies/silhouette/silhouette_shared.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/dialogmanager_model.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/silhouette/silhouette.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/trackend.h"

namespace scripts::Silhouette
{

// The specs must stand in the order of KeyIndex, since the enum is used as the index: six objects
// take 0 to 5, so kUpdateFn is 6, and the four models end at 13.
KeyCache<kKeyCount>& Keys()
{
    static KeyCache<kKeyCount> keys(
        {KeySpec{type::Object, Combat_Manager::kObjectKey}, KeySpec{type::Object, Enemies_FightManager::kObjectKey},
         KeySpec{type::Object, Global::kObjectKey}, KeySpec{type::Object, Camera::kObjectKey},
         KeySpec{type::Object, VCR_Manager::kObjectKey}, KeySpec{type::Object, DialogManager::kObjectKey},
         KeySpec{type::Function, kUpdateKey}, KeySpec{type::Function, kMovementKey},
         KeySpec{type::Function, kTurnInPlaceKey}, KeySpec{type::Function, kAppearKey},
         KeySpec{type::Model, kLeapNodeModelKey}, KeySpec{type::Model, kCinematicLinkModelKey},
         KeySpec{type::Model, kContainerModelKey}, KeySpec{type::Model, kPlayerProxyModelKey}});
    keys.Refresh();
    return keys;
}

bool RunsBehaviour(const AI_Instance* self, Var<std::uint32_t> variable)
{
    const std::uint32_t f = Get(self, variable);
    // Without the test for 0, an empty variable could match a track that runs nothing.
    return f != 0 && ADDR32_FromPtr(AI_Flow_GetTrackFunction(2)) == f;
}

bool RunsFunction(KeyIndex function)
{
    const AI_Function* f = Keys().Function(function);
    return f && AI_Flow_GetTrackFunction(2) == f;
}

bool RunsModel(ObjRef object, KeyIndex model)
{
    const AI_Model* m = ADDR32_ToPtrAs<AI_Model>(Keys()[model]);
    return m && ObjectOf(object) && AI_Inst_IsModel(ObjectOf(object), m) != 0;
}

bool CinematicRunning()
{
    std::int32_t running = 0;
    Cinematic::fni_IsCinematicRunning(Keys()[kGlobal], &running);
    return running != 0;
}

std::int32_t CurrentAction(OBJ_GameObject* object)
{
    return AI_Act_GetAction(object);
}

bool ActionEnded(OBJ_GameObject* object)
{
    return AI_Act_IsActionEnded(object) != 0;
}

// Besides answering, this moves an online actor into the fighting mode. With flags 1 it waits
// until the action has ended; with 2 or 3 it waits regardless of the action. An offline actor is
// reported but treated the same.
bool BehaviourWaits(ObjRef me, const AI_Instance* self, OBJ_GameObject* object)
{
    const std::int32_t mode = Get(self, mi_ActorMode);
    if (mode == kModeOnline)
    {
        fn_SetActorMode(me, kModeFighting);
    }
    else if (mode == kModeOffline)
    {
        Diag_Hook("Silhouette: behaviour run while offline");
    }
    const std::int32_t flags = Get(self, mi_WaitFlags);
    return ((flags & kWaitAction) != 0 && !ActionEnded(object)) || (flags & kWaitHold) != 0;
}

void Play(ObjRef me, std::int32_t action)
{
    fn_Action_Change(me, action, -1, 1, 1);
}

} // namespace scripts::Silhouette
