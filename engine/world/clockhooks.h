// Hands the engine clock (engine/base) what it reads of the display and the AI clock. Part of the
// engine's base initialisation.
#pragma once

void ENG_InstallClockHooks();
