// Force fields: sources of force owned by modifiers (points with a radius, directions, boxes that act as
// zones, noise-driven strengths and angles), the global manager that keeps them in two registries, and the
// receivers that an object may carry to follow one source or collect the zones it stands in.
#pragma once

#include "engine/base/mathtypes.h"
#include "engine/base/memarray.h"

#include <cstdint>

struct OBJ_GameObject;
struct LOA_Cursor;

// The record of one source, reference counted; blocks come from the default engine allocator.
struct ForceSource
{
    std::uint32_t kind;
    OBJ_GameObject* owner;
    std::int32_t useCount;
    MATH_Matrix inverseOwner;
    MATH_Vector force;
    MATH_Vector localDirection;
    float halfWidth;
    float halfHeight;
    float minStrength;
    float maxStrength;
    // Bias, jitter and amplitude jitter of the strength's noise.
    float noise[3];
    float strengthFrequency;
    float angleAmplitude;
    float angleFrequency;
    std::uint32_t zone;
    // The radial flag; for a varying source, non-zero names a target and keeps the direction.
    std::uint32_t radial;
    float innerRadius;
    float outerRadius;
    float strength;
    // The game time of the last varying update, in seconds.
    float updatedAt;
    std::uint32_t fixedDirection;
    std::uint32_t followMotion;
    float followFactor;
    std::uint32_t firstMotion;
    MATH_Vector previousOwnerPosition;

    // A block with Init's values and one use.
    static ForceSource* Create();
    void Init();
    void AttachToObject(OBJ_GameObject* object);
    void UpdateVarying();
    // 1 when the object's centre is in the zone box and nothing lies between it and the base plane.
    int TestZone(OBJ_GameObject* object, float* distance);
    void AddUse() { ++useCount; }
    void Release();
    // Reads the file form; the bytes read, or -1 (nothing changed) when the block is short.
    std::int64_t Load(LOA_Cursor* cursor);
};

// An object's receiver. Destroy releases the sources it holds and frees it.
class ForceReceiver
{
public:
    virtual void Destroy();
    virtual int Kind() const { return 0; }
    virtual void Refresh() {}
    // Writes the force into out; non-zero when a source gives it.
    virtual int Compute(MATH_Vector* out);

protected:
    virtual ~ForceReceiver() = default;
};

// Follows the source of the followed object's first modifier (its slot is filled by a load request).
class ForceSingleSourceReceiver final : public ForceReceiver
{
public:
    void Destroy() override;
    int Kind() const override { return 1; }
    void Refresh() override;
    int Compute(MATH_Vector* out) override;
    OBJ_GameObject** FollowedSlot() { return &m_followed; }
    ForceSource* Source() const { return m_source; }

private:
    OBJ_GameObject* m_followed = nullptr;
    ForceSource* m_source = nullptr;
};

// Holds up to two zones the object stands in; the manager tests one zone per distinct game time.
class ForceZoneReceiver final : public ForceReceiver
{
public:
    void Destroy() override;
    int Kind() const override { return 2; }
    void Refresh() override;
    int Compute(MATH_Vector* out) override;
    // The slot of the source (a new one takes a use); -1 with both slots taken.
    int AddZone(ForceSource* source);
    void RemoveZone(ForceSource* source);
    ForceSource* Slot(int i) const { return m_slots[i]; }

    std::int32_t lastIndex = -1;
    float lastTime = -1.0f;

private:
    void ReleaseAll();

    ForceSource* m_slots[2] = {nullptr, nullptr};
};

class ForceFieldManager
{
public:
    static void Create();
    static void Destroy();

    void AddSource(ForceSource* source);
    void RemoveSource(ForceSource* source);
    int ComputeForce(OBJ_GameObject* object, ForceReceiver* receiver, MATH_Vector* out);
    int SumNearbySources(OBJ_GameObject* object, MATH_Vector* out);

    MEM_PtrArray zones;
    MEM_PtrArray points;

private:
    void TestNextZone(OBJ_GameObject* object, ForceZoneReceiver* receiver);
};

// Null outside the engine's life.
ForceFieldManager* ENG_GetForceFieldManager();
