/*
 * Runs a case that cycles through idle actions until the main actor is inside its volume, then
 * opens and asks a spawner for an enemy. fn_Start puts bhv_Prepare on track 4, which makes the
 * weapon copy, picks the shape and then hands the track to bhv_Main. bhv_Main calls fn_Animate
 * until that sets mi_Opening, and from then on calls fn_Release until it succeeds;
 * fn_RemoveWeaponCopy then ends the run. mi_Running guards against a second start, and
 * mo_WeaponCopy links the making of the copy with its removal and cleanup.
 */
#include "scripts/objects/io_enemyholder.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdftrail.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/enemies_spawnermanager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/coordination/weapon_requestclear.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::IO_EnemyHolder
{
namespace
{
constexpr auto mi_Running = VarOf<std::int32_t>(kVars, "mi_Running");
constexpr auto mi_Opening = VarOf<std::int32_t>(kVars, "mi_Opening");
// Latched: once it is 1, bhv_Main tests no more, so the player leaving again does not call off the
// opening.
constexpr auto mi_PlayerInside = VarOf<std::int32_t>(kVars, "mi_PlayerInside");
// The object whose actions and channels are used. It is a separate reference from the object that
// runs these functions, which the holder parameters name.
constexpr auto mo_Holder = VarOf<ObjRef>(kVars, "mo_Holder");
// Optional second object that gets the same idle and opening actions; its own action is not waited
// for.
constexpr auto mo_HolderB = VarOf<ObjRef>(kVars, "mo_HolderB");
constexpr auto mo_Actor = VarOf<ObjRef>(kVars, "mo_Actor");
constexpr auto mo_Counter = VarOf<ObjRef>(kVars, "mo_Counter");
constexpr auto mi_StartRunning = VarOf<std::int32_t>(kVars, "mi_StartRunning");
constexpr auto mo_WeaponCopy = VarOf<ObjRef>(kVars, "mo_WeaponCopy");
constexpr auto mi_CountRelease = VarOf<std::int32_t>(kVars, "mi_CountRelease");
constexpr auto mo_WeaponTemplate = VarOf<ObjRef>(kVars, "mo_WeaponTemplate");
constexpr auto mi_ShapeMode = VarOf<std::int32_t>(kVars, "mi_ShapeMode");

constexpr std::int32_t kHandChannel = 10;
constexpr std::int32_t kFirstShapeChannel = 4;
constexpr std::int32_t kShapes = 4;
// A value of mi_ShapeMode, not a shape index, although it equals kShapes.
constexpr std::int32_t kRandomShape = 4;
constexpr std::int32_t kReleaseAction = 10;

// The idle cycle's next phase with the player out, and the phase's opening with the player in.
struct Phase
{
    std::int32_t current;
    std::int32_t idle;
    std::int32_t opening;
};
// The idle cycle runs 0, 1, 2 and back to 0. From action 1, for example, the next is 2 with the
// player out and 6 with the player in. The openings 5 to 7 have no row of their own, so fn_Animate
// does nothing after one of them.
constexpr Phase kPhases[] = {{0, 1, 5}, {1, 2, 6}, {2, 0, 7}};

// The order of the specs fixes the indices used by the callers: 0 is bhv_Messages, 1 is bhv_Main,
// 2 is bhv_Prepare.
KeyCache<3>& Functions()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}, KeySpec{type::Function, kMainKey},
                          KeySpec{type::Function, kPrepareKey}});
    keys.Refresh();
    return keys;
}

// Detaches and destroys the copy: the destroy's answer when it is not 1000.
int DestroyCopy(OBJ_GameObject* copy)
{
    AI_Obj_DetachFromFather(copy);
    return AI_Obj_Destroy(copy);
}
} // namespace

int bhv_Messages()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef holder = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       const bool event = message.id == objects::kMsgEvent;
                       if (message.id == objects::kMsgSwitchOn || (event && message.i1 == objects::kEventOn))
                       {
                           // Read for each message, so two start messages in one run start the
                           // holder once.
                           if (!Get(self, mi_Running))
                           {
                               fn_Start(holder);
                           }
                       }
                       else if (message.id == objects::kMsgSwitchOff || (event && message.i1 == objects::kEventOff))
                       {
                           AI_Flow_StopTrack(4);
                       }
                   });
    return kGoOn;
}

int bhv_Setup()
{
    AI_Instance* self = AI_CurInstance;
    Set(self, mi_Opening, 0);
    Set(self, mi_PlayerInside, 0);
    AI_Msg_EnableReceive(AI_CurObject);
    return kGoOn;
}

int bhv_Start()
{
    AI_Flow_SwitchTrack(0, Functions().Function(0));
    if (Get(AI_CurInstance, mi_StartRunning) == 1)
    {
        fn_Start(RefOf(AI_CurObject));
    }
    return kGoOn;
}

