// stand-in: the sound listener and the voice-message manager are not built yet: the listener only keeps
// the objects and the switch it is given; the manager keeps the ring of queued voice lines and plays none.
#pragma once

#include <cstdint>

struct OBJ_GameObject;

class SoundListener
{
public:
    void SetCamera(OBJ_GameObject* camera) { m_camera = camera; }
    void SetOrientationObject(OBJ_GameObject* object) { m_orientation = object; }
    void SetActor(OBJ_GameObject* actor, float innerRadius, float outerRadius);
    OBJ_GameObject* GetActor() const { return m_actor; }
    bool IsActor(const OBJ_GameObject* object) const { return object && object == m_actor; }
    void SetActorSwitch(std::int32_t value) { m_actorSwitch = value; }
    OBJ_GameObject* GetCamera() const { return m_camera; }
    OBJ_GameObject* GetOrientationObject() const { return m_orientation; }
    std::int32_t GetActorSwitch() const { return m_actorSwitch; }

private:
    OBJ_GameObject* m_camera = nullptr;
    OBJ_GameObject* m_orientation = nullptr;
    OBJ_GameObject* m_actor = nullptr;
    std::int32_t m_actorSwitch = 0;
};

inline constexpr int VMM_RING = 10;

struct VoiceLine
{
    std::uint32_t event;
    OBJ_GameObject* object;
    std::int32_t handle;    // -1 until played
    std::int64_t startTime; // game microseconds
    std::int32_t delay;     // microseconds after the previous line ends
    std::int32_t word;
};

class VoiceMessageManager
{
public:
    // Drops the messages of the object.
    void Remove(OBJ_GameObject* object);

    VoiceLine lines[VMM_RING] = {};
    int readPosition = -1;
    int playPosition = -1;
    int writePosition = -1; // one past the last queued line; -1 when the ring is empty
};

// The engine's one listener and voice-message manager.
SoundListener& SNDG_GetListener();
VoiceMessageManager& SNDG_GetVoiceMessages();
