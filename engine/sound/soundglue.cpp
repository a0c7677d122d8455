// stand-in: see soundglue.h.
#include "engine/sound/soundglue.h"

void SNDG_Init(HINSTANCE instance, HWND window) {}

void SNDG_StopAllChannels() {}

void SNDG_PauseAll() {}

void SNDG_ResumeAll() {}

void SynchroSound() {}

void SNDG_MusicStep(float frameTime) {}

void SNDG_VoiceMessageStep() {}

void SNDG_MasterFadeStep() {}

void SNDG_TrimEventHistory() {}

long SND_fn_lPollBankSetLoadSnd()
{
    return 0;
}

void SNDG_CloseEngineSound() {}
