// stand-in: the collision reports, the dynamics and the waypoint networks are not built yet. Here are the
// services that object parts, removal and the world call, with what their callers rely on: collision
// reports and their removal, and the dynamics flag change with its sub-records.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/collision/intersect.h"

#include <cstdint>

struct OBJ_GameObject;
struct DYN_DynamicsData;
struct WOR_World;

struct COL_Report
{
    OBJ_GameObject* first;
    OBJ_GameObject* second;
    MATH_Vector point;
    MATH_Vector normal;
    std::uint32_t flags;
};

// Removes every report of the world that names the object; the last report takes each one's place.
void COL_RemoveObjectReports(const OBJ_GameObject* object, WOR_World* world);
// Clears bit 0x1 when any of 0xE is set (sets it otherwise) and creates or frees the sub-records of the
// flag bits that change.
void DYN_ChangeFlags(DYN_DynamicsData* record, std::uint32_t newFlags, std::uint32_t oldFlags);

struct WAY_NetworkList;

// Waypoint networks: the loader callback gives an empty list; activation and reset do nothing.
void* WAY_LoadNetworkList(std::uint32_t position);
void WAY_ActivateNetworks(WAY_NetworkList* list, WOR_World* world);
void WAY_ResetNetwork(WAY_NetworkList* list);
void WAY_FreeNetworkList(WAY_NetworkList* list);
