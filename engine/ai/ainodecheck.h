// The check every node array passes before it is linked and run: a function file's nodes and an event
// track's AI call alike. Ids, jumps, bodies, call arguments and string constants steer the interpreter,
// so an array that fails is refused whole.
#pragma once

#include "engine/ai/aitypes.h"

#include <cstdint>

// Null when the array of count nodes (its last node the end node) is safe to link and run; else the
// reason. String constants must lie in the data block: an event-track AI call has none (null, 0), so it
// can hold no string constant.
const char* AI_CheckNodes(const AI_Node* nodes, std::uint32_t count, const std::uint8_t* data, std::uint32_t dataSize);
