// The trap's set-up, start, per-frame follow-up, save and clean-up.
#include "scripts/objects/io_traps.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfswitch.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aivector.h"
#include "engine/sound/soundglue.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/io_traps_vars.h"
#include "scripts/objects/savedrecord.h"

#include <bit>

namespace scripts::IO_Traps
{
namespace
{
// Prepares the trap, starts it, keeps its attached objects in step and takes it down. bhv_Init
// sets the state the later steps rely on; bhv_Start then activates the trap if its saved record or
// mb_StartActive asks for it. bhv_Sync brings the followers, the modifier and the arming into line
// with the request flags. bhv_Cleanup saves first, then releases effects, emitters, parts and
// sound, and cuts the link between a hole line and its trap. An answer other than kGoOn from a
// destroy is passed up at once.
constexpr std::int32_t kTrapsLifecycleModifierType = 15;
constexpr std::int32_t kTrapsLifecycleHidden = 0x40000;
// Bit patterns of 0.1f and 0.2f, which let bhv_Init compare exactly.
constexpr std::uint32_t kOneTenth = 0x3DCCCCCD;
constexpr std::uint32_t kOneFifth = 0x3E4CCCCD;

bool SlidesWithModifiers(std::int32_t kind)
{
    return kind == 5 || kind == 8 || kind == 9 || kind == 15;
}

// The effects that follow a trap of the kind: all three for kind 5, the first for kind 9.
int FollowingEffects(std::int32_t kind)
{
    return kind == 5 ? 3 : (kind == 9 ? 1 : 0);
}

// The order matters: FollowingEffects counts from the front, so for kind 9 mo_Effect1 alone
// follows the trap.
constexpr Var<std::uint32_t> kEffects[] = {mo_Effect1, mo_Effect2, mo_Effect3};

// Destroys the object a variable holds and clears the variable; the destroy's answer when it is not 1000.
int DestroyHeld(AI_Instance* self, Var<std::uint32_t> var)
{
    OBJ_GameObject* object = ObjectOf(Get(self, var));
    const int result = object ? AI_Obj_Destroy(object) : kGoOn;
    // Cleared whatever the destroy answered, so a second clean-up does not try the same object
    // again.
    Set(self, var, kNoObject);
    return result;
}
} // namespace

int bhv_Init()
{
    OBJ_GameObject* trap = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(trap);
    const std::int32_t kind = Get(self, mi_Kind);
    if (!AI_Obj_TestExtendedFlags(trap, 0x1000))
    {
        Diag_Hook("IO Traps: the object lacks extended flag 0x1000");
    }
    if (!AI_Obj_TestExtendedFlags(trap, 0x400) && kind != 13)
    {
        Diag_Hook("IO Traps: the object lacks extended flag 0x400");
    }
    // mi_HoleMode survives only if the owner key is the trap's own key; -1 or another key resets
    // it to 0. For kind 14 another key is accepted without a report.
    const std::int32_t owner = Get(self, mk_owner);
    if (owner == -1)
    {
        Diag_Hook("IO Traps: the owner key is not set");
        Set(self, mi_HoleMode, 0);
    }
    else if (owner != AI_Obj_GetKey(trap))
    {
        if (kind != 14)
        {
            Diag_Hook("IO Traps: the owner key is not the object's own key");
        }
        Set(self, mi_HoleMode, 0);
    }
    if (SlidesWithModifiers(kind))
    {
        AI_Mdf_SetDisabled(trap, kTrapsLifecycleModifierType, -1, 1);
        // Both flags are set together so that bhv_Sync sees no pending change.
        Set(self, mb_ModifierOff, 1);
        Set(self, mb_ModifierOffApplied, 1);
    }
    Set(self, mi_Mode, kIdle);
    Set(self, mv_RestPosition, PositionOf(RefOf(trap)));
    MATH_Vector sight{};
    AI_Obj_GetSight(trap, &sight);
    Set(self, mv_RestSight, sight);
    // Kept before the next step may overwrite mf_LegDelay; fn_Check_Catch puts it back for the way
    // home.
    Set(self, mf_LegDelayHold, Get(self, mf_LegDelay));
    if (Get(self, mb_CatchTimedLeg))
    {
        Set(self, mf_LegDelay, Get(self, mf_CatchLegDelay));
    }
    Set(self, mo_Activator, kNoObject);
    Set(self, mi_HurtInfo, 2);
    if (AI_Obj_TestIdentityFlags(trap, 0x400))
    {
        AI_Col_SetZoneUserByte(trap, 3, 8);
    }
    for (std::uint32_t i = 0; i < mao_Parts.count; ++i)
    {
        SetAt(self, mao_Parts, i, kNoObject);
    }
    Set(self, mb_ArmRequest, 0);
    Set(self, mb_Armed, 0);
    if (AI_Obj_TestIdentityFlags(trap, 2))
    {
        AI_Act_SetAction(trap, static_cast<std::int32_t>(0x80000000u));
    }
    const std::uint32_t warmUp = std::bit_cast<std::uint32_t>(Get(self, mf_HoleWarmUp));
    // Exactly 0.1 or 0.2 is raised to 0.3; a value such as 0.15 stays.
    if (kind == 14 && (warmUp == kOneTenth || warmUp == kOneFifth))
    {
        Set(self, mf_HoleWarmUp, 0.3f);
    }
    const MATH_Vector push = Get(self, mv_PushDirection);
    // The push is turned from local axes into a world unit vector and written over the original,
    // so a second run on the same value would rotate it again. Zero means no push and is left
    // alone, as it has no direction to normalise.
    if (push.x != 0.0f || push.y != 0.0f || push.z != 0.0f)
    {
        MATH_Vector world{};
        AI_Obj_DirToWorld(trap, &push, &world);
        MATH_Vector unit{};
        AI_Vec_Normalize(&world, &unit);
        Set(self, mv_PushDirection, unit);
    }
    return kGoOn;
}

int bhv_Start()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}});
    keys.Refresh();
    const ObjRef trap = RefOf(AI_CurObject);
    // Both this call and the flag below can activate the trap; fn_Mem_Load holds back when
    // mb_StartActive is set, so only one of them does.
    fn_Mem_Load(trap);
    AI_Flow_SwitchTrack(0, keys.Function(0));
    if (Get(AI_CurInstance, mb_StartActive))
    {
        fn_Activate(trap, kNoObject);
    }
    return kGoOn;
}

