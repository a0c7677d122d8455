// stand-in: see soundlistener.h.
#include "engine/world/soundlistener.h"

void SoundListener::SetActor(OBJ_GameObject* actor, float innerRadius, float outerRadius)
{
    m_actor = actor;
}

void VoiceMessageManager::Remove(OBJ_GameObject* object) {}

SoundListener& SNDG_GetListener()
{
    static SoundListener listener;
    return listener;
}

VoiceMessageManager& SNDG_GetVoiceMessages()
{
    static VoiceMessageManager manager;
    return manager;
}
