// The enemy breakable: its registered functions and procedures.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_enemybreakable_model.h"

namespace scripts::IO_EnemyBreakable
{

// Hits (id 1) from the breakers' model while whole, its own 110 for the pieces, 7/1 saves.
int bhv_Messages();
int bhv_Hide();
int bhv_Init();
int bhv_Save();

void fn_CountHit(ObjRef object);
void fn_Break(ObjRef object);
void fn_SendBreakMessages(ObjRef object);
void fn_PiecesBroken(ObjRef object);
void fn_PiecesWhole(ObjRef object);
void fn_Mem_Save(ObjRef object);
// A saved break puts the pieces in their broken action and the obstacle out of the way again.
void fn_Mem_Load(ObjRef object);

} // namespace scripts::IO_EnemyBreakable
