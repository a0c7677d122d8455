/*
 * Arms and disarms a trigger by messages and lets it set off a tentacle. The mode decides how:
 * mode 0 only lists the trigger with the manager, mode 1 watches the main actor's distance on
 * track 2, and mode 2 strikes at the moment of arming. Messages are matched against two patterns
 * and passed to fn_Arm and fn_Disarm, which keep the armed variable and the flag bits in step. The
 * proximity function reads that variable on each run and strikes once.
 */
#include "scripts/objects/io_tentacletrigger.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"

namespace scripts::IO_TentacleTrigger
{
namespace
{
constexpr auto mi_Flags = VarOf<std::int32_t>(kVars, "mi_Flags");
constexpr auto mi_ArmPattern = VarOf<std::int32_t>(kVars, "mi_ArmPattern");
constexpr auto mi_Debug = VarOf<std::int32_t>(kVars, "mi_Debug");
constexpr auto mo_Tentacle = VarOf<ObjRef>(kVars, "mo_Tentacle");
constexpr auto mf_RadiusSq = VarOf<float>(kVars, "mf_RadiusSq");
constexpr auto mi_DisarmPattern = VarOf<std::int32_t>(kVars, "mi_DisarmPattern");
constexpr auto mi_TentacleNumber = VarOf<std::int32_t>(kVars, "mi_TentacleNumber");
constexpr auto mi_Armed = VarOf<std::int32_t>(kVars, "mi_Armed");
constexpr auto mi_FireOnExit = VarOf<std::int32_t>(kVars, "mi_FireOnExit");
constexpr auto mi_Mode = VarOf<std::int32_t>(kVars, "mi_Mode");
constexpr auto mo_ProximityTarget = VarOf<ObjRef>(kVars, "mo_ProximityTarget");
constexpr auto mi_Inside = VarOf<std::int32_t>(kVars, "mi_Inside");
constexpr auto mi_Fired = VarOf<std::int32_t>(kVars, "mi_Fired");

constexpr std::int32_t kArmedBit = 2;
constexpr std::int32_t kDisarmedBit = 4;
// Bits 1 and 8 are cleared by arming and by disarming alike.
constexpr std::int32_t kChangeClears = 1 | 8;
constexpr std::int32_t kTyped = 0;
constexpr std::int32_t kProximity = 1;
constexpr std::int32_t kFireWhenArmed = 2;
constexpr std::int32_t kStateByte = 64;
constexpr std::int32_t kIdBits = 0xFFFFFF;

KeyCache<1>& Proximity()
{
    static KeyCache keys({KeySpec{type::Function, kProximityKey}});
    keys.Refresh();
    return keys;
}

// A pattern's id in bits 0 to 15, its parameter in bits 16 to 23 (0 any).
bool IdOf(std::int32_t pattern, std::int32_t id)
{
    // Pattern 0x0003006E stands for message 110 (0x6E) with parameter 3.
    return id == (pattern & 0xFFFF);
}

bool ParameterOf(std::int32_t pattern, std::int32_t parameter)
{
    const std::int32_t wanted = (pattern >> 16) & 0xFF;
    return wanted == 0 || wanted == parameter;
}

// The one place that sends the activation. Its callers check first that the tentacle exists.
void Strike(const AI_Instance* self, ObjRef trigger)
{
    Morvek::fn_MSG_TentaculeActivation(Get(self, mo_Tentacle), trigger, Get(self, mi_TentacleNumber));
}
} // namespace

int bhv_Messages()
{
    const AI_Instance* self = AI_CurInstance;
    const ObjRef trigger = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       const std::int32_t id = message.id & kIdBits;
                       // Read anew for each message, because an earlier one in the same run may
                       // have armed or disarmed the trigger.
                       const bool armed = (Get(self, mi_Flags) & kArmedBit) != 0;
                       const std::int32_t arm = Get(self, mi_ArmPattern);
                       const std::int32_t disarm = Get(self, mi_DisarmPattern);
                       // The arm pattern goes first. If both patterns hold the same id, the disarm
                       // branch is not reached, even when the parameter does not fit the arm
                       // pattern.
                       if (IdOf(arm, id))
                       {
                           if (ParameterOf(arm, message.i1) && !armed)
                           {
                               fn_Arm(trigger);
                           }
                       }
                       else if (IdOf(disarm, id) && ParameterOf(disarm, message.i1) && armed)
                       {
                           fn_Disarm(trigger);
                       }
                   });
    return kGoOn;
}

