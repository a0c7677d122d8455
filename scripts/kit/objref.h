// Object references as the scripts store them: a 32-bit word that is 0, 1 or 2 (the objects of global
// slots 0 and 1, resolved at each use), the universe's instance, or an object's address.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct AI_Instance;
struct OBJ_GameObject;

namespace scripts
{

using ObjRef = std::uint32_t;

inline constexpr ObjRef kNoObject = 0;
inline constexpr ObjRef kMainActor = 1;
inline constexpr ObjRef kSecondSlot = 2;
// The resolver's answer for a listed key that is not loaded.
inline constexpr ObjRef kNotLoaded = 0xFFFFFFFFu;

// The game object a reference designates; null for 0, an empty slot, 0xFFFFFFFF and the universe's
// instance (which is no game object). Any word can lie where a reference is kept (another type's value, a
// freed object's address, a raw offset of another model's block), so it designates an object only when
// one exists at that address.
OBJ_GameObject* ObjectOf(ObjRef reference);
// The position of the object a reference designates; (0, 0, 0) for none.
MATH_Vector PositionOf(ObjRef reference);
// The word that designates the object (0 for null).
ObjRef RefOf(const OBJ_GameObject* object);
// The AI instance of the object a reference designates (the universe's own for the universe's word); null
// where there is no object or no AI.
AI_Instance* InstanceOf(ObjRef reference);
// Whether a stored entry designates the actor: a non-zero entry that is the same word, or the same object
// once both are resolved.
bool Designates(ObjRef entry, ObjRef actor);
// The game-state object's block: the instance its resolved key designates, the universe's when that is
// nothing.
AI_Instance* GameStateOf(ObjRef resolved);
// The game-state object's key.
inline constexpr std::uint32_t kGameStateKey = 0xCC00008E;

struct ModelDescription;
// The instance of the object the reference designates when it runs the described model: a block reached
// through another model's handles. Null otherwise, with one diagnostic when the object runs another model.
AI_Instance* InstanceOf(ObjRef reference, const ModelDescription& model);
// Whether the instance runs the described model (its variables are the model's loaded variables file):
// another model's block has other things at the same offsets.
bool IsOfModel(const AI_Instance* instance, const ModelDescription& model);
// Whether the instance runs the model the archive holds under the key (resolved once per generation): the
// check of a model whose description is not written yet.
bool IsOfModelKey(const AI_Instance* instance, std::uint32_t modelKey);

} // namespace scripts
