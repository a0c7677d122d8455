#include "scripts/enemies/common/common.h"

#include "scripts/kit/diag.h"

namespace scripts::common
{

bool SightRequest_IsAllowed(std::int32_t pending, float cooldown, bool fighting, bool (*cinematicRunning)())
{
    return pending == 0 && cooldown <= 0.0f && fighting && !cinematicRunning();
}

void SightRequest_Post(float elapsed, const char* tooMany)
{
    if (elapsed < 0.2f)
    {
        Diag_Hook(tooMany);
    }
}

} // namespace scripts::common
