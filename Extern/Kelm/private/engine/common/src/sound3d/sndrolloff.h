// Roll-off distances as the game and the project give them: four floats in the order of SndRollOff,
// -1.0 where a distance is not set.
#pragma once

extern "C"
{
// Checked, converted and made the default of the library and of its renderer; a failing check is
// reported and changes nothing.
void SND_fn_vSetDefaultSoundRollOff(const float* rollOff);
}

// The first rule the distances break, or null.
const char* SND_CheckRollOff(const float* rollOff);
