// The rewind's entry and end: granted by the player's own permission (an upgrade, a recorder with time in
// it, a unit in the gauge), it stops the other powers, spends a unit and forces the rewind behaviour on
// track 2; at its end the weapons, the sockets and the behaviour that ran before come back.
#include "engine/ai/aiinstance.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aimdfstrand.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "platform/addr32.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_timeshared.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

namespace scripts::Talvan
{
namespace
{
constexpr std::uint32_t kRewindKey = 0x3D000B08;
constexpr std::int32_t kRewindPower = 0;
constexpr std::int32_t kRefused = 5;
constexpr std::int32_t kParticleEntries[] = {100, 101};
constexpr std::int32_t kStoppedTimers[] = {0, 33};
constexpr std::int32_t kWeaponSlots = 3;
constexpr MATH_Vector kRideOffset{0.01f, 0.0f, 0.0f};
} // namespace

// The permission query comes first, and nothing is spent or stopped until it grants the rewind.
// out stays 0 on each early return and becomes 1 only after the behaviour has been forced.
void fn_TryStartRewind(ObjRef actor, std::int32_t* out)
{
    *out = 0;
    AI_Message answer{};
    // The message starts zeroed, so a query that fills in nothing counts as a refusal without an
    // effect.
    fn_QueryRewind(actor, &answer);
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    if (answer.i1 == 0)
    {
        // i1 carries the permission and i2 decides whether a refusal is shown: with i1 0 and i2 1
        // the refusal effect appears, with both 0 the call ends silently.
        if (answer.i2 != 0)
        {
            NewPowerEffect(frame.object(), kRefused, kRewindPower);
        }
        return;
    }
    fn_StopTimeEffectsForEvent(actor);
    fn_SpendPower(actor, 1, 3);
    TimeFeedback(0.1f, 160.0f, 160.0f);
    // The function on track 2 must be saved before fn_ForceBehaviour replaces it, since
    // fn_EndRewind reads this address to bring the earlier behaviour back. It is kept as a 32-bit
    // address, hence the conversion here and back again there.
    Set(instance, mp_BehaviourBeforeRewind, ADDR32_FromPtr(instance->tracks[2].function));
    if (OBJ_GameObject* pelvis = ObjectOf(Get(instance, mo_PelvisObject)))
    {
        for (const std::int32_t entry : kParticleEntries)
        {
            AI_Mdf_ResetType47(pelvis, entry);
        }
    }
    static KeyCache<1> rewind({{type::Function, kRewindKey}});
    rewind.Refresh();
    fn_ForceBehaviour(actor, rewind.Function(0));
    *out = 1;
}

void fn_EndRewind(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    fn_UpdateWeaponUpdateFlags(actor);
    // Each slot is given its own stored active state again, so a weapon that was inactive stays
    // inactive and its trail follows the same value.
    for (std::int32_t slot = 0; slot < kWeaponSlots; ++slot)
    {
        const std::int32_t active = GetAt(instance, mai_WeaponActive, slot);
        fn_SetWeaponActivation(actor, slot, active, 1);
        fn_SetWeaponSlotTrail(actor, slot, active);
    }
    Set(instance, mb_RewindEnded, 1);
    for (const std::int32_t timer : kStoppedTimers)
    {
        AI_Time_StopTimer(timer);
    }
    fn_CheckWeaponSockets(actor, 1, 0);
    fn_ResetBodyZones(actor);
    fn_UpdateButton5Held(actor);
    const std::uint32_t rewindBehaviour = Get(instance, mp_RewindBehaviour);
    // The earlier behaviour comes back only while track 2 still runs the rewind. If another
    // behaviour has taken the track meanwhile, forcing the saved one would throw that newer one
    // out.
    if (rewindBehaviour != 0 && ADDR32_FromPtr(instance->tracks[2].function) == rewindBehaviour)
    {
        fn_ForceBehaviour(actor, static_cast<AI_Function*>(ADDR32_ToPtr(Get(instance, mp_BehaviourBeforeRewind))));
    }
    // Both the player's own factor and the clock's scale go back to 1, because either one left
    // changed would keep the player off normal speed.
    AI_Obj_SetTimeFactor(frame.object(), 1.0f);
    AI_Time_SetTimeScale(1.0f);
    OBJ_GameObject* hang = ObjectOf(Get(instance, mo_HangObject));
    // A strand descent starts only when the hang object still resolves to an object and the strand
    // flag is set.
    if (hang && Get(instance, mb_StrandActive))
    {
        MATH_Vector point{};
        AI_Obj_GetPosition(frame.object(), &point);
        MATH_Vector ride{};
        AI_Mdf_Type18ComputePoint(hang, point, kRideOffset, &ride);
        AI_Mdf_StartStrandDescent(hang);
    }
}

} // namespace scripts::Talvan
