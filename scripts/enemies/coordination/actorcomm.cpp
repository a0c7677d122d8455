/*
 * Routes a message from one actor to whatever answers for the receiver, and holds the combat
 * manager's own answers. The receiver's model is looked up in a static table first; the manager
 * and the camera are then recognised by object. Requests carry a code in the low 20 bits of the id
 * and their class in the bits above, which the manager tests before it reads the code. The answer
 * is reset before routing, so a receiver that nobody answers for yields an empty one.
 */
#include "scripts/enemies/coordination/actorcomm.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "scripts/camera/camera.h"
#include "scripts/enemies/assassin/assassin_comm.h"
#include "scripts/enemies/boss_fights/sivrena_comm.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/enemies/brute/enemies_projectile_model.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/modelkeys.h"
#include "scripts/enemies/crowmaster/crowmaster_comm.h"
#include "scripts/enemies/disciple/disciple.h"
#include "scripts/enemies/horde/horde_boss.h"
#include "scripts/enemies/horde/horde_comm.h"
#include "scripts/enemies/pouncer/pouncer.h"
#include "scripts/enemies/pursuer/morvek_comm.h"
#include "scripts/enemies/silhouette/silhouette_comm.h"
#include "scripts/kit/description.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/objects/hint_manager.h"
#include "scripts/player/talvan_actorcomm.h"

