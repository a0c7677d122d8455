// Leaving the quarter grab attack: the feet and the dynamics go back to the ground's when the fight or a
// landing follows, the hooks and the player's free zone go, the camera and the combat manager hear that
// the attack is over and the zone masks are the ground's again.
#include "engine/ai/aiinstance.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_fightmanager_model.h"
#include "scripts/enemies/coordination/freezones.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_registry.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::uint32_t kGrabattackleaveFightKey = 0x057CCB4D;
constexpr std::uint32_t kOnGroundFlag = 0x40000000;
constexpr std::int32_t kGrabZone = 8;
constexpr std::int32_t kCameraGrabOver = 31;
constexpr std::int32_t kGrabAttackOver = 311;
constexpr std::int32_t kActorZoneBit = 0x20;
// Equal to the 19 that bhv_GrabAttack_OnEnter passes for the same mask; kActorZoneBit is likewise
// its 32.
constexpr std::int32_t kGroundZoneBits = 0x13;

enum GrabattackleaveKey
{
    kGrabattackleaveFight,
    kLanding,
    kGrabattackleaveFreeZones,
    kGrabattackleaveCamera,
    kGrabattackleaveKeyCount
};

// GrabattackleaveKey indexes these entries, so their order must follow the enum; the size comes
// from its last name.
KeyCache<kGrabattackleaveKeyCount>& GrabattackleaveKeys()
{
    static KeyCache<kGrabattackleaveKeyCount> cache({{type::Function, kGrabattackleaveFightKey},
                                                     {type::Function, kLandingKey},
                                                     {type::Object, Enemies_FightManager::kObjectKey},
                                                     {type::Object, Camera::kObjectKey}});
    cache.Refresh();
    return cache;
}
} // namespace

// Undoes what bhv_GrabAttack_OnEnter set up. The feet and dynamics depend on what comes next,
// while the listeners, the notices and the masks are handled whichever behaviour follows.
int bhv_GrabAttack_OnLeave()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    const AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return kGoOn;
    }
    // Relies on track 2 already holding the next behaviour when this runs. With no function there,
    // or one other than the fight or the landing, the flag and the foot placement stay as the
    // attack left them.
    AI_Function* next = instance->tracks[2].function;
    if (next && (next == GrabattackleaveKeys().Function(kGrabattackleaveFight) ||
                 next == GrabattackleaveKeys().Function(kLanding)))
    {
        AI_Dyn_SetFlags(player, kOnGroundFlag, 0);
        fn_SetFootPlacementMode(actor, 1, 10.0f, 0.0f);
    }
    AI_Flow_RemoveEventListener(player, player, 10);
    AI_Flow_RemoveEventListener(player, player, 11);
    // Stays -1 when the search finds no zone 8, for instance because it is already gone; the clear
    // is then skipped, as -1 is no index.
    std::int32_t index = -1;
    Enemies_FightManager::fni_FreeZone_Find(GrabattackleaveKeys()[kGrabattackleaveFreeZones], &index, kGrabZone);
    if (index != -1)
    {
        Enemies_FightManager::fn_FreeZone_Clear(GrabattackleaveKeys()[kGrabattackleaveFreeZones], index);
    }
    AI_Message message{};
    message.sender = actor;
    // Pairs with the 30 sent to the camera on entry; without it the camera would not hear that the
    // attack is over.
    message.id = kCameraGrabOver;
    AI_Message answer{};
    Camera::fnm_ProcessRequest(GrabattackleaveKeys()[kGrabattackleaveCamera], &answer, &message);
    std::int32_t reply = 0;
    Combat_Manager::fni_ActorCommInteract(&reply, actor, CombatManager(), kGrabAttackOver);
    // Entry passed these bits the other way round, so the pair of calls puts both masks back.
    AI_Col_ChangeZoneMaskB(player, 0, kActorZoneBit);
    AI_Col_ChangeZoneMaskA(player, kGroundZoneBits, 0);
    return kGoOn;
}

} // namespace scripts::Talvan
