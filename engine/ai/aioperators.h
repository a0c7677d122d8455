// The 75 operators of node kind 2: expressions, assignments, jumps, waits and parameter moves.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/world/liveobjects.h"
#include "platform/addr32.h"

extern const AI_NativeRow AI_OperatorRows[AI_kOperatorCount];

// Operator 2054: the object taken becomes the target object and its AI instance the target instance;
// the universe instance itself as the value makes the universe the target instance with no object. A
// value of another type is refused: one diagnostic, and the run ends with code 1 (AI_Fault).
AI_Word AI_Op_CallOnObject(AI_Node* node);
// The same for a reference given directly, as the run of a built form gives an object constant followed
// by operator 2054 (1 and 2 name the global objects; the none word names no object).
void AI_SetCallTargetWord(std::uint32_t reference);
// A word last found to name a live object, with the gone count read before it was found (zeros: none).
struct AI_LiveWord
{
    std::uint32_t word;
    std::uint32_t goneCount;
};
// The same, with the memo of one node: the word is looked up among the live objects again only when it
// differs or an object went since it was found.
void AI_SetCallTargetWord(std::uint32_t reference, AI_LiveWord* seen);
// The object that AI_SetCallTargetWord makes the target object (none for the universe instance), with its
// checks and diagnostic, leaving the target pair alone: for a native that takes the target at once.
OBJ_GameObject* AI_CallTargetObjectSlow(std::uint32_t reference, AI_LiveWord* seen);
// The same, inline for the word that the memo found live with no object gone since: the memo only ever
// holds the word of a live object, never 1 or 2 (which name the global objects), the none word or the
// universe instance's.
inline OBJ_GameObject* AI_CallTargetObject(std::uint32_t reference, AI_LiveWord* seen)
{
    if (reference == seen->word && reference > 2 && seen->goneCount == OBJ_GoneCount.load(std::memory_order_acquire))
    {
        return ADDR32_ToPtrAs<OBJ_GameObject>(reference);
    }
    return AI_CallTargetObjectSlow(reference, seen);
}
