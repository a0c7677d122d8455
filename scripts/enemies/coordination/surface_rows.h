// The callers that the coordination folder's surface rows share: each passes the actor and the k-th hostile
// value of every other argument.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/surface.h"

#include <cstdint>

namespace scripts::coordination::surface_rows
{

// An object argument: the actor itself or the main actor.
inline ObjRef Other(ObjRef actor, int k)
{
    return k % 2 ? actor : kMainActor;
}
inline MATH_Vector HostileVector(int k)
{
    return {HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2)};
}
template <void (*F)(ObjRef)> void Plain(ObjRef actor, int)
{
    F(actor);
}
template <void (*F)(ObjRef, std::int32_t*)> void Ask(ObjRef actor, int)
{
    std::int32_t out = 0;
    F(actor, &out);
}
template <class Out, void (*F)(ObjRef, Out*)> void AskOf(ObjRef actor, int)
{
    Out out{};
    F(actor, &out);
}
template <void (*F)(ObjRef, ObjRef)> void WithObject(ObjRef actor, int k)
{
    F(actor, Other(actor, k));
}
template <void (*F)(ObjRef, std::int32_t)> void AtIndex(ObjRef actor, int k)
{
    F(actor, HostileInt(k));
}
template <class Out, void (*F)(ObjRef, Out*, std::int32_t)> void AskIndex(ObjRef actor, int k)
{
    Out out{};
    F(actor, &out, HostileInt(k));
}

} // namespace scripts::coordination::surface_rows
