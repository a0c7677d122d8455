/*
 * Hands the display layer a table of small functions through which its particles ask about
 * settings, game state, sounds and forces, so that layer need not reach into the engine core
 * itself.
 */
#include "engine/world/particleservices.h"

#include "engine/ai/aiglobals.h"
#include "engine/display/partgensim.h"
#include "engine/world/engglobals.h"
#include "engine/world/forcefield.h"
#include "engine/world/objsoundslots.h"
#include "engine/world/recorder.h"
#include "engine/world/worldinfo.h"

namespace
{
int BloodOff()
{
    // The settings store a non-zero switch when blood is disabled.
    return ENG_IsBloodOn();
}

int FloorSoundsAllowed()
{
    return ENG_SoundPausedByFocus == 0;
}

void PlaySound(OBJ_GameObject* object, std::int32_t event, const MATH_Vector* position)
{
    // Without a slot table the sound is dropped, as it is when the object already plays one.
    if (ObjectSoundSlots* slots = SNDG_GetObjectSoundSlots())
    {
        SNDG_PlayObjectSoundAt(slots, static_cast<std::uint32_t>(event), object, position);
    }
}

int ComputeForce(OBJ_GameObject* object, ForceReceiver* source, MATH_Vector* out)
{
    ForceFieldManager* manager = ENG_GetForceFieldManager();
    return manager ? manager->ComputeForce(object, source, out) : 0;
}

int PlayingBack()
{
    return VCR_IsPlayingBack(ENG_Recorder);
}

int LogicRunning()
{
    return GamePaused == 0;
}

OBJ_GameObject* GlobalLightObject()
{
    return AI_Glob_GetObject(0);
}
} // namespace

void ENG_InstallParticleServices()
{
    // The list is positional, and four entries share one signature, so swapping them would still
    // compile.
    DISP_SetParticleServices(
        {BloodOff, FloorSoundsAllowed, PlaySound, ComputeForce, PlayingBack, LogicRunning, GlobalLightObject});
}
