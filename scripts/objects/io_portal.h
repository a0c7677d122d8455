// The portal: its registered functions and procedures. Every procedure takes the portal first.
#pragma once

#include "scripts/kit/objref.h"
#include "scripts/objects/io_portal_model.h"

#include <cstdint>

namespace scripts::IO_Portal
{

int bhv_Init();
int bhv_Start();
// 110, or Event 206, by its number: 2 switches the sectors, 3 grants the upgrade, any other switches the
// sectors and runs the sequence; Event 107 chooses the slot.
int bhv_Messages();
// Starts the sequence object and waits until it has run, carries the main actor to the destination, then
// the next frame grants the upgrade, moves the actor into the slot's world and sends the follow-up on.
int bhv_Sequence();
int bhv_Remove();

// Event 278 with the IO id to the manager, 0.1 s later (nothing for id -1).
void fn_Announce(ObjRef portal);
void fn_SwitchSectors(ObjRef portal);
// A slot of 0 to 8 is chosen; its target is told when the slot's bit of the interface's flag set A is set.
void fn_SelectSlot(ObjRef portal, std::int32_t slot);
// The slot's upgrade once (flag set B keeps it), with its event message; the refill at every use.
void fn_GrantUpgrade(ObjRef portal);
// 110 to the object; nothing for none.
void fn_SendOn(ObjRef portal, ObjRef object);
void fn_MoveActorToDestination(ObjRef portal);
// The game stage of the two worlds that open a part of the game, for variant 0 in slot 0.
void fn_AdvanceGameStage(ObjRef portal);
// Track 2 stops and the sequence's progress starts again.
void fn_Stop(ObjRef portal);

} // namespace scripts::IO_Portal
