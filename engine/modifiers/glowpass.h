// The glow pass: after the world's objects, the trails registered this frame are drawn into the glow mask
// (the frame's alpha) and the objects handed over by the display pass are drawn; the composite then lays a
// brightened, filtered copy of the frame over it where the mask was written.
#pragma once

#include <cstdint>

struct MDF_TrailData;
struct OBJ_GameObject;

inline constexpr int MDF_GLOW_LIST_SIZE = 32;

// Set when the mask was cleared for this frame (or by a shade-mode effect) so that the composite runs.
extern unsigned char MDF_GlowPass_CompositePending;

// Registers a trail for this frame; past 32 the earliest slots are overwritten.
void MDF_GlowPass_AddTrail(MDF_TrailData* trail);
// A destroyed trail leaves this frame's list.
void MDF_GlowPass_ForgetTrail(const MDF_TrailData* trail);
// Appends an object to draw in the glow pass; past 32 the object is not drawn this frame (logged once).
void MDF_GlowPass_AddObject(OBJ_GameObject* object);
int MDF_GlowPass_ObjectCount();
// Whether the latest glow pass drew the object (the object dump shows it).
bool MDF_GlowPass_Drew(const OBJ_GameObject* object);
int MDF_GlowPass_TrailCount();
// The glow frame number, counted once per glow pass.
std::uint32_t MDF_GlowPass_Frame();
// The device can blend by the destination alpha and the user lets effects run.
bool MDF_GlowPass_Available();
// Draws the frame's trails and glow objects and empties both lists; the number of trails drawn.
int MDF_GlowPass_Render();
void MDF_GlowPass_Composite();
