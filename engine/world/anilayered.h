// The two-slot layered action controller: up to two further actions of the kit played over the current
// action, each on the bones its tracks animate, fading in, holding and fading out by weight.
#pragma once

#include "engine/world/aniplayer.h"

#include <cstdint>

struct OBJ_GameObject;
struct ANI_AnimData;

// Slot states.
inline constexpr std::uint8_t ANI_SLOT_SILENT = 0;
inline constexpr std::uint8_t ANI_SLOT_FADING_IN = 1;
inline constexpr std::uint8_t ANI_SLOT_FADING_OUT = 2;
inline constexpr std::uint8_t ANI_SLOT_IN = 3;
inline constexpr std::uint8_t ANI_SLOT_STOPPING = 4;
inline constexpr std::uint8_t ANI_SLOT_APPROACH = 0x80;

struct ANI_LayerSlot
{
    ANI_Player player; // its flag byte's 0x80: finished, the slot is idle
    float weight;
    std::uint64_t mask; // bones below 64 that the slot's tracks animate
    std::uint8_t fadeIn;
    std::uint8_t fadeOut;
    std::uint8_t repeat;
    float stopOffset;
    float stopLength; // while stopping: the stop length, seconds at speed 60
    std::uint16_t action;
    std::uint8_t item;
    std::uint8_t approach;
    std::uint16_t word;
};

struct ANI_LayeredController
{
    ANI_LayerSlot slots[2];
    std::uint8_t current;
    std::uint8_t exclusive;
    std::uint64_t mask; // recomputed by the mask queries
    std::uint8_t states[2];
};

// Both slots idle, each with a one-layer array.
void ANI_CreateLayeredController(ANI_LayeredController* controller);
// The two slots' layer arrays, without their lists (the kit's actions own them).
void ANI_FreeSlotLayers(ANI_LayeredController* controller);
void ANI_SetCurrentSlot(ANI_LayeredController* controller, int slot);
int ANI_GetCurrentSlot(const ANI_LayeredController* controller);
void ACT_SetLayerAction(ANI_LayeredController* controller, OBJ_GameObject* object, int id, int force);
// The length counts seconds at speed 60: the fade-out lasts length x speed / 60 seconds. It is kept as a
// float so that a script's frame count (length = frames / 60) survives; negative or NaN stops at once.
void ANI_StopLayerSlot(ANI_LayeredController* controller, OBJ_GameObject* object, float length);
void ANI_UpdateLayerFades(ANI_LayeredController* controller, float dt);
void ANI_RunLayerSlots(ANI_LayeredController* controller, OBJ_GameObject* object, ANI_AnimData* animation, float dt);
void ANI_ComputeSlotBoneMask(ANI_LayeredController* controller);
bool ANI_LayerSlotFading(const ANI_LayeredController* controller);
std::uint64_t ANI_LayerFadingMask(ANI_LayeredController* controller);
// Null when no bone is owned.
const std::uint64_t* ANI_LayerOwnedMask(ANI_LayeredController* controller);
