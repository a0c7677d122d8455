// Small helpers that the text and particle types share: their two graphic-type callbacks, the object's
// force source and absolute frame time, and the one saturating float-to-integer truncation that every
// script-given fraction goes through.
#pragma once

#include <cstdint>

class ForceReceiver;
struct DISP_GraphicObject;
struct OBJ_GameObject;
struct OBJ_Visual;

// The force-source record of the object's extended data; null without extended data.
ForceReceiver* OBJ_GetForceSource(const OBJ_GameObject* object);
// |time factor (the father's when attached) x the engine's frame time|.
float DISP_ObjFrameTimeAbs(const OBJ_GameObject* object);
// Types 10 and 11: out = placeholder shape 13 in placeholder display mode, else null; always 1.
std::int32_t DISP_SharedPrepare(OBJ_Visual* visual, DISP_GraphicObject** out);
// Marks the visual's material's textures; the object itself is not examined.
void DISP_SharedCollectTextures(DISP_GraphicObject* object, std::uint8_t* map, DISP_GraphicObject* material);
