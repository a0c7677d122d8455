#include "scripts/demo/demoprop.h"

#include "engine/ai/aistack.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::DemoProp
{
namespace
{
// The interpreted twin's "++" wraps at 32 bits; so does this one.
void Count(Var<std::int32_t> counter)
{
    const auto next = static_cast<std::uint32_t>(Get(AI_CurInstance, counter)) + 1u;
    Set(AI_CurInstance, counter, static_cast<std::int32_t>(next));
}
} // namespace

int bhv_CountFrame()
{
    Count(frames);
    return kGoOn;
}

int bhv_CountInit()
{
    Count(inits);
    return kGoOn;
}

} // namespace scripts::DemoProp