namespace scripts::Combat_Manager
{
namespace
{
constexpr std::uint32_t kCameraKey = 0xCC000403;
constexpr std::int32_t kCodeBits = 0xFFFFF;
constexpr std::int32_t kInteraction = 0x100000;
constexpr std::int32_t kIdentityFighter = 32;
// Covers bits 20 to 23, so an id with one of the other three bits counts as an interaction as well
// as one with kInteraction.
constexpr std::int32_t kInteractionBits = 0x00F00000;
constexpr std::int32_t kQueryBits = 0x0F000000;
constexpr std::int32_t kQueryAreYou = 0x02000000;
// The question's code 8, as every enemy that asks it sends it (an attack of the player announced).
constexpr std::int32_t kAskedStored = 8;
constexpr std::int32_t kStoredKind = 0x12D;
// The projectile's objects take part in no conversation and are not reported.
constexpr std::uint32_t kProjectileModelKey = Enemies_Projectile::kModelKey;

// Procedures whose parameters differ from CommFn are wrapped in lambdas. The horde boss row also
// swaps the body for its boss, because the model found is the body's while the procedure expects
// the boss.
constexpr DispatchRow<CommFn> kRows[] = {
    {model_keys::kTalvan, Talvan::fnm_ActorComm},
    {model_keys::kPouncer, Pouncer::fnm_ActorComm},
    {model_keys::kCrow, Crow::fnm_ActorComm},
    {model_keys::kHorde, Horde::fnm_ActorComm},
    {model_keys::kDisciple, Disciple::fnm_ActorComm},
    {model_keys::kAssassin, Assassin::fnm_ActorComm},
    {model_keys::kBrute, Brute::fnm_ActorComm},
    {model_keys::kBruteFoot, Brute_Foot::fnm_ActorComm},
    {model_keys::kHordeBossBody, [](ObjRef body, AI_Message* answer, AI_Message* request)
     { Horde_Boss::fnm_ActorComm(Horde_Boss::BossOfBody(body), answer, *request); }},
    {Hint_Manager::kModel.key, [](ObjRef receiver, AI_Message* answer, AI_Message* request)
     { Hint_Manager::fn_OnActorComm(receiver, answer, *request); }},
    {model_keys::kSivrena, Sivrena::fnm_ActorComm},
    {model_keys::kSilhouette, Silhouette::fnm_ActorComm},
    {model_keys::kCrowMaster, CrowMaster::fnm_ActorComm},
    {model_keys::kMorvek, Morvek::fnm_ActorComm},
};
} // namespace

DispatchTable<CommFn>& CommunicationTable()
{
    // Built on the first call and shared by all later ones, so a change made through the returned
    // reference affects every later lookup.
    static DispatchTable<CommFn> table("CommunicationTable", kRows);
    return table;
}

void fnm_ActorComm(AI_Message* answer, ObjRef receiver, AI_Message* request)
{
    // The positions matter below: 0 is the hint manager, 1 the camera, 2 the projectile model and
    // 3 the combat manager. Keep the order when adding a key.
    static KeyCache keys({KeySpec{type::Object, Hint_Manager::kObjectKey}, KeySpec{type::Object, kCameraKey},
                          KeySpec{type::Model, kProjectileModelKey}, KeySpec{type::Object, kObjectKey}});
    keys.Refresh();
    AI_Msg_Reset(answer);
    OBJ_GameObject* main = AI_Glob_GetObject(0);
    // Without the test of main, a missing main actor would equal a sender that resolves to no
    // object, and the hint manager would hear that request.
    if (main && ObjectOf(request->sender) == main)
    {
        // The hint manager writes into a message of its own, which is dropped, so listening cannot
        // alter the answer the caller gets.
        AI_Message heard{};
        Hint_Manager::fn_OnActorComm(keys[0], &heard, *request);
    }
    OBJ_GameObject* who = ObjectOf(receiver);
    if (!who)
    {
        return;
    }
    if (const auto* row = CommunicationTable().Find(who))
    {
        row->call(RefOf(who), answer, request);
        return;
    }
    if (who == keys.Object(3))
    {
        fnm_ActorComm_CombatManager(RefOf(who), answer, request);
        return;
    }
    if (who == keys.Object(1))
    {
        // Strips the class bits so that the camera sees the bare code: 0x10012C becomes 300. This
        // must stay after the other routes, which need the full id.
        request->id &= kCodeBits;
        Camera::fnm_ProcessRequest(RefOf(who), answer, request);
        return;
    }
    const AI_Model* projectile = ADDR32_ToPtrAs<AI_Model>(keys[2]);
    const bool isProjectile = projectile && AI_Inst_IsModel(who, projectile);
    // Only actors with the identity flag are reported; for the rest the empty answer is the whole
    // result.
    if (!isProjectile && AI_Obj_TestIdentityFlags(who, kIdentityFighter))
    {
        Diag_Hook("Combat_Manager - fnm_ActorComm  - NOT Supported");
    }
}

void fnm_ActorComm_CombatManager(ObjRef manager, AI_Message* answer, AI_Message* request)
{
    AI_Msg_Reset(answer);
    const std::int32_t id = request->id;
    if ((id & kInteractionBits) != 0)
    {
        switch (id & kCodeBits)
        {
        case 300:
        case 301:
            fn_CommunicationStorage_Set(manager, 0, *request);
            break;
        case 400:
        case 401:
            fn_CommunicationStorage_Set(manager, 2, *request);
            break;
        case 302:
            // Returns at once, since the shared ending below would overwrite the fetched message's
            // id with 1.
            fn_CommunicationStorage_Get(manager, answer, 0);
            return;
        default:
            break;
        }
        // Reached by the storing codes and by unlisted ones alike, so an id of 1 does not prove
        // that something was stored.
        answer->id = 1;
        return;
    }
    if ((id & kQueryBits) != 0 && (id & kQueryAreYou) != 0 && (id & kAskedStored) != 0)
    {
        AI_Message stored{};
        fn_CommunicationStorage_Get(manager, &stored, 0);
        // A test of bits, not of equality, so class bits in the stored id do not disturb it. 0x12D
        // is 301: a stored 301 answers 1, while 300 (0x12C) lacks bit 0 and answers 0.
        answer->id = (stored.id & kStoredKind) == kStoredKind ? 1 : 0;
        return;
    }
    Diag_Hook("{fnm_ActorComm_CombatManager} Communication NOT Supported");
}

void fni_ActorCommInteract(std::int32_t* out, ObjRef sender, ObjRef receiver, std::int32_t code)
{
    AI_Message request;
    // The request is declared without initial values, so it is reset before the fields are filled.
    // The answer needs no reset here because fnm_ActorComm does that first.
    AI_Msg_Reset(&request);
    request.sender = sender;
    request.id = code | kInteraction;
    AI_Message answer;
    fnm_ActorComm(&answer, receiver, &request);
    *out = answer.id;
}

} // namespace scripts::Combat_Manager
