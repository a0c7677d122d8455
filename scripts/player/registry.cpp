#include "scripts/player/talvan_behaviours.h"
#include "scripts/player/talvan_registry.h"

namespace scripts::player
{
namespace
{
constexpr Row kRows[] = {
    {947, Talvan::kOrientToObjectKey, Talvan::bhv_OrientToObject},
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::player
