// The title screen's model: the title scene with its opening fade, the main page kept up, the pages'
// commands (new game, chapter, load, options, two map changes) and the reset of the game state when the
// main-menu world starts after a game.
#pragma once

#include "scripts/camera/mainmenu_model.h"
#include "scripts/kit/objref.h"

struct AI_Function;
struct AI_Instance;

namespace scripts::MainMenu
{

enum class Function
{
    FadeIn,
    Idle,
    Messages,
    ShowSaveList,
    LoadGame,
    Count,
};
AI_Function* FunctionOf(Function f);

// Tables A and B from the model's data.
void FillLevelTable(AI_Instance* self);
void FillChapterTable(AI_Instance* self);

} // namespace scripts::MainMenu
