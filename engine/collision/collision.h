// stand-in: the waypoint networks are not built yet; the loader callback gives an empty list, activation and
// reset do nothing. The dynamics services live in dynamics.h.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/collision/dynamics.h"
#include "engine/collision/intersect.h"
#include "engine/collision/reports.h"
#include "engine/collision/volume.h"

#include <cstdint>

struct OBJ_GameObject;
struct DYN_DynamicsData;
struct DYN_ConstraintRecord;
struct WOR_World;

struct WAY_NetworkList;

// Waypoint networks: the loader callback gives an empty list; activation and reset do nothing.
void* WAY_LoadNetworkList(std::uint32_t position);
void WAY_ActivateNetworks(WAY_NetworkList* list, WOR_World* world);
void WAY_ResetNetwork(WAY_NetworkList* list);
void WAY_FreeNetworkList(WAY_NetworkList* list);
