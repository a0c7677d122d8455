// The damage column: while it runs, its visual stands at the column and stretches up to a target's height,
// and the main actor is hurt while zone 3 touches him, once an interval. Message 110 starts it; after 111
// it goes on until its own update is switched off from outside.
#pragma once

#include "scripts/enemies/brute/enemies_damagecolumn_model.h"
#include "scripts/kit/objref.h"

namespace scripts::Enemies_DamageColumn
{

inline constexpr std::int32_t kStartMessage = 110;
inline constexpr std::int32_t kStopMessage = 111;

int bhv_Messages();
int bhv_Init();
int bhv_Update();
int bhv_Refresh();

// The column's hurt to the target, with the block's strength, at once.
void fn_Attack_SendHit(ObjRef column, ObjRef target);

} // namespace scripts::Enemies_DamageColumn
