// The player's small links to the world around it: generic dialog lines, the release from a contact
// object, the object that follows the camera, one world's resources and the game state's bits.
#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aiview.h"
#include "platform/addr32.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/dialogmanager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_vars.h"

#include <iterator>

namespace scripts::Talvan
{
namespace
{
constexpr std::uint32_t kCrowModelKey = 0x2600007A;
constexpr std::uint32_t kDetachedWorldKey = 0x0E00016C;
constexpr std::uint32_t kResourceWorldKey = 0x04008EEF;
constexpr std::uint32_t kResourceKeyA = 0x0F0464E6;
constexpr std::uint32_t kResourceKeyB = 0x0F0464E3;
constexpr std::uint32_t kWorldlinksGeneratorKey = 0x2E005825;
constexpr std::int32_t kGeneratorIdleFlag = 0x40000;
constexpr auto kWorldlinksWorldKey = CrossOf<std::int32_t>(kWrites, "GameStateWorldKey");
constexpr auto kStateBits = CrossOf<std::int32_t>(kWrites, "GameStateBits");

// The static cache is built on the first call and shared by all later ones; Refresh runs on each
// call before the entry is read.
AI_Instance* GameStateInstance()
{
    static KeyCache<1> cache({{type::Object, kGameStateKey}});
    cache.Refresh();
    return GameStateOf(cache[0]);
}

// The variable is declared signed, while the world keys here are unsigned with the same 32 bits,
// so the cast makes the two directly comparable.
std::uint32_t CurrentWorldKey()
{
    return static_cast<std::uint32_t>(Get(GameStateInstance(), kWorldlinksWorldKey));
}
} // namespace

// Several gates must be passed before a line is asked for: an instance, mi_Shape at 0, a non-zero
// count from the combat manager, and two more that hold back kind 0 alone. The line number that
// comes back is kept in mi_DialogLine, where fn_EndDialogLine finds it.
void fn_SayGenericLine(ObjRef actor, std::int32_t kind)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    static KeyCache<3> cache({{type::Object, Combat_Manager::kObjectKey},
                              {type::Object, DialogManager::kObjectKey},
                              {type::Model, kCrowModelKey}});
    cache.Refresh();
    // The null test has to come first, as it keeps Get from running on a missing instance.
    if (!instance || Get(instance, mi_Shape) != 0)
    {
        return;
    }
    std::int32_t others = 0;
    Combat_Manager::fni_Target_CountOtherAttackers(cache[0], &others, frame.self());
    if (others == 0)
    {
        return;
    }
    const AI_Model* crow = ADDR32_ToPtrAs<AI_Model>(cache[2]);
    // Only kind 0 is dropped for a target of this model. If the model did not resolve, crow is
    // null and the test is skipped rather than blocking the line.
    if (kind == 0 && crow && AI_Inst_IsModel(ObjectOf(Get(instance, mo_Target)), crow))
    {
        return;
    }
    // A non-zero mi_Int1900 silences kind 0 only: with mi_Int1900 at 1, kind 0 stops here and kind
    // 2 still plays.
    if (Get(instance, mi_Int1900) == 0 || kind != 0)
    {
        // Starting at 0 matters, since fn_EndDialogLine takes 0 as no line to end.
        std::int32_t line = 0;
        DialogManager::fn_DialogGeneric_RandomPlay(cache[1], &line, 0, kind, frame.self());
        Set(instance, mi_DialogLine, line);
    }
}

void fn_EndDialogLine(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    static KeyCache<1> cache({{type::Object, DialogManager::kObjectKey}});
    cache.Refresh();
    const std::int32_t line = Get(instance, mi_DialogLine);
    // Only a positive number is reported as done. It is set to 0 afterwards, so a second call
    // without a new line in between does nothing.
    if (line > 0)
    {
        std::int32_t scratch = 0;
        DialogManager::fn_Dialog_OnSpeakerDone(cache[0], &scratch, line, frame.self());
        Set(instance, mi_DialogLine, 0);
    }
}

// Detaches the player first, then either takes it out of the world's activity or puts it back into
// movement, depending on the current world. The link state is cleared in both cases.
void fn_ReleaseFromContact(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    static KeyCache<1> cache({{type::Object, kWorldlinksGeneratorKey}});
    cache.Refresh();
    AI_Obj_DetachFromFather(player);
    if (CurrentWorldKey() == kDetachedWorldKey)
    {
        AI_Obj_DeactivateInWorld(player);
    }
    else
    {
        AI_Obj_ActivateInWorld(player);
        fn_TransitionToMovementOnSight(actor, 0, -2, 0, 0);
    }
    // These writes come after the transition above, so they have the last word on the three
    // variables before the time effects are stopped.
    Set(instance, mb_ObjectLinked, 0);
    Set(instance, mb_ScriptHold, 1);
    Set(instance, mo_HangObject, kNoObject);
    fn_StopTimeEffectsForHurt(actor);
    AI_PartGen_ChangeFlags(cache.Object(0), kGeneratorIdleFlag, 0);
}

// Hands back the follower after moving it to the camera, or the camera itself when there is no
// follower. The caller therefore gets the follower even when no camera was there to copy from.
void fno_SnapFollowerToCamera(ObjRef actor, ObjRef* out)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* camera = AI_View_GetCameraObject(0);
    const ObjRef follower = Get(frame.instance(), mo_CameraFollower);
    OBJ_GameObject* object = ObjectOf(follower);
    if (!object)
    {
        *out = RefOf(camera);
        return;
    }
    // Without a camera the follower keeps its place and direction.
    if (camera)
    {
        MATH_Vector position{};
        MATH_Vector sight{};
        AI_Obj_GetPosition(camera, &position);
        AI_Obj_GetSight(camera, &sight);
        AI_Obj_SetPosition(object, position);
        // Up is the fixed Z axis and not the camera's own up vector, so a camera roll is not
        // passed on.
        AI_Obj_SetSightAndUp(object, sight, {0.0f, 0.0f, 1.0f});
    }
    *out = follower;
}

// Fetches at most one resource per call: in the resource world the first call fills A, the next
// one B, and later calls change nothing. While A still reads 0, each call asks for A again and B
// waits.
void fn_UpdateWorldResources(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (CurrentWorldKey() != kResourceWorldKey)
    {
        // Zero is also what the tests below read as not fetched yet, so coming back to the world
        // fetches both again.
        Set(instance, mp_WorldResourceA, 0u);
        Set(instance, mp_WorldResourceB, 0u);
        return;
    }
    if (Get(instance, mp_WorldResourceA) == 0)
    {
        Set(instance, mp_WorldResourceA, ADDR32_FromPtr(AI_Res_GetByKey(kResourceKeyA)));
    }
    else if (Get(instance, mp_WorldResourceB) == 0)
    {
        Set(instance, mp_WorldResourceB, ADDR32_FromPtr(AI_Res_GetByKey(kResourceKeyB)));
    }
}

void fn_SetGameStateBit(ObjRef actor, std::int32_t kind)
{
    Procedure frame(actor, kModel);
    constexpr std::int32_t kBits[] = {0x1, 0x2, 0x4};
    // kind is used as an index into kBits, so it is checked first; -1 or 3 leaves the game state
    // as it was.
    if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(kBits)))
    {
        return;
    }
    AI_Instance* gameState = GameStateInstance();
    // The OR keeps the bits set before: with 0x1 stored, kind 2 gives 0x5, and repeating the call
    // changes nothing.
    Set(gameState, kStateBits, Get(gameState, kStateBits) | kBits[kind]);
}

} // namespace scripts::Talvan
