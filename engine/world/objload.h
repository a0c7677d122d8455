// The ".gao" object block and its loader callback. A block is checked whole first (the same reading rules
// over its bytes without an object); only a whole block creates its object and queues the requests of
// the items it names, so a refused block leaves nothing behind and no request into freed memory.
#pragma once

#include "engine/loading/readers.h"

#include <cstdint>

struct OBJ_GameObject;
struct OBJ_Visual;

// Loader callback: the object of the block at the position, or null (nothing created) when the block is
// refused: a wrong magic, a count larger than the bytes left, a block shorter than its parts.
void* OBJ_LoadGameObject(std::uint32_t position);
// The object that OBJ_LoadGameObject made last.
OBJ_GameObject* OBJ_LastLoadedObject();

// Reads a visual block at the cursor into the visual (null: only checks it) for a block of the version;
// false when a count does not fit the bytes left.
bool OBJ_ReadVisualBlock(LOA_Cursor* cursor, OBJ_Visual* visual, std::uint32_t key, std::uint32_t version);
// Reads a name length and passes over the name; false when the name is longer than the bytes left.
bool OBJ_SkipBlockName(LOA_Cursor* cursor);
