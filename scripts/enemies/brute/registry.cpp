#include "scripts/enemies/brute/registry.h"

#include "scripts/enemies/brute/enemies_fxburst.h"
#include "scripts/enemies/brute/enemies_fxcopy.h"

namespace scripts::brute
{
namespace
{
constexpr Row kRows[] = {
    {kAnyPosition, Enemies_FXCopy::kInitKey, Enemies_FXCopy::bhv_Init},
    {kAnyPosition, Enemies_FXCopy::kStartKey, Enemies_FXCopy::bhv_Start},
    {kAnyPosition, Enemies_FXCopy::kUpdateKey, Enemies_FXCopy::bhv_Update},
    {kAnyPosition, Enemies_FXBurst::kEmitKey, Enemies_FXBurst::bhv_Emit},
};
} // namespace

Table Registry()
{
    return kRows;
}

} // namespace scripts::brute
