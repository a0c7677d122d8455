// The game objects that exist. Script data can hold any word where an object belongs (a local variable
// read before it is written, a value stored over another type), so a word is followed as an object only
// when it names one of these.
#pragma once

#include <atomic>
#include <cstdint>

struct OBJ_GameObject;

void OBJ_NoteLive(const OBJ_GameObject* object);
void OBJ_NoteGone(const OBJ_GameObject* object);
bool OBJ_IsLive(const OBJ_GameObject* object);

// Counts the objects that went: an object found live stays live while the count is the one read before
// it was found, so a caller that asks about the same word again may keep the answer until then.
extern std::atomic<std::uint32_t> OBJ_GoneCount;
