// The pickup: its registered functions and what the player calls.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_pickup_model.h"

#include <cstdint>

namespace scripts::IO_Pickup
{

int bhv_Start();
int bhv_Init();
int bhv_Reset();
// 111 destroys the pickup at once; 2/215 collects a collectible; 2/20 gives the reward; 2/206 and 2/207
// go on to the relay; 7/1 saves.
int bhv_Messages();
// Hovers about the rest position and pulses its scale between the two pulse values, visuals with it.
int bhv_Hover();
int bhv_AfterCollect();
int bhv_Remove();
int bhv_Blink();
// The 2.5-s collect animation: sparkles, the glow's flare and fade, the burst; then the target is told.
int bhv_Collect();
int bhv_Save();

// A reward pickup tells the interface menu the index of its receiver's key.
void fn_GiveReward(ObjRef pickup);
void fn_IsRewardPickup(ObjRef pickup, std::int32_t* out);
// A reward pickup switches its receiver on for the main actor.
void fn_ActivateReceiver(ObjRef pickup);
void fn_GetPickupMode(ObjRef pickup, float* out);
// A collectible's collected state (1) under its owner key; a generated pickup saves nothing.
void fn_Mem_Save(ObjRef pickup);
void fn_Mem_Load(ObjRef pickup);

} // namespace scripts::IO_Pickup
