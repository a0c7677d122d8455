/*
 * Takes the boss into a cinematic and out again. The start message is unpacked into the boss's
 * variables with state 1, or state 2 when the immediate flag is set and the cinematic behaviour
 * takes over at once. Ending reads those variables back, moves to state 3 or 4 and changes to the
 * end action or the lent one. The link test, action merge, gravity and float-table calls run
 * common code on the boss's own variables, named in kCinematic and kFloats.
 */
#include "scripts/enemies/boss_fights/sivrena_cinematic.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/boss_fights/sivrena_life.h"
#include "scripts/enemies/boss_fights/sivrena_rows.h"
#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/common/common_cinematic.h"
#include "scripts/enemies/coordination/enemies_cinematiclink_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

#include <cstring>

namespace scripts::Sivrena
{
namespace
{
constexpr std::uint32_t kCinematicCinematicBehaviour = 0x13016E95;
// The sign bit, added on top of an action number: 35 becomes 0x80000023. The value -1 is kept out
// of this, as it means no action.
constexpr std::int32_t kForceRestart = static_cast<std::int32_t>(0x80000000u);
constexpr auto mi_Cinematic_Immediate = VarOf<std::int32_t>(kStatedRows, "mi_Cinematic_Immediate");
constexpr auto mi_Cinematic_KeepZoneBit2 = VarOf<std::int32_t>(kStatedRows, "mi_Cinematic_KeepZoneBit2");
constexpr common::CinematicCopy kCinematic = {kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Cinematic_Link"),
                                              mi_Cinematic_Immediate, mi_Cinematic_Action,
                                              VarOf<ObjRef>(kStatedRows, "mo_Cinematic_ActionSource")};
constexpr common::FloatKeys kFloats = {kModelKey, RunOf<std::int32_t>(kStatedRows, "mai_PlayerFloat_Key"),
                                       ArrayOf<float>(kStatedRows, "maf_PlayerFloat_Value")};
// The order matters: both procedures read entry 0 as the link model and entry 1 as the cinematic
// behaviour by position.
const KeySpec kCinematicKeys[] = {{42, Enemies_CinematicLink::kModelKey}, {39, kCinematicCinematicBehaviour}};
} // namespace

void fnm_Cinematic_Start(ObjRef actor, const AI_Message& message)
{
    static KeyCache<2> cache(kCinematicKeys);
    cache.Refresh();
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, mi_Cinematic_State, 1);
    Set(self, VarOf<float>(kStatedRows, "mf_Cinematic_Delay"), message.f1);
    Set(self, mi_Cinematic_Action, message.i2);
    std::int32_t kept = 0;
    // This float slot carries an integer's raw bits, so they are copied unchanged; a numeric
    // conversion would give another value.
    std::memcpy(&kept, &message.f2, sizeof kept);
    Set(self, VarOf<std::int32_t>(kStatedRows, "mi_Cinematic_Kept"), kept);
    Set(self, VarOf<std::int32_t>(kStatedRows, "mi_Cinematic_EndAction"), AI_RoundToInt(message.vec1.x));
    Set(self, VarOf<std::int32_t>(kStatedRows, "mi_Cinematic_Mode"), message.vec1.y == 1.0f ? 1 : 2);
    Set(self, kCinematic.source, message.object);
    OBJ_GameObject* link = ObjectOf(message.sender);
    AI_Model* linkModel = ADDR32_ToPtrAs<AI_Model>(cache[0]);
    // The sender is kept as the link only if it is an object of the link model; otherwise the
    // variable is cleared to kNoObject, so no earlier link stays behind.
    Set(self, kCinematic.link, link && linkModel && AI_Inst_IsModel(link, linkModel) ? message.sender : kNoObject);
    // One number packs two switches: 1 is immediate, 2 keeps the zone bit, 3 is both. For 3, the
    // first test sets the zone flag and leaves 1, which then sets the immediate flag. Other values
    // set neither, and neither flag is cleared here.
    float option = message.vec1.z;
    if (option == 3.0f || option == 2.0f)
    {
        Set(self, mi_Cinematic_KeepZoneBit2, 1);
        option -= 2.0f;
    }
    if (option == 1.0f)
    {
        Set(self, mi_Cinematic_Immediate, 1);
    }
    if (Get(self, mi_Cinematic_Immediate) != 0)
    {
        fn_Gravity_Disable(actor);
        Set(self, mi_Cinematic_State, 2);
        fn_Behaviour_Switch(actor, cache.Function(1));
    }
}

