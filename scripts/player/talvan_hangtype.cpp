// The hang type's set-up: the fifteen hanging actions of its family and its body offset.
#include "scripts/player/talvan_hangtype.h"

#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"

namespace scripts::Talvan
{
namespace
{
// Switches the hang between two sets of actions by rewriting a group of script variables, so that
// code reading them gets the right action without testing the type. One table pairs a variable
// with its action in either family, the other gives a body offset by exact type. The type is
// stored last, and bhv_ZoneUpkeep feeds it back in at a rewind's end to rebuild the same set-up.
constexpr std::int32_t kFirstFamily = 0x25;
constexpr std::int32_t kSecondFamily = 0x1A;

using IntVar = decltype(VarOf<std::int32_t>(kVars, "mi_HangAction136"));
struct HangAction
{
    IntVar variable;
    std::int32_t first;
    std::int32_t second;
};
// The two columns are not a fixed distance apart, so the pairs are written out: 136 to 143 lie 29
// below their partners, 144 lies 30 below and 147 to 154 lie 32 below.
constexpr HangAction kActions[] = {
    {VarOf<std::int32_t>(kVars, "mi_HangAction136"), 136, 165},
    {VarOf<std::int32_t>(kVars, "mi_HangAction137"), 137, 166},
    {VarOf<std::int32_t>(kVars, "mi_HangAction138"), 138, 167},
    {VarOf<std::int32_t>(kVars, "mi_HangAction141"), 141, 170},
    {VarOf<std::int32_t>(kVars, "mi_HangAction142"), 142, 171},
    {VarOf<std::int32_t>(kVars, "mi_HangAction143"), 143, 172},
    {VarOf<std::int32_t>(kVars, "mi_HangAction144"), 144, 174},
    {VarOf<std::int32_t>(kVars, "mi_HangAction147"), 147, 179},
    {VarOf<std::int32_t>(kVars, "mi_HangAction148"), 148, 180},
    {VarOf<std::int32_t>(kVars, "mi_HangAction149"), 149, 181},
    {VarOf<std::int32_t>(kVars, "mi_HangAction150"), 150, 182},
    {VarOf<std::int32_t>(kVars, "mi_HangAction151"), 151, 183},
    {VarOf<std::int32_t>(kVars, "mi_HangAction152"), 152, 184},
    {VarOf<std::int32_t>(kVars, "mi_HangAction153"), 153, 185},
    {VarOf<std::int32_t>(kVars, "mi_HangAction154"), 154, 186},
};

struct HangOffset
{
    std::int32_t type;
    MATH_Vector offset;
};
constexpr HangOffset kOffsets[] = {
    {1, {0.0f, -0.5f, 1.4f}}, {4, {0.0f, -0.65f, 1.4f}}, {32, {0.0f, -0.5f, 1.4f}},
    {2, {0.0f, 0.0f, 2.4f}},  {8, {0.0f, -0.15f, 2.4f}}, {16, {0.0f, -0.05f, 2.4f}},
};
} // namespace

void fn_SetupHangType(ObjRef actor, std::int32_t type)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    // The first family wins when bits of both are set: type 3 holds bits 1 and 2 and gets the
    // first actions.
    const bool first = (type & kFirstFamily) != 0;
    if (first || (type & kSecondFamily) != 0)
    {
        for (const HangAction& a : kActions)
        {
            Set(instance, a.variable, first ? a.first : a.second);
        }
        for (const HangOffset& o : kOffsets)
        {
            // An exact match, not a bit test: type 5 (1 and 4) sets the first family's actions but
            // finds no row here, so the earlier offset stays.
            if (o.type == type)
            {
                Set(instance, mv_HangOffset, o.offset);
            }
        }
    }
    else
    {
        Diag_Hook("Invalid hang type", {static_cast<float>(type)});
    }
    Set(instance, mi_LedgeKind, type);
}

} // namespace scripts::Talvan
