#include "scripts/enemies/coordination/surface.h"

#include "scripts/enemies/coordination/enemies.h"

namespace scripts::coordination
{
namespace
{
constexpr SurfaceRow kRows[] = {
    {"Enemies::fn_SetHolder",
     [](ObjRef actor, int k) { Enemies::fn_SetHolder(actor, static_cast<std::uint32_t>(HostileInt(k))); }},
};
} // namespace

Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::coordination
