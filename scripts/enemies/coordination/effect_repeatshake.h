// The repeated shake: a start (110, or 2 with 206) puts the repeat on track 4, which plays one effect at
// once and then one after each random interval while the budget lasts (a budget of n gives n - 1 effects
// over the object's life); a stop (111, or 2 with 207) stops it. Whether it runs is saved in the
// instance record of mi_RecordKey and restarts it after a reload.
#pragma once

#include "scripts/enemies/coordination/effect_repeatshake_model.h"
#include "scripts/kit/objref.h"

namespace scripts::Effect_RepeatShake
{

int bhv_Messages();
int bhv_Init();
int bhv_SaveState();
int bhv_Frame();

void fn_Play(ObjRef effect);
void MemSave(ObjRef effect);
void MemLoad(ObjRef effect);

} // namespace scripts::Effect_RepeatShake
