// stand-in: the two effects of the CrowMaster's second cinematic are not built yet.
// Each logs its call in the player stand-ins' log (talvan_calllog.h) while a test records; a question answers
// what the test set (0 by default).
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::CrowMaster
{

// The two effects of its second cinematic (names ours until the model settles them).
void fn_Cinematic_FirstEffect(ObjRef actor, std::int32_t on);
void fn_Cinematic_SecondEffect(ObjRef actor, std::int32_t on);

} // namespace scripts::CrowMaster
