// Test aid: the modifier part of an object's dump line. "\tm\t" and the count of modifiers, then for each
// in list order its type id and flags word (hex), and what its type shows:
// - type 25: the world translations of root, middle and end (zeros while unbound);
// - type 27: the game time of the source's last varying update (s), its strength and its force vector;
// - type 15: its data flags (hex).
#pragma once

#include <cstddef>

struct OBJ_GameObject;

// Writes into out (at most size bytes, always terminated); the characters written. Nothing for an object
// without modifiers.
std::size_t MDF_DumpModifiers(const OBJ_GameObject* object, char* out, std::size_t size);