void fn_Mem_Load(ObjRef trap)
{
    Procedure frame(trap, kModel);
    const AI_Instance* self = frame.instance();
    if (!self || (Get(self, mi_Kind) == 14 && Get(self, mi_HoleMode) == 0))
    {
        return;
    }
    const std::int32_t owner = Get(self, mk_owner);
    objects::SavedState state;
    // The tests run in order: the record is loaded only with a key that is set, and state is
    // looked at only after a successful load. A saved value of 0 activates nothing.
    if (owner != -1 && objects::LoadRecord(owner, "", &state) == objects::LoadResult::Restored && state.hasValue &&
        state.value != 0 && !Get(self, mb_StartActive))
    {
        fn_Activate(trap, kNoObject);
    }
}

int bhv_Save()
{
    fn_Mem_Save(RefOf(AI_CurObject));
    return kGoOn;
}

int bhv_Cleanup()
{
    AI_Instance* self = AI_CurInstance;
    const ObjRef trap = RefOf(AI_CurObject);
    // Saved first, before the clean-up below changes the trap's variables.
    fn_Mem_Save(trap);
    fn_ClearVictims(trap);
    for (const auto effect : kEffects)
    {
        // An early return leaves the rest still held, and the variables already cleared let a
        // later call carry on from there.
        if (const int result = DestroyHeld(self, effect); result != kGoOn)
        {
            return result;
        }
    }
    for (std::uint32_t i = 0; i < mao_Emitters.count; ++i)
    {
        if (const int result = DestroyHeld(self, Var<std::uint32_t>{mao_Emitters.offset + 4 * i}); result != kGoOn)
        {
            return result;
        }
    }
    Set(self, mo_Activator, kNoObject);
    for (std::uint32_t i = 0; i < mao_Parts.count; ++i)
    {
        // The slots lie 4 bytes apart, so this names element i as a plain variable that
        // DestroyHeld can clear.
        const Var<std::uint32_t> slot{mao_Parts.offset + 4 * i};
        if (OBJ_GameObject* part = ObjectOf(Get(self, slot)))
        {
            AI_Obj_DetachFromFather(part);
        }
        if (const int result = DestroyHeld(self, slot); result != kGoOn)
        {
            return result;
        }
    }
    if (Get(self, mi_LoopSound) != -1)
    {
        SNDG_FadeOutSound(Get(self, mi_LoopSound), 0.0f);
        Set(self, mi_LoopSound, -1);
    }
    if (Get(self, mi_Kind) != 14)
    {
        return kGoOn;
    }
    const ObjRef driven = Get(self, mo_HoleTrap);
    if (Get(self, mi_HoleMode) == 1 && driven != kNoObject)
    {
        // The driven trap loses its owner link before it is destroyed, so its own clean-up finds
        // no owner to call back through fn_ForgetHoleTrap.
        fn_ClearHoleOwner(driven);
        if (const int result = DestroyHeld(self, mo_HoleTrap); result != kGoOn)
        {
            return result;
        }
    }
    else if (Get(self, mi_HoleMode) == 0 && Get(self, mo_HoleOwner) != kNoObject)
    {
        fn_ForgetHoleTrap(Get(self, mo_HoleOwner), trap);
    }
    return kGoOn;
}

