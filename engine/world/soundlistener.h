// The sound listener: where the ears are for the sound library. It follows a camera object, or a point
// between a camera and a second object, turned as an orientation object is, and may be held within a
// ring around a reference actor.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;

class SoundListener
{
public:
    explicit SoundListener(OBJ_GameObject* mainActor);
    virtual ~SoundListener() = default;

    virtual void SetCamera(OBJ_GameObject* camera);
    virtual void SetCameraPair(OBJ_GameObject* camera, OBJ_GameObject* second, float factor);
    virtual void SetOrientationObject(OBJ_GameObject* object);
    // The radii are kept squared.
    virtual void SetActor(OBJ_GameObject* actor, float nearRadius, float farRadius);
    virtual OBJ_GameObject* GetActor() const;
    virtual bool IsActor(const OBJ_GameObject* object) const;
    // The actor clamp applies only while the switch is set.
    virtual void SetActorSwitch(std::int32_t value);

    virtual void GetPosition(MATH_Vector* out) const;
    virtual void GetVelocity(MATH_Vector* out) const;
    virtual void GetUp(MATH_Vector* out) const;
    virtual void GetFront(MATH_Vector* out) const;

    // Clears every role the object plays (it is being removed).
    virtual void ForgetObject(const OBJ_GameObject* object);

private:
    OBJ_GameObject* m_camera;
    OBJ_GameObject* m_second = nullptr;
    float m_factor = 0.0f;
    OBJ_GameObject* m_orientation;
    OBJ_GameObject* m_actor = nullptr;
    float m_nearSquared = 0.0f;
    float m_farSquared = 0.0f;
    std::int32_t m_actorSwitch = 0;
};

// The engine's listener, made by the sound start; null while sound is off.
SoundListener* SNDG_GetListener();
SoundListener* SNDG_CreateListener(OBJ_GameObject* mainActor);
void SNDG_FreeListener();
