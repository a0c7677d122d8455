// The key resolver: archive keys of references become the loaded items' addresses (as 32-bit words)
// when nodes and variables are linked and when compiled code resolves its keys.
#pragma once

#include <cstdint>

struct AI_Instance;
struct OBJ_GameObject;

// An address, or the key or reference left as it is; 0xFFFFFFFF for a listed key that is not loaded. An
// object reference by the universe's key gives the universe's instance.
std::uint32_t AI_ResolveKey(std::uint32_t typeId, std::uint32_t key);
// Type ids 39 (function), 40 (object), 42 (model), 43 (item) and 47 (sound event).
bool AI_IsRefType(std::uint32_t typeId);
// A reference as linked nodes and variables hold it: they are read as addresses, so a key of types 39,
// 40, 42 and 43 that names nothing loaded (the resolver hands the key back, or 0xFFFFFFFF for a listed
// item not loaded) becomes 0; object references 1 and 2 stay, and sound events keep the resolver's answer.
std::uint32_t AI_ResolveLinkedRef(std::uint32_t typeId, std::uint32_t key);
// The kinds whose field linking leaves alone: 16, 17, 18, 24, 27, 28 and 29.
bool AI_IsKindOnlyNode(std::uint32_t kindId);
// The loaded item of the key; null when the key is unknown or not loaded.
void* AI_Res_GetByKey(std::uint32_t key);
// The object flag test: the flag set that the selector picks (0/10 identity flags, 1/11 state byte,
// 2/12 custom data's first word, 3/13 the extended data's flags, 4/14 custom data's current flags, 5/15
// second flags). Selectors 0-5 need a bit of required and none of excluded, 10-15 every bit of
// required and none of excluded; for 1-4 and 11-14 an empty set matches a required -1. False for a
// missing record or another selector.
bool AI_Obj_MatchFlags(const OBJ_GameObject* object, std::uint32_t required, std::uint32_t excluded, int selector);
// Object references 1 and 2 become the objects of global slots 0 and 1; other words are addresses.
OBJ_GameObject* AI_Ref_Resolve(std::uint32_t word);
// The AI instance a reference designates: the universe's instance word gives that instance, 1 and 2 the
// instances of the objects in global slots 0 and 1, an object's address its instance. Null for 0,
// 0xFFFFFFFF, an empty slot and an object without AI.
AI_Instance* AI_Ref_GetInstance(std::uint32_t word);
