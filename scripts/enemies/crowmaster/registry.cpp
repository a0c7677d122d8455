#include "scripts/enemies/crowmaster/registry.h"

#include "scripts/enemies/crowmaster/crowmaster.h"
#include "scripts/enemies/crowmaster/crowmaster_model.h"

namespace scripts::crowmaster
{
namespace
{
using namespace scripts::CrowMaster;

constexpr Row kRows[] = {
    {kAnyPosition, kInitKey, bhv_Init},
    {kAnyPosition, kStartKey, bhv_Start},
    {kAnyPosition, kRemoveKey, bhv_Remove},
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::crowmaster
