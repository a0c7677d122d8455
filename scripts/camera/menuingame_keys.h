// The archive keys the in-game menu resolves: the functions it puts on its tracks and the objects it
// tells. One cache for the model, filled again on the first use after the world generation moved.
#pragma once

#include "scripts/kit/objref.h"

struct AI_Function;

namespace scripts::MenuInGame
{

enum class Function
{
    Update,
    UpdateDisabled,
    Messages,
    Closing,
    Opening,
    OpeningGameOver,
    WaitSaveDone,
    OpenSavePage,
    WaitSavePage,
    Count,
};

enum class Object
{
    Interface,
    WorkInProgressText,
    Global,
    Count,
};

AI_Function* FunctionOf(Function f);
OBJ_GameObject* ObjectFor(Object o);
// The resolved word of the object (0 when the archive has nothing under it).
ObjRef RefFor(Object o);

} // namespace scripts::MenuInGame