int bhv_Proximity()
{
    OBJ_GameObject* trigger = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // While disarmed, the function leaves before the distance test, so mi_Inside keeps its last
    // value until the trigger is armed again.
    if (!Get(self, mi_Armed))
    {
        return kGoOn;
    }
    const bool tentacle = ObjectOf(Get(self, mo_Tentacle)) != nullptr;
    // A missing tentacle is reported but does not end the run: mi_Inside is still kept up to date,
    // and mi_Fired stays 0, so the strike can come once the tentacle is there.
    if (!tentacle)
    {
        Diag_Hook("IO_TentacleTrigger: no tentacle");
        Diag_Hook("IO_TentacleTrigger: set mo_Tentacle");
    }
    if (Get(self, mi_Mode) != kProximity)
    {
        Diag_Hook("IO_TentacleTrigger: the proximity test runs in mode 1 only");
        return kGoOn;
    }
    // One strike only: arming again does not clear this mark, just bhv_Init does.
    if (Get(self, mi_Fired))
    {
        return kGoOn;
    }
    const std::int32_t number = Get(self, mi_TentacleNumber);
    // Only reported; the number is still passed on with the strike.
    if (number < 1 || number > 5)
    {
        Diag_Hook("IO_TentacleTrigger: tentacle number outside 1 to 5", {static_cast<float>(number)});
    }
    if (Get(self, mi_Debug))
    {
        const MATH_Vector at = PositionOf(RefOf(trigger));
        Diag_Hook("IO_TentacleTrigger", {at.x, at.y, at.z, Get(self, mf_RadiusSq)});
    }
    OBJ_GameObject* target = ObjectOf(Get(self, mo_ProximityTarget));
    if (!target)
    {
        // Without the main actor there is no distance: it is not taken as inside.
        return kGoOn;
    }
    // A squared distance in the horizontal plane, compared with a squared radius: a radius of 5
    // has to be stored as 25. Height plays no part.
    const float d = AI_Obj_GetDistanceSqXY(trigger, target);
    // Only the value 1 means firing on exit; other values fire on entry.
    const bool onExit = Get(self, mi_FireOnExit) == 1;
    if (d <= Get(self, mf_RadiusSq))
    {
        if (!onExit && tentacle)
        {
            Strike(self, RefOf(trigger));
            Set(self, mi_Fired, 1);
        }
        Set(self, mi_Inside, 1);
    }
    else
    {
        // An exit needs an earlier run that found the target inside, so a target that starts
        // outside does not set it off. mi_Inside is therefore cleared only after this test.
        if (Get(self, mi_Inside) == 1 && onExit && tentacle)
        {
            Strike(self, RefOf(trigger));
            Set(self, mi_Fired, 1);
        }
        Set(self, mi_Inside, 0);
    }
    return kGoOn;
}

int bhv_Init()
{
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(AI_CurObject);
    AI_Inst_SetStateByte(AI_CurObject, kStateByte);
    // Clears what the proximity function remembers, so the trigger can strike again.
    Set(self, mi_Inside, 0);
    Set(self, mi_Fired, 0);
    return kGoOn;
}

int bhv_Setup()
{
    AI_Instance* self = AI_CurInstance;
    const std::int32_t mode = Get(self, mi_Mode);
    if (mode == kTyped)
    {
        IO_Manager::JoinTypedList(objects::kTypeTentacleTrigger, RefOf(AI_CurObject));
    }
    else if (mode == kProximity)
    {
        // The target is set before the function that reads it goes on the track.
        Set(self, mo_ProximityTarget, kMainActor);
        AI_Flow_SwitchTrack(2, Proximity().Function(0));
    }
    return kGoOn;
}

int bhv_Remove()
{
    // Called in every mode, though only mode 0 joins the list in bhv_Setup.
    IO_Manager::LeaveTypedList(objects::kTypeTentacleTrigger, RefOf(AI_CurObject));
    return kGoOn;
}

void fn_Arm(ObjRef trigger)
{
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    // Arming an armed trigger does nothing, which keeps mode 2 from striking twice without a
    // disarm in between. The test is repeated here for callers other than bhv_Messages.
    if (!self || (Get(self, mi_Flags) & kArmedBit) != 0)
    {
        return;
    }
    // Without a tentacle the strike is left out, but the trigger still becomes armed.
    if (Get(self, mi_Mode) == kFireWhenArmed && ObjectOf(Get(self, mo_Tentacle)))
    {
        Strike(self, frame.self());
    }
    Set(self, mi_Armed, 1);
    // Flags 13 (1, 4 and 8) become 2: the cleared bits go and the armed bit comes in. Bits outside
    // these four are kept.
    Set(self, mi_Flags, (Get(self, mi_Flags) & ~(kChangeClears | kDisarmedBit)) | kArmedBit);
}

void fn_Disarm(ObjRef trigger)
{
    Procedure frame(trigger, kModel);
    AI_Instance* self = frame.instance();
    if (!self || (Get(self, mi_Flags) & kArmedBit) == 0)
    {
        return;
    }
    // The mirror of arming: flags 2 become 4, so the armed and disarmed bits are not both set
    // after either change.
    Set(self, mi_Flags, (Get(self, mi_Flags) & ~(kChangeClears | kArmedBit)) | kDisarmedBit);
    Set(self, mi_Armed, 0);
}

} // namespace scripts::IO_TentacleTrigger
