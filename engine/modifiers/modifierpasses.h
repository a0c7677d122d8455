// stand-in: the modifier types are not built yet, so the display steps of the modifiers (activation,
// type 6, grid simulation and the two late steps) and the two-bone refresh do nothing. The per-object
// passes walk the modifier lists for real and call whatever operations a type record carries.
#pragma once

#include <cstdint>

struct OBJ_GameObject;
struct WOR_World;
struct WOR_ObjectTable;

// The pre-frame or post-frame operation of every modifier with flag 0x4000000 and not 0x2000000, for
// every live object of the table.
void MDF_RunFlaggedPreFrame(WOR_ObjectTable* table);
void MDF_RunFlaggedPostFrame(WOR_ObjectTable* table);
// Applies the modifiers of the world's active objects whose second flags lack 0x200004.
void MDF_WorldApplyPass(WOR_World* world);
// The apply operation of every modifier not marked 0x2000000 whose flags meet the mask (every one for
// mask 0), with the object's graphic object.
void MDF_RunPass(OBJ_GameObject* object, std::uint32_t mask);
// The second apply operation of the modifiers with flag 0x1000000 (no type has one yet).
void MDF_RunSecondPass(OBJ_GameObject* object);
void MDF_ActivationStep();
void MDF_Type6DisplayStep();
void MDF_GridSimulationStep();
void MDF_DisplaySteps();
// The two-bone modifiers of the channels of an animated object take the new pose.
void MDF_RefreshTwoBoneModifiers(OBJ_GameObject* object);
