// stand-in: the sound glue's history of sound starts and its request queue are not built yet: after a
// rewind nothing is stopped or flushed.
#pragma once

// Stops every sound that started after the current game time.
void SNDG_StopSoundsAfterNow();
// Carries out the pending sound requests at once.
void SNDG_FlushSoundRequests();
