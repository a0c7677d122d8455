// The gauge of power units that the time powers spend and the pickups fill: it stays within 0 and its
// maximum, spends nothing with unlimited power, and tells the Enemies object and the interface of each
// change; with the small queries on the powers' state.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aimdfseq.h"
#include "scripts/camera/global.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/gameinterfacemanager.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_timepowers.h"
#include "scripts/player/talvan_timeshared.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"

#include <algorithm>

namespace scripts::Talvan
{
namespace
{
// The gauge is one instance variable, read and changed only through the functions here. Spending
// and adding first cut the requested units to what the gauge holds or has room for, then store the
// new value and report the amount really moved. Refilling and emptying set the value directly and
// send no message. The queries at the end read the state of the time powers and change nothing.
constexpr std::int32_t kGained = 0x00100192;
constexpr std::int32_t kSpent = 0x00100193;
constexpr std::int32_t kGainedCode = 2;
constexpr std::int32_t kGainParticles = 25;

// Packs the amount and the message id for the combat manager's handler; the answer it fills in is
// not used.
void TellUnits(ObjRef actor, std::int32_t id, std::int32_t units)
{
    AI_Message message{};
    message.sender = actor;
    message.i1 = units;
    message.id = id;
    AI_Message answer{};
    Combat_Manager::fnm_ActorComm(&answer, CombatManager(), &message);
}

// A duration of 0 gives 0 instead of a division by zero. The result is not limited, so an elapsed
// time beyond the duration gives more than 1.
float Ratio(float a, float b)
{
    return b != 0.0f ? a / b : 0.0f;
}
} // namespace

std::int32_t fn_GetPower(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mi_Power);
    return *out;
}

// A negative maximum counts as 0, which keeps the gauge from going below its lower end.
void fn_RefillPower(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_Power, std::max(Get(frame.instance(), mi_PowerMax), 0));
}

void fn_EmptyPower(ObjRef actor)
{
    Procedure frame(actor, kModel);
    Set(frame.instance(), mi_Power, 0);
}

// Takes at most what is there: with 3 units left, a cost of 5 spends 3 and reports 3. With
// unlimited power or an empty gauge it returns before anyone is told.
void fn_SpendPower(ObjRef actor, std::int32_t units, std::int32_t interfaceCode)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    const std::int32_t power = Get(instance, mi_Power);
    if (!instance || Get(instance, mb_UnlimitedPower) || power <= 0)
    {
        return;
    }
    // The test above guarantees a positive power, which clamp needs, as its upper limit must not
    // lie below the lower one.
    const std::int32_t amount = std::clamp(units, 0, power);
    Set(instance, mi_Power, power - amount);
    GameInterfaceManager::fn_OnUpgradeEvent(InterfaceObject(), interfaceCode);
    TellUnits(actor, kSpent, amount);
}

void fn_AddPower(ObjRef actor, std::int32_t units)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    const ObjRef pelvis = Get(instance, mo_PelvisObject);
    // Comes before the check for room, so a pickup shows its particles and is counted even when
    // the gauge is full.
    if (Get(instance, mi_Shape) == 0 && pelvis != kNoObject)
    {
        AI_Mdf_TriggerType47Entry(ObjectOf(pelvis), kGainParticles);
        static KeyCache<1> cinematic({{type::Object, Global::kObjectKey}});
        cinematic.Refresh();
        std::int32_t counting = 0;
        Global::fni_IsCounterOn(cinematic[0], &counting);
        if (counting)
        {
            std::int32_t total = 0;
            // The total takes the units as given, not the part that fits into the gauge.
            Global::fn_AddToTotal(cinematic[0], &total, units);
        }
    }
    const std::int32_t power = Get(instance, mi_Power);
    const std::int32_t room = WrappingDifference(Get(instance, mi_PowerMax), power);
    if (room <= 0)
    {
        return;
    }
    // With a maximum of 10 and 8 in the gauge, 5 units add only 2, and 2 is also the amount
    // reported; a negative request adds 0.
    const std::int32_t amount = std::clamp(units, 0, room);
    Set(instance, mi_Power, power + amount);
    TellUnits(actor, kGained, amount);
    GameInterfaceManager::fn_OnUpgradeEvent(InterfaceObject(), kGainedCode);
}

// Slow motion counts as on whenever the time scale is below 1; exactly 1 is normal speed.
void fn_IsSlowMotionOn(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    *out = Get(frame.instance(), mf_SlowMotionTimeScale) < 1.0f ? 1 : 0;
}

void fn_IsTimePowerOn(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    // Either sign is enough: the player's state itself, or the flag, which can be set while he is
    // in another state.
    const AI_Instance* instance = frame.instance();
    *out = Get(instance, mi_State) == state::TimePower || Get(instance, mb_TimePowerOn) != 0;
}

// Elapsed time over duration, 0.5 at half time; without a duration the answer is 0, as Ratio
// defines it.
void fn_GetSlowMotionProgress(ObjRef actor, float* out)
{
    Procedure frame(actor, kModel);
    *out = Ratio(Get(frame.instance(), mf_SlowMotionElapsed), Get(frame.instance(), mf_SlowMotionDuration));
}

void fn_GetTimePowerProgress(ObjRef actor, float* out)
{
    Procedure frame(actor, kModel);
    *out = Ratio(Get(frame.instance(), mf_TimePowerElapsed), Get(frame.instance(), mf_TimePowerDuration));
}

} // namespace scripts::Talvan
