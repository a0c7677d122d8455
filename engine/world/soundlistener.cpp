/*
 * Works out on request where the ears are, how fast they move and which way they face, reading the
 * matrices and momentum of objects it merely points to. The setters just store pointers and
 * values, so a getter reflects the objects as they are at the call. The objects are not owned:
 * ForgetObject has to run before one of them is destroyed, or a later getter reads freed memory.
 * One global instance is created, handed out and freed by the SNDG functions.
 */
#include "engine/world/soundlistener.h"

#include "engine/base/vec3.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"

#include <cmath>
#include <new>

namespace
{
SoundListener* g_listener = nullptr;

const MATH_Vector& TranslationOf(const OBJ_GameObject* object)
{
    // A view into the live matrix, not a copy; the object and its matrices must be non-null.
    return *reinterpret_cast<const MATH_Vector*>(object->matrices->m[3]);
}

// The object's speed (inverse mass times momentum), or false without dynamics.
bool SpeedOf(const OBJ_GameObject* object, MATH_Vector* out)
{
    const DYN_DynamicsData* dynamics =
        object && (object->identityFlags & OBJ_ID_DYNAMIC) && object->base ? object->base->dynamics : nullptr;
    if (!dynamics)
    {
        return false;
    }
    // Momentum is mass times velocity, so a momentum of 10 with inverse mass 0.5 gives 5. On a
    // false return out is untouched, which is why the callers zero it first.
    MATH_Vec3Scale(out, &dynamics->momentum, dynamics->inverseMass);
    return true;
}

MATH_Vector Row(const OBJ_GameObject* object, int row)
{
    const float* r = object->matrices->m[row];
    return {r[0], r[1], r[2]};
}
} // namespace

SoundListener::SoundListener(OBJ_GameObject* mainActor) : m_camera(mainActor), m_orientation(mainActor) {}

void SoundListener::SetCamera(OBJ_GameObject* camera)
{
    m_camera = camera;
    m_second = nullptr;
}

void SoundListener::SetCameraPair(OBJ_GameObject* camera, OBJ_GameObject* second, float factor)
{
    m_camera = camera;
    m_second = second;
    m_factor = factor;
}

void SoundListener::SetOrientationObject(OBJ_GameObject* object)
{
    m_orientation = object;
}

void SoundListener::SetActor(OBJ_GameObject* actor, float nearRadius, float farRadius)
{
    m_actor = actor;
    m_nearSquared = nearRadius * nearRadius;
    m_farSquared = farRadius * farRadius;
}

OBJ_GameObject* SoundListener::GetActor() const
{
    return m_actor;
}

bool SoundListener::IsActor(const OBJ_GameObject* object) const
{
    return object && object == m_actor;
}

void SoundListener::SetActorSwitch(std::int32_t value)
{
    m_actorSwitch = value;
}

void SoundListener::GetPosition(MATH_Vector* out) const
{
    *out = MATH_ZeroVector;
    if (m_camera && m_second)
    {
        MATH_Vec3Lerp(out, &TranslationOf(m_second), &TranslationOf(m_camera), m_factor);
    }
    else if (m_camera)
    {
        *out = TranslationOf(m_camera);
    }
    if (!m_actorSwitch || !m_actor)
    {
        return;
    }
    const MATH_Vector& centre = TranslationOf(m_actor);
    MATH_Vector d{out->x - centre.x, out->y - centre.y, out->z - centre.z};
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    float limit = 0.0f;
    if (squared < m_nearSquared)
    {
        limit = m_nearSquared;
    }
    else if (squared > m_farSquared)
    {
        limit = m_farSquared;
    }
    else
    {
        return;
    }
    // A listener on the actor itself has no direction to be pushed out along.
    if (squared > 0.0f)
    {
        // Moves the listener along its own direction to the ring's edge: with radii 2 and 10, a
        // distance of 1 is scaled by sqrt(4/1) = 2, and a distance of 20 by sqrt(100/400) = 0.5.
        const float scale = std::sqrt(limit / squared);
        d = {d.x * scale, d.y * scale, d.z * scale};
    }
    *out = {centre.x + d.x, centre.y + d.y, centre.z + d.z};
}

void SoundListener::GetVelocity(MATH_Vector* out) const
{
    *out = MATH_ZeroVector;
    if (!m_second)
    {
        SpeedOf(m_camera, out);
        return;
    }
    // The pair's velocity is the plain mean, whatever the factor; an object without dynamics
    // counts as zero, so speed 4 beside a still one gives 2.
    MATH_Vector a = MATH_ZeroVector;
    MATH_Vector b = MATH_ZeroVector;
    SpeedOf(m_camera, &a);
    SpeedOf(m_second, &b);
    *out = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

void SoundListener::GetUp(MATH_Vector* out) const
{
    if (!m_orientation)
    {
        *out = {0.0f, 1.0f, 0.0f};
        return;
    }
    // Up is row 1 of the orientation object's matrix, negated; GetFront negates row 0.
    const MATH_Vector r = Row(m_orientation, 1);
    *out = {-r.x, -r.y, -r.z};
}

void SoundListener::GetFront(MATH_Vector* out) const
{
    if (!m_orientation)
    {
        *out = {1.0f, 0.0f, 0.0f};
        return;
    }
    const MATH_Vector r = Row(m_orientation, 0);
    *out = {-r.x, -r.y, -r.z};
}

void SoundListener::ForgetObject(const OBJ_GameObject* object)
{
    if (m_camera == object)
    {
        m_camera = nullptr;
    }
    if (m_second == object)
    {
        m_second = nullptr;
    }
    if (m_orientation == object)
    {
        m_orientation = nullptr;
    }
    if (m_actor == object)
    {
        SetActor(nullptr, 0.0f, 0.0f);
    }
}

SoundListener* SNDG_GetListener()
{
    return g_listener;
}

SoundListener* SNDG_CreateListener(OBJ_GameObject* mainActor)
{
    // Pointers obtained earlier from SNDG_GetListener go stale here; a failed allocation leaves
    // the listener null.
    SNDG_FreeListener();
    g_listener = new (std::nothrow) SoundListener(mainActor);
    return g_listener;
}

void SNDG_FreeListener()
{
    delete g_listener;
    g_listener = nullptr;
}
