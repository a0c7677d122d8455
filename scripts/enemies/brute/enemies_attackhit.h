// What the enemies' attack objects share: the hurt they send (word A's fields packed at their bits, the
// rank in word B) and the list of the objects one run has hit, capped.
#pragma once

#include "engine/base/mathtypes.h"
#include "scripts/kit/description.h"
#include "scripts/kit/objref.h"

#include <cstdint>

struct AI_Instance;
struct OBJ_GameObject;

namespace scripts::attack_hit
{

// The fields of hurt word A by their bits, and the rank (bits 21-22 of word B). Each value is added at its
// position, as the hurt's readers take them.
struct HurtFields
{
    std::int32_t kind = 0;      // bits 0-3
    std::int32_t source = 1;    // bits 4-7
    std::int32_t power = 0;     // bits 8-10
    std::int32_t direction = 5; // bits 11-13
    std::int32_t side = 2;      // bits 14-15
    std::int32_t category = 5;  // bits 16-18
    std::int32_t reach = 2;     // bits 19-20
    std::int32_t rank = 2;
};
std::int32_t WordA(const HurtFields& fields);
std::int32_t WordB(const HurtFields& fields);

// Sends the hurt from the attack object to the target (1 and 2 the global objects): at once with a delay of
// 0, else that many seconds later. Nothing for a target that is gone.
void Send(OBJ_GameObject* attack, ObjRef target, const HurtFields& fields, float strength, const MATH_Vector& direction,
          const MATH_Vector& position, float delay);

inline constexpr const char* kTooManyHit = "Ashwave : Too many objects hit during attack. Ignoring excedent ones";

// Whether an object the attack's zone touches may be hurt: it has any of the bits 0x43 in its zone 2
// user byte, and it does not stand where the attack does.
bool IsHurtable(OBJ_GameObject* object, const MATH_Vector& attackPosition);

enum class Admission
{
    Known,
    Added,
    Full,
};
// The object in the run's hit list: known when it is already there; otherwise appended, unless the list
// holds as many as it can (reported, and left out).
Admission Admit(AI_Instance* self, Array<std::uint32_t> list, Var<std::int32_t> count, ObjRef object);
void ClearList(AI_Instance* self, Array<std::uint32_t> list, Var<std::int32_t> count);

// The objects zone 3 of the attack touches (the collection's mode 2, include 1024), at most capacity.
std::int32_t CollectTouching(OBJ_GameObject* attack, std::uint32_t* out, std::int32_t capacity);

} // namespace scripts::attack_hit
