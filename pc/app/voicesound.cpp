/*
 * Holds one process-wide handle, which is -1 until the first set call.
 */
#include "pc/app/voicesound.h"

std::int32_t APP_CurrentVoiceSound = -1;

void APP_SetCurrentVoiceSound(std::int32_t handle)
{
    APP_CurrentVoiceSound = handle;
}
