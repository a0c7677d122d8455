#include "scripts/enemies/brute/brute.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::brute
{
namespace
{
constexpr Var<float> kTurnTimer{380};
} // namespace

void fn_TurnTimer_Set(ObjRef object, float value)
{
    Procedure frame(object);
    Set(frame.instance(), kTurnTimer, value);
}

} // namespace scripts::brute
