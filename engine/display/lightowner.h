// The per-frame light record of an animated object: the lights that light its skeleton's parts, faded in
// and out over frames so that a part walking between lights does not snap, and the ground light under it.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct DISP_LightList;
struct LOA_Handle;
struct OBJ_GameObject;

inline constexpr int DISP_OWNER_LIGHTS = 3;
// Record flags.
inline constexpr std::uint8_t DISP_OWNER_INITIALISED = 0x1;
inline constexpr std::uint8_t DISP_OWNER_FADING = 0x2;
inline constexpr std::uint8_t DISP_OWNER_ONCE = 0x4;
// Fade states.
inline constexpr std::uint8_t DISP_FADE_IN = 0;
inline constexpr std::uint8_t DISP_FADE_OUT = 1;
inline constexpr std::uint8_t DISP_FADE_FULL = 2;
// The animation's light flags: bit 0 the record is in use.
inline constexpr std::uint8_t DISP_OWNER_RECORD_IN_USE = 0x1;

struct DISP_OwnerLightRecord
{
    LOA_Handle* lights[DISP_OWNER_LIGHTS];
    float fade[DISP_OWNER_LIGHTS];
    std::uint8_t fadeState[DISP_OWNER_LIGHTS];
    std::uint16_t count;
    std::uint8_t flags;
    std::uint32_t ambient;
    // Where a record refreshed only once was taken.
    MATH_Vector position;
};

// The record of an animated object whose animation uses one, else null.
DISP_OwnerLightRecord* DISP_Light_OwnerRecordOf(const OBJ_GameObject* owner);
// The light object a record's handle names, null when it names none.
OBJ_GameObject* DISP_Light_OwnerLight(const DISP_OwnerLightRecord* record, int i);
// Brings the animated owner's record up to this display frame, making it (in use) when the owner has none:
// refreshed from light list A at most once a frame, the ambient from the ground under the owner. An owner
// that shares another's channel list takes that object's record when it was brought up to this frame
// already (the same channels are lit the same); *from, when given, gets that object, else null.
void DISP_Light_UpdateOwner(OBJ_GameObject* owner, OBJ_GameObject** from);
// Makes the animated owner's record (in use) one taken once at the owner's position: it keeps the lights
// it holds (or takes at its first refresh) until the owner moves more than 10 units from there.
void DISP_Light_Snapshot(OBJ_GameObject* owner);
// Gathers and picks up to three lights; those already held fade, new ones enter.
void DISP_Light_RefreshOwner(const DISP_LightList* list, OBJ_GameObject* owner, DISP_OwnerLightRecord* record,
                             std::uint32_t mask, const MATH_Vector* point, float radius);
// Moves each held light 0.05 towards full or out; lights that faded out leave the record.
void DISP_Light_Fade(DISP_OwnerLightRecord* record);
// The fill light from above on the camera's side of the owner, in the owner's space.
void DISP_Light_FillDirection(const OBJ_GameObject* owner, const MATH_Matrix* inverse, MATH_Vector* out);
void DISP_Light_FreeOwnerRecord(DISP_OwnerLightRecord* record);
// The ambient colour at an object from what lies under it: the ambient of its per-frame light record when
// it has one, else the ground light through the shared ground record. *under gets the object it stands on
// (through its fathers), *applies that object when it holds a light or a per-frame light record; either
// output may be null and either answer may be none.
std::uint32_t DISP_ComputeAmbient(const OBJ_GameObject* object, const DISP_OwnerLightRecord* record,
                                  OBJ_GameObject** applies, OBJ_GameObject** under);