int bhv_Cleanup()
{
    OBJ_GameObject* copy = ObjectOf(Get(AI_CurInstance, mo_WeaponCopy));
    if (!copy)
    {
        return kGoOn;
    }
    // Called before the destroy, while the copy still exists to be referred to.
    Enemies::fn_RequestC_Clear(RefOf(copy), 1);
    // The answer of the destroy is passed on as this function's own result.
    return DestroyCopy(copy);
}

int bhv_Main()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef holder = RefOf(AI_CurObject);
    if (Get(self, mi_PlayerInside) == 0)
    {
        std::int32_t inside = 0;
        fn_CheckPlayerInside(holder, &inside);
        Set(self, mi_PlayerInside, inside);
    }
    // Set by fn_Animate together with the opening action. fn_Release answers 0 until that action
    // has ended, so this branch usually repeats over several runs before the copy is removed.
    if (Get(self, mi_Opening) == 1)
    {
        std::int32_t released = 0;
        fn_Release(holder, &released);
        if (released)
        {
            fn_RemoveWeaponCopy(holder);
        }
        return kGoOn;
    }
    fn_Animate(holder);
    return kGoOn;
}

int bhv_Reconcile()
{
    AI_Instance* self = AI_CurInstance;
    OBJ_GameObject* main = ObjectOf(Get(self, mo_Holder));
    if (Get(self, mi_Running) && main)
    {
        AI_Obj_SetUpdateDisabled(main, 0);
    }
    return kGoOn;
}

// Runs once per start, since its last step replaces it on track 4 with bhv_Main. The copy and the
// shape are thus in place before the first idle step.
int bhv_Prepare()
{
    const ObjRef holder = RefOf(AI_CurObject);
    fn_MakeWeaponCopy(holder);
    fn_ApplyShapeMode(holder);
    AI_Flow_SwitchTrack(4, Functions().Function(1));
    return kGoOn;
}

void fn_ClearWeaponCopy(ObjRef holder)
{
    ContextKeeper keeper;
    AI_Instance* self = InstanceOf(holder);
    // The reference comes from another model's code, so its model is checked before the write; in
    // a block with another layout, the offset of mo_WeaponCopy would belong to some other
    // variable.
    if (IsOfModel(self, kModel))
    {
        Set(self, mo_WeaponCopy, kNoObject);
    }
}

void fn_Start(ObjRef holder)
{
    Procedure frame(holder, kModel);
    AI_Instance* self = frame.instance();
    if (self && Get(self, mi_Running) == 0)
    {
        // Marks the holder as running before bhv_Prepare has run, so a further call changes
        // nothing until fn_RemoveWeaponCopy clears the mark.
        Set(self, mi_Running, 1);
        AI_Flow_SwitchTrack(4, Functions().Function(2));
    }
}

