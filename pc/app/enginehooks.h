// Hands the engine the shell's operations it calls (engine/world/shellhooks.h). Start-up, before the
// engine's base initialisation.
#pragma once

void APP_InstallEngineHooks();
