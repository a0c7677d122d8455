// stand-in: the CrowMaster's direction class and the two effects of its second cinematic are not built yet.
// Each logs its call in the player stand-ins' log (talvan_calllog.h) while a test records; a question answers
// what the test set (0 by default).
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

// The two effects of its second cinematic (names ours until the model settles them).
void fn_Cinematic_FirstEffect(ObjRef actor, std::int32_t on);
void fn_Cinematic_SecondEffect(ObjRef actor, std::int32_t on);
// The class of b against a (0 to 4; 2 behind).
void fni_ClassifyDirection(ObjRef actor, std::int32_t* out, const MATH_Vector& a, const MATH_Vector& b,
                           std::int32_t mode);

} // namespace scripts::CrowMaster
