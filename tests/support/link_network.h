// Object-link networks for the tests and benchmarks: nodes at positions and link tables in engine memory,
// as the loader builds them (removing a node frees its table).
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>
#include <vector>

struct LST_Pair;
struct OBJ_GameObject;

struct NetLink
{
    OBJ_GameObject* target;
    float distance = 0.0f;
    std::uint16_t current = 0;
    std::uint16_t initial = 0;
    std::uint8_t currentFlags = 0;
    std::uint8_t initialFlags = 0;
};

struct NetEntry
{
    LST_Pair* network;
    std::vector<NetLink> links;
};

// An object with extended data at the position.
OBJ_GameObject* NetNode(float x, float y, float z);
// The owner's link table; an entry without links still gets a link array.
void NetSetLinks(OBJ_GameObject* owner, const std::vector<NetEntry>& entries);
// A network record in engine memory (so that scripts can hold it in a 32-bit word), freed by the caller
// with MEM_Free.
LST_Pair* NetNewNetwork(OBJ_GameObject* root);
// The path search in its literal form: the first smallest cost in open-array order, the last open entry
// moved into a taken one's place, membership found by scanning both arrays; no link flags, no cost bound.
// The path's nodes, goal first; empty when the open list runs out.
std::vector<OBJ_GameObject*> NetLiteralPath(const LST_Pair* network, OBJ_GameObject* start, const OBJ_GameObject* goal);
