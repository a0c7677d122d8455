// The callers that the coordination folder's surface rows share: each passes the actor and the k-th hostile
// value of every other argument.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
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
// A request of a hostile id and fields.
inline AI_Message HostileRequest(ObjRef actor, int k)
{
    AI_Message request{};
    request.sender = Other(actor, k);
    request.id = HostileInt(k);
    request.i1 = HostileInt(k + 1);
    return request;
}
// A message of hostile fields: both objects, the first vector, both floats and both ints.
inline AI_Message HostileMessage(ObjRef actor, int k)
{
    AI_Message message = HostileRequest(actor, k);
    message.object = Other(actor, k + 1);
    message.vec1 = HostileVector(k);
    message.f1 = HostileFloat(k);
    message.f2 = HostileFloat(k + 1);
    message.i2 = HostileInt(k + 2);
    return message;
}
template <void (*F)(ObjRef, const AI_Message&)> void WithMessage(ObjRef actor, int k)
{
    F(actor, HostileMessage(actor, k));
}
// A behaviour argument: the one track 2 runs, or none.
inline AI_Function* HostileBehaviour(int k)
{
    return k % 2 ? AI_Flow_GetTrackFunction(2) : nullptr;
}
template <void (*F)(ObjRef, std::int32_t, std::int32_t)> void TwoInts(ObjRef actor, int k)
{
    F(actor, HostileInt(k), HostileInt(k + 1));
}
template <void (*F)(ObjRef, AI_Function*)> void WithBehaviour(ObjRef actor, int k)
{
    F(actor, HostileBehaviour(k));
}
// A message procedure: answer and request.
template <void (*F)(ObjRef, AI_Message*, AI_Message*)> void Converse(ObjRef actor, int k)
{
    AI_Message request = HostileRequest(actor, k);
    AI_Message answer{};
    F(actor, &answer, &request);
}
template <void (*F)(ObjRef, AI_Message*, const AI_Message&)> void Answer(ObjRef actor, int k)
{
    AI_Message answer{};
    F(actor, &answer, HostileRequest(actor, k));
}
template <void (*F)(ObjRef, AI_Message*)> void Reply(ObjRef actor, int)
{
    AI_Message answer{};
    F(actor, &answer);
}
// An asking procedure: receiver, category, question and parameter.
template <void (*F)(ObjRef, std::int32_t*, ObjRef, std::int32_t, std::int32_t, std::int32_t)>
void Question(ObjRef actor, int k)
{
    std::int32_t out = 0;
    F(actor, &out, Other(actor, k), HostileInt(k), HostileInt(k + 1), HostileInt(k + 2));
}

} // namespace scripts::coordination::surface_rows
