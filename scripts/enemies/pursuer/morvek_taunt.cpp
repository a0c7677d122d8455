// Morvek's taunts: one of eight lines through the dialog manager, or the last one again.
#include "scripts/enemies/pursuer/morvek.h"

#include "engine/ai/natives/aimath.h"
#include "scripts/enemies/coordination/dialogmanager.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "scripts/kit/procedure.h"

namespace scripts::Morvek
{
namespace
{
constexpr auto mi_Taunt_Last = V<std::int32_t>("mi_Taunt_Last");
constexpr auto mi_Taunt_Result = V<std::int32_t>("mi_Taunt_Result");
constexpr auto kTauntDialogCooldown = V<float>("mf_Dialog_Cooldown");
constexpr auto mf_Taunt_Clock = V<float>("mf_Taunt_Clock");
constexpr auto mf_Taunt_ClockPrev = V<float>("mf_Taunt_ClockPrev");
constexpr std::int32_t kTauntLines = 8;
constexpr std::int32_t kTauntDialog = 9;
} // namespace

// With replay 0 a new line is drawn and remembered; with another value the remembered line is used
// again. The replay value also goes on to the dialog manager.
void fn_Dialog_Taunt(ObjRef actor, std::int32_t replay)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    std::int32_t line = Get(self, mi_Taunt_Last);
    if (replay == 0)
    {
        line = AI_Rand_Int(0, kTauntLines);
        Set(self, mi_Taunt_Last, line);
    }
    // Starts at 0, so mi_Taunt_Result holds 0 if the dialog manager writes nothing.
    std::int32_t result = 0;
    DialogManager::fni_DialogGeneric_SpecificPlay(Keys()[kDialogManager], &result, kTauntDialog, replay, actor, line);
    Set(self, mi_Taunt_Result, result);
    // The cooldown and both clocks are set whatever the result was, so a line that was not played
    // also holds back the next for 7 seconds.
    Set(self, kTauntDialogCooldown, 7.0f);
    Set(self, mf_Taunt_Clock, 0.0f);
    Set(self, mf_Taunt_ClockPrev, 0.0f);
}

} // namespace scripts::Morvek