int bhv_Sync()
{
    OBJ_GameObject* trap = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const MATH_Vector at = PositionOf(RefOf(trap));
    // Taken before the followers are handled, since mb_ModifierOffApplied is brought up to date
    // only after they have been switched.
    const bool changed = Get(self, mb_ModifierOff) != Get(self, mb_ModifierOffApplied);
    const bool hidden = Get(self, mb_ModifierOff) != 0;
    const auto follow = [&](ObjRef held)
    {
        if (OBJ_GameObject* object = ObjectOf(held))
        {
            AI_Obj_SetPosition(object, at);
            if (changed)
            {
                AI_PartGen_ChangeFlags(object, hidden ? kTrapsLifecycleHidden : 0, hidden ? 0 : kTrapsLifecycleHidden);
            }
        }
    };
    for (std::uint32_t i = 0; i < mao_Emitters.count; ++i)
    {
        follow(GetAt(self, mao_Emitters, i));
    }
    for (int i = 0; i < FollowingEffects(Get(self, mi_Kind)); ++i)
    {
        follow(Get(self, kEffects[i]));
    }
    if (changed)
    {
        AI_Mdf_SetDisabled(trap, kTrapsLifecycleModifierType, -1, hidden ? 1 : 0);
        Set(self, mb_ModifierOffApplied, Get(self, mb_ModifierOff));
    }
    // Acts on a difference only, so fn_Arm and fn_Disarm are not repeated here while request and
    // state agree.
    if (Get(self, mb_ArmRequest) != Get(self, mb_Armed))
    {
        const std::int32_t request = Get(self, mb_ArmRequest);
        request ? fn_Arm(RefOf(trap)) : fn_Disarm(RefOf(trap));
        Set(self, mb_Armed, request);
    }
    return kGoOn;
}

void fn_ForgetHoleTrap(ObjRef line, ObjRef trap)
{
    Procedure frame(line, kModel);
    AI_Instance* self = frame.instance();
    // The link is cleared only if it still names the given trap; a line that holds another one
    // keeps it.
    if (self && Designates(Get(self, mo_HoleTrap), trap))
    {
        Set(self, mo_HoleTrap, kNoObject);
    }
}

void fn_ClearHoleOwner(ObjRef trap)
{
    Procedure frame(trap, kModel);
    Set(frame.instance(), mo_HoleOwner, kNoObject);
}

} // namespace scripts::IO_Traps
