// The entry of a model's actor communication, the same in every enemy model: the request's category by its
// id's bit groups (interaction, then query, then state) to the model's handler, the answer reset first.
#pragma once

#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Message;

namespace scripts::common
{

inline constexpr std::uint32_t kCommInteractionBits = 0x00F00000;
inline constexpr std::uint32_t kCommQueryBits = 0x0F000000;
inline constexpr std::uint32_t kCommStateBits = 0xF0000000;
inline constexpr std::uint32_t kCommCanIDo = 0x01000000;
inline constexpr std::uint32_t kCommAreYou = 0x02000000;
inline constexpr std::uint32_t kCommPosition = 0x10000000;
inline constexpr std::uint32_t kCommAction = 0x20000000;
inline constexpr std::uint32_t kCommLife = 0x40000000;
inline constexpr std::uint32_t kCommMode = 0x80000000;

// A model's handlers and the text it reports for a request of no category.
struct ActorCommModel
{
    void (*interact)(ObjRef actor, AI_Message* out, AI_Message* request);
    void (*queries)(ObjRef actor, AI_Message* out, const AI_Message& request);
    void (*state)(ObjRef actor, AI_Message* out, const AI_Message& request);
    const char* unsupported;
};

// reported is the object named in the report of a request of no category.
void fn_ActorComm_Dispatch(const ActorCommModel& model, ObjRef actor, ObjRef reported, AI_Message* out,
                           AI_Message* request);

} // namespace scripts::common