void fn_Cinematic_End(ObjRef actor)
{
    Procedure frame(actor, kModelKey);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // State 2 means the start already switched to the cinematic behaviour. In any other state the
    // switch is made now, before the closing steps.
    if (Get(self, mi_Cinematic_State) != 2)
    {
        static KeyCache<2> cache(kCinematicKeys);
        cache.Refresh();
        fn_Behaviour_Switch(actor, cache.Function(1));
    }
    else if (Get(self, VarOf<std::int32_t>(kStatedRows, "mi_Mode")) == 1)
    {
        fn_Mode_Set(actor, 4);
    }
    Set(self, VarOf<float>(kStatedRows, "mf_Turn_Hold"), 0.0f);
    Set(self, VarOf<float>(kStatedRows, "mf_TurnRate"), 0.0f);
    fn_Gravity_Disable(actor);
    // The flag narrows the mask argument to 4, which is bit 2 alone; without it, -1 passes all
    // bits.
    AI_Col_ChangeZoneMaskA(frame.object(), 0, Get(self, mi_Cinematic_KeepZoneBit2) != 0 ? 4 : -1);
    std::int32_t action = -1;
    // A delay above zero always leads to state 3 and the end action, without asking the link.
    // Otherwise the link decides: ended gives state 4 and the lent action, not ended gives state 3
    // and the end action.
    if (Get(self, VarOf<float>(kStatedRows, "mf_Cinematic_Delay")) > 0.0f)
    {
        Set(self, mi_Cinematic_State, 3);
        action = Get(self, VarOf<std::int32_t>(kStatedRows, "mi_Cinematic_EndAction"));
    }
    else
    {
        fn_Actions_Merge(actor);
        std::int32_t ended = 0;
        fnb_Cinematic_IsLinkEnded(actor, &ended);
        Set(self, mi_Cinematic_State, ended != 0 ? 4 : 3);
        action = ended != 0 ? Get(self, mi_Cinematic_Action)
                            : Get(self, VarOf<std::int32_t>(kStatedRows, "mi_Cinematic_EndAction"));
        // The lent action starts over even when the boss already plays it.
        action = ended != 0 && action != -1 ? action | kForceRestart : action;
    }
    if (action == -1)
    {
        Diag_Hook("AI Error: Bad Animation use in cinematic",
                  {static_cast<float>(Get(self, VarOf<ObjRef>(kStatedRows, "mo_Now_Me")))});
    }
    fn_Action_Change(actor, action, -1, 0, 0);
}

void fnb_Cinematic_IsLinkEnded(ObjRef actor, std::int32_t* out)
{
    common::Cinematic_IsLinkEnded(kCinematic, actor, out);
}

void fn_Actions_Merge(ObjRef actor)
{
    common::Actions_Merge(kCinematic, actor);
}

// Passes the boss's own remove procedure along, so that the common code takes entries out of this
// boss's float table.
void fn_Gravity_Disable(ObjRef actor)
{
    common::Gravity_Disable(kFloats, actor, fn_Player_Float_Remove);
}

void fn_Gravity_Restore(ObjRef actor)
{
    common::Gravity_Restore(kFloats, actor);
}

void fn_Player_Float_Get(ObjRef actor, float* out, std::int32_t key)
{
    common::Player_Float_Get(kFloats, actor, out, key);
}

void fnb_Player_Float_Exists(ObjRef actor, std::int32_t* out, std::int32_t key)
{
    common::Player_Float_Exists(kFloats, actor, out, key);
}

} // namespace scripts::Sivrena
