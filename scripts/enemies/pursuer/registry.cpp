#include "scripts/enemies/pursuer/registry.h"

#include "scripts/enemies/pursuer/messagerelay.h"

namespace scripts::pursuer
{
namespace
{
constexpr Row kRows[] = {
    {kAnyPosition, MessageRelay::kRelayKey, MessageRelay::bhv_Relay},
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::pursuer