void fn_MakeWeaponCopy(ObjRef holder)
{
    Procedure frame(holder, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // With a spawner set, its choice replaces mo_WeaponTemplate, even when that choice is no
    // object; without one, the template already set is used.
    if (Get(self, mo_Actor) != kNoObject)
    {
        // The actor is the spawner of the enemy let out: the weapon of its first actor of its first layout.
        ObjRef weapon = kNoObject;
        Enemies_Spawner::fno_SelectWeapon(Get(self, mo_Actor), &weapon, 0, 0);
        Set(self, mo_WeaponTemplate, weapon);
    }
    OBJ_GameObject* weapon = ObjectOf(Get(self, mo_WeaponTemplate));
    OBJ_GameObject* main = ObjectOf(Get(self, mo_Holder));
    // A missing weapon only means that no copy is shown: the idle cycle, the opening and the
    // release do not depend on it.
    if (!weapon || !main)
    {
        return;
    }
    OBJ_GameObject* hand = AI_Ani_GetChannelObject(main, kHandChannel);
    if (!hand)
    {
        Diag_Hook("Shape Channel is not set");
    }
    // Without the hand channel the copy stands at the holder and hangs from it.
    OBJ_GameObject* at = hand ? hand : main;
    OBJ_GameObject* copy = AI_Obj_Duplicate(weapon, PositionOf(RefOf(at)), main);
    Set(self, mo_WeaponCopy, RefOf(copy));
    if (!copy)
    {
        return;
    }
    AI_Obj_SetWorldFromObject(copy, main);
    AI_Obj_SetWorldToMain(copy);
    AI_Obj_AttachToFather(copy, at);
    // Comes after the attachment because a local placement is relative to the father: no offset
    // from it, with the second axis reversed.
    AI_Obj_SetLocalPlacement(copy, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    AI_Col_ChangeZoneMaskA(copy, 0, 8);
    AI_Obj_SetUpdateDisabled(copy, 0);
    AI_Mdf_EnableType9(copy, 0, 0);
    // Tells the weapon which object holds it; fn_ClearWeaponCopy is the way back, by which the
    // weapon model makes the holder forget the copy.
    Weapon::fn_MainHold_Set(RefOf(copy), frame.self());
}

void fn_ApplyShapeMode(ObjRef holder)
{
    Procedure frame(holder, kModel);
    // Any other mode leaves the shapes as they are.
    if (Get(frame.instance(), mi_ShapeMode) == kRandomShape)
    {
        fn_PickShape(holder);
    }
}

void fn_PickShape(ObjRef holder)
{
    Procedure frame(holder, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* main = ObjectOf(Get(self, mo_Holder));
    // One choice serves all four channels: a choice of 2 shows the shape of channel 6 and hides
    // those of 4, 5 and 7. If the chosen channel has no object, the others are still hidden and no
    // shape is shown.
    const std::int32_t chosen = AI_Rand_Int(0, kShapes);
    for (std::int32_t i = 0; i < kShapes; ++i)
    {
        OBJ_GameObject* shape = main ? AI_Ani_GetChannelObject(main, kFirstShapeChannel + i) : nullptr;
        if (!shape)
        {
            Diag_Hook("Shape Channel requested is Invalid", {static_cast<float>(kFirstShapeChannel + i)});
            continue;
        }
        AI_Obj_SetUpdateDisabled(shape, i == chosen ? 0 : 1);
    }
}

// Tests against the volume of the object running the script, not that of mo_Holder. Without a main
// actor the answer is 0.
void fn_CheckPlayerInside(ObjRef holder, std::int32_t* inside)
{
    Procedure frame(holder, kModel);
    OBJ_GameObject* player = ObjectOf(kMainActor);
    *inside = player && AI_Col_IsObjectInBV(frame.object(), player) ? 1 : 0;
}

void fn_Animate(ObjRef holder)
{
    Procedure frame(holder, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* main = ObjectOf(Get(self, mo_Holder));
    // Nothing changes in the middle of an action: a player who enters during action 1 sees it play
    // to its end before opening 6 begins.
    if (!main || !AI_Act_IsActionEnded(main))
    {
        return;
    }
    const std::int32_t current = AI_Act_GetAction(main);
    for (const Phase& phase : kPhases)
    {
        if (phase.current != current)
        {
            continue;
        }
        const bool open = Get(self, mi_PlayerInside) != 0;
        const std::int32_t next = open ? phase.opening : phase.idle;
        AI_Act_SetAction(main, next);
        if (OBJ_GameObject* second = ObjectOf(Get(self, mo_HolderB)))
        {
            AI_Act_SetAction(second, next);
        }
        if (open)
        {
            // Sends the next run of bhv_Main to fn_Release in place of this function.
            Set(self, mi_Opening, 1);
        }
        return;
    }
}

void fn_Release(ObjRef holder, std::int32_t* released)
{
    *released = 0;
    Procedure frame(holder, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* main = ObjectOf(Get(self, mo_Holder));
    // Each of these cases leaves the answer at 0, so bhv_Main tries again on its next run; without
    // a spawner there is no release.
    if (!main || Get(self, mo_Actor) == kNoObject || !AI_Act_IsActionEnded(main))
    {
        return;
    }
    AI_Act_SetAction(main, kReleaseAction);
    // The spawner makes that actor where the holder stands.
    Enemies_Spawner::fn_RequestActor(Get(self, mo_Actor), 0, 0, Get(self, mo_Holder));
    // Raised once per release, because the answer of 1 makes bhv_Main end the run.
    if (Get(self, mo_Counter) != kNoObject && Get(self, mi_CountRelease) == 1)
    {
        Enemies_SpawnerManager::fn_AliveLimit_Add(Get(self, mo_Counter), 1, 2.0f);
    }
    *released = 1;
}

void fn_RemoveWeaponCopy(ObjRef holder)
{
    Procedure frame(holder, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Comes before the test for a copy, so that a holder which never had one also stops and can be
    // started again.
    if (Get(self, mi_Running) == 1)
    {
        Set(self, mi_Running, 0);
        AI_Flow_StopTrack(4);
    }
    OBJ_GameObject* copy = ObjectOf(Get(self, mo_WeaponCopy));
    if (!copy)
    {
        return;
    }
    AI_Obj_SetUpdateDisabled(copy, 1);
    Enemies::fn_RequestC_Clear(RefOf(copy), 0);
    // On any other answer the reference is kept, so bhv_Cleanup can still find the copy.
    if (DestroyCopy(copy) != kGoOn)
    {
        return;
    }
    Set(self, mo_WeaponCopy, kNoObject);
}

} // namespace scripts::IO_EnemyHolder
