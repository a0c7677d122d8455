// The sounds of the object the player is in contact with: its start, loop and stop sound events, read from
// its block (0 for an object without one long enough).
#include "scripts/kit/description.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"

namespace scripts::Talvan
{
namespace
{
constexpr CrossRow kReads[] = {
    {"ContactStopSound", "MovableObject", 204, type::Int, "Talvan::fn_GetContactStopSound"},
    {"ContactStartSound", "MovableObject", 224, type::Int, "Talvan::fn_GetContactStartSound"},
    {"ContactLoopSound", "MovableObject", 364, type::Int, "Talvan::fn_GetContactLoopSound"},
};
} // namespace

void fn_GetContactStartSound(ObjRef object, std::uint32_t* out)
{
    *out = Get(InstanceOf(object), CrossOf<std::uint32_t>(kReads, "ContactStartSound"));
}

void fn_GetContactLoopSound(ObjRef object, std::uint32_t* out)
{
    *out = Get(InstanceOf(object), CrossOf<std::uint32_t>(kReads, "ContactLoopSound"));
}

void fn_GetContactStopSound(ObjRef object, std::uint32_t* out)
{
    *out = Get(InstanceOf(object), CrossOf<std::uint32_t>(kReads, "ContactStopSound"));
}

} // namespace scripts::Talvan
