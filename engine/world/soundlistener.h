// stand-in: the sound listener and the voice-message manager are not built yet: the listener only keeps
// the actor it follows; the manager holds no message.
#pragma once

struct OBJ_GameObject;

class SoundListener
{
public:
    void SetActor(OBJ_GameObject* actor, float innerRadius, float outerRadius);
    OBJ_GameObject* GetActor() const { return m_actor; }
    bool IsActor(const OBJ_GameObject* object) const { return object && object == m_actor; }

private:
    OBJ_GameObject* m_actor = nullptr;
};

class VoiceMessageManager
{
public:
    // Drops the messages of the object.
    void Remove(OBJ_GameObject* object);
};

// The engine's one listener and voice-message manager.
SoundListener& SNDG_GetListener();
VoiceMessageManager& SNDG_GetVoiceMessages();
