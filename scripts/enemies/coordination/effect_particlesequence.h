// The particle sequence: a start (110, or 2 with 206) puts the sequence on track 4, which starts each
// generator once its delay after the start has passed (the object's own generator at once when none is
// set); the first to start brings the camera shake and the rumble. A stop (111, or 2 with 207) stops
// them. Whether it runs is saved in the instance record of mi_RecordKey; a running sequence starts again
// from its beginning after a reload.
#pragma once

#include "scripts/enemies/coordination/effect_particlesequence_model.h"
#include "scripts/kit/objref.h"

namespace scripts::Effect_ParticleSequence
{

int bhv_Messages();
int bhv_Init();
int bhv_Frame();
int bhv_SaveState();
int bhv_Rewind();

void MemSave(ObjRef effect);
void MemLoad(ObjRef effect);
void fn_Generator_Start(ObjRef effect, ObjRef generator);
void fn_Generator_Stop(ObjRef effect, ObjRef generator);

} // namespace scripts::Effect_ParticleSequence
