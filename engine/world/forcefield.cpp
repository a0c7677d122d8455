/*
 * Pushes objects with forces from sources that hang on owner objects. A source's zone flag picks
 * its registry: points reach objects inside their outer radius, while zones act through an
 * object's receiver. ComputeForce ties this together: it takes the receiver's force first, which
 * for a zone receiver includes testing one more registered zone, then adds the point sources in
 * reach. UpdateVarying has to run before that for strength and force to follow the noise.
 * Registries hold plain pointers and receivers hold counted uses, so a source must leave its
 * registry before its last use goes.
 */
#include "engine/world/forcefield.h"

#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/vec3.h"
#include "engine/collision/raycast.h"
#include "engine/collision/volume.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/forcesourcemdf.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/noise.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
ForceFieldManager* g_manager = nullptr;

constexpr std::uint32_t kRegistryCapacity = 4;
constexpr float kRegistryThreshold = 0.1f;
// The largest float below 3.4e38: what a zone's distance starts at.
const float kFarDistance = std::bit_cast<float>(0x7F7FFFF8u);

MATH_Vector Position(const OBJ_GameObject* object)
{
    const float* t = object->matrices[0].m[3];
    return {t[0], t[1], t[2]};
}

void Append(MEM_PtrArray* array, void* p)
{
    if (array->end > array->lastSlot)
    {
        const std::uint32_t capacity = MEM_Array_Capacity(array);
        MEM_PtrArray_Resize(array, static_cast<std::uint32_t>(static_cast<float>(capacity) * 1.1f) + 1);
    }
    // Read after the resize, which may have moved the block.
    auto** entry = static_cast<void**>(array->end);
    *entry = p;
    array->end = entry + 1;
    ++array->usedCount;
}

// The zone flag must not change while a source is registered: RemoveSource would then search the
// other registry and leave the pointer behind.
MEM_PtrArray* RegistryOf(ForceFieldManager* manager, const ForceSource* source)
{
    return source->zone ? &manager->zones : &manager->points;
}

void Release(ForceSource*& source)
{
    if (source)
    {
        source->Release();
        source = nullptr;
    }
}
} // namespace

ForceFieldManager* ENG_GetForceFieldManager()
{
    return g_manager;
}

// ---- sources

ForceSource* ForceSource::Create()
{
    // The block arrives with undefined contents. Init clears the whole record, use count included,
    // so the first use is set after it.
    auto* source = static_cast<ForceSource*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(ForceSource)));
    source->Init();
    source->useCount = 1;
    return source;
}

// Leaves owner null, and without an owner UpdateVarying, TestZone and SumNearbySources all pass
// over the source.
void ForceSource::Init()
{
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    kind = 1;
    halfWidth = 10.0f;
    halfHeight = 10.0f;
    minStrength = 0.0f;
    maxStrength = 1.0f;
    strengthFrequency = 1.0f;
    angleFrequency = 1.0f;
}

void ForceSource::AttachToObject(OBJ_GameObject* object)
{
    owner = object;
    // Scale is taken out of a copy, so local coordinates stay in world lengths and halfWidth and
    // halfHeight mean the same on a scaled owner. The inverse is computed here and not in
    // TestZone, so it describes the owner's place at the time of this call.
    MATH_Matrix unscaled = object->matrices[0];
    if (unscaled.flags & MATH_MF_SCALE)
    {
        MATH_MatrixSetScale(&unscaled, &MATH_UnitScale);
    }
    MATH_MatrixInvert(&inverseOwner, &unscaled);
    localDirection = MATH_YAxis;
    // Makes the next motion step start from the owner's place then, not from an old or zero
    // position.
    firstMotion = 1;
}

void ForceSource::UpdateVarying()
{
    if (!owner)
    {
        return;
    }
    const float time = TIM_Clock.gameTimeSeconds;
    updatedAt = time;
    const float n = MATH_JitterWave(time * strengthFrequency, noise[0], noise[1], noise[2]);
    // Blends between the two limits: with 2 and 6, a noise value of 0.5 gives 4.
    strength = minStrength + n * (maxStrength - minStrength);
    // A radial source has no single direction. SumNearbySources builds one per object from
    // strength, so force is left as it is.
    if (radial)
    {
        return;
    }
    const float a = MATH_ValueNoise1(time * angleFrequency) * angleAmplitude;
    // The angle, in radians, turns the direction in the owner's XY plane; 0 gives its X axis.
    localDirection = {std::cos(a), std::sin(a), 0.0f};
    MATH_RotateVector(&force, &owner->matrices[0], &localDirection);
    // Normalising removes any scale the owner's matrix brought in, so the length of force is the
    // strength alone.
    MATH_Vec3Normalize(&force);
    MATH_Vec3ScaleInPlace(&force, strength);
}

// The zone is a column standing on the owner's XZ plane, bounded sideways but with no upper limit.
// The distance written is the height above that plane, also when the way down is blocked; outside
// the column it stays at kFarDistance.
int ForceSource::TestZone(OBJ_GameObject* object, float* distance)
{
    *distance = kFarDistance;
    if (!owner)
    {
        return 0;
    }
    MATH_Vector centre;
    COL_GetBoundingCentre(object, &centre);
    MATH_Vector local;
    MATH_TransformPoint(&local, &inverseOwner, &centre);
    if (!(local.y >= 0.0f && std::fabs(local.x) <= halfWidth && std::fabs(local.z) <= halfHeight))
    {
        return 0;
    }
    const float* axis = owner->matrices[0].m[1];
    float e = 0.0f;
    if (object->volume && COL_GetVolumeKind(object->volume) == COL_VOLUME_BOX)
    {
        // Picks the world axis closest to the zone's Y axis and takes half the box's size along
        // it, reading x, y and z as an array. For a Y axis of (0.1, 0.9, 0.2) that is y.
        int k = 0;
        for (int i = 1; i < 3; ++i)
        {
            if (std::fabs(axis[i]) > std::fabs(axis[k]))
            {
                k = i;
            }
        }
        const float* min = &object->volume->min.x;
        const float* max = &object->volume->max.x;
        e = (max[k] - min[k]) * 0.5f;
    }
    else if (object->volume)
    {
        e = object->volume->max.x;
    }
    const float h = e * 0.5f;
    MATH_Vector direction = {-axis[0], -axis[1], -axis[2]};
    MATH_Vec3Normalize(&direction);
    MATH_Vector start = centre;
    float length = local.y;
    // Starts the ray a little below the centre, but not beyond the base plane. A box 2 high gives
    // e = 1 and h = 0.5; at height 3 the ray starts 0.5 lower and runs 2.5, so it still ends on
    // the plane.
    if (local.y >= h)
    {
        MATH_Vec3AddScaled(&start, &centre, &direction, h);
        length = local.y - h;
    }
    // Stays 1 unless the cast reports something in the way; the object itself is passed so that it
    // does not block its own ray.
    int free = 1;
    COL_RayCastWorld(WOR_CurrentWorld, object, &start, &direction, length, 0, OBJ_ID_COLLISION_MAP, 0, &free, 0, 0, 0,
                     0, 0, object, 0.0f, 0.0f);
    *distance = std::fmin(*distance, local.y);
    return free ? 1 : 0;
}

void ForceSource::Release()
{
    if (--useCount <= 0)
    {
        MEM_Free(this);
    }
}

std::int64_t ForceSource::Load(LOA_Cursor* cursor)
{
    // Reads through a copy of the cursor into a copy of the record, so one overrun test at the end
    // is enough to leave both unchanged on failure. The copy also carries over fields the file
    // does not hold, such as owner and useCount.
    LOA_Cursor at = *cursor;
    const std::uint32_t version = LOA_ReadInt(&at, 0);
    ForceSource read = *this;
    read.minStrength = LOA_ReadFloat(&at, 0);
    read.maxStrength = LOA_ReadFloat(&at, 0);
    for (float& value : read.noise)
    {
        value = LOA_ReadFloat(&at, 0);
    }
    read.strengthFrequency = LOA_ReadFloat(&at, 0);
    read.halfWidth = LOA_ReadFloat(&at, 0);
    read.halfHeight = LOA_ReadFloat(&at, 0);
    read.angleAmplitude = LOA_ReadFloat(&at, 0);
    read.angleFrequency = LOA_ReadFloat(&at, 0);
    // Defaults for older blocks: version 0 holds 11 values, version 3 holds 18. fixedDirection is
    // not among these defaults and keeps its value from before the load when the version is below
    // 2.
    read.zone = read.radial = 0;
    read.innerRadius = read.outerRadius = 0.0f;
    read.followMotion = 0;
    read.followFactor = 0.0f;
    if (version >= 1)
    {
        read.zone = LOA_ReadInt(&at, 0);
        read.radial = LOA_ReadInt(&at, 0);
        read.innerRadius = LOA_ReadFloat(&at, 0);
        read.outerRadius = LOA_ReadFloat(&at, 0);
    }
    if (version >= 2)
    {
        read.fixedDirection = LOA_ReadInt(&at, 0);
    }
    if (version >= 3)
    {
        read.followMotion = LOA_ReadInt(&at, 0);
        read.followFactor = LOA_ReadFloat(&at, 0);
    }
    if (at.overrun)
    {
        return -1;
    }
    *this = read;
    const std::int64_t length = at.at - cursor->at;
    cursor->at = at.at;
    return length;
}

// ---- receivers

void ForceReceiver::Destroy()
{
    delete this;
}

int ForceReceiver::Compute(MATH_Vector* out)
{
    *out = MATH_ZeroVector;
    return 0;
}

// The use has to be given back here, since the destructor does not do it.
void ForceSingleSourceReceiver::Destroy()
{
    Release(m_source);
    delete this;
}

void ForceSingleSourceReceiver::Refresh()
{
    Release(m_source);
    const MDF_Modifier* first = m_followed && m_followed->extended ? m_followed->extended->modifiers : nullptr;
    // Only a modifier that owns a force source has one in its data.
    m_source = MDF_GetForceSource(first);
    if (m_source)
    {
        m_source->AddUse();
    }
}

// Hands on the followed source's force as it stands, with no falloff by distance.
int ForceSingleSourceReceiver::Compute(MATH_Vector* out)
{
    if (!m_source)
    {
        *out = MATH_ZeroVector;
        return 0;
    }
    *out = m_source->force;
    return 1;
}

void ForceZoneReceiver::ReleaseAll()
{
    Release(m_slots[0]);
    Release(m_slots[1]);
}

void ForceZoneReceiver::Destroy()
{
    ReleaseAll();
    delete this;
}

void ForceZoneReceiver::Refresh()
{
    ReleaseAll();
    // Starts the round again at the registry's first entry, since TestNextZone begins one past
    // lastIndex.
    lastIndex = -1;
}

// Averages the held zones instead of adding them: forces of 4 and 2 along one axis give 3.
int ForceZoneReceiver::Compute(MATH_Vector* out)
{
    *out = MATH_ZeroVector;
    int count = 0;
    for (ForceSource* source : m_slots)
    {
        if (source)
        {
            MATH_Vec3AddTo(out, &source->force);
            ++count;
        }
    }
    if (count == 0)
    {
        return 0;
    }
    MATH_Vec3ScaleInPlace(out, 1.0f / static_cast<float>(count));
    return 1;
}

int ForceZoneReceiver::AddZone(ForceSource* source)
{
    // Both slots are searched before one is filled, so a source never takes two slots or two uses.
    for (int i = 0; i < 2; ++i)
    {
        if (m_slots[i] == source)
        {
            return i;
        }
    }
    for (int i = 1; i >= 0; --i)
    {
        if (!m_slots[i])
        {
            m_slots[i] = source;
            source->AddUse();
            return i;
        }
    }
    return -1;
}

void ForceZoneReceiver::RemoveZone(ForceSource* source)
{
    for (ForceSource*& slot : m_slots)
    {
        if (slot == source)
        {
            Release(slot);
        }
    }
}

// ---- manager

void ForceFieldManager::Create()
{
    // Must be paired with Destroy, as an existing manager is not looked at. If the allocation
    // fails, ENG_GetForceFieldManager goes on returning null.
    g_manager = new (std::nothrow) ForceFieldManager;
    if (!g_manager)
    {
        return;
    }
    MEM_PtrArray_Init(&g_manager->zones, kRegistryCapacity, kRegistryThreshold);
    MEM_PtrArray_Init(&g_manager->points, kRegistryCapacity, kRegistryThreshold);
}

void ForceFieldManager::Destroy()
{
    if (!g_manager)
    {
        return;
    }
    MEM_PairArray_Free(&g_manager->zones);
    MEM_PairArray_Free(&g_manager->points);
    delete g_manager;
    g_manager = nullptr;
}

void ForceFieldManager::AddSource(ForceSource* source)
{
    MEM_PtrArray* registry = RegistryOf(this, source);
    // A source entered twice would have its force counted twice.
    if (!MEM_PtrArray_Find(registry, source))
    {
        Append(registry, source);
    }
}

void ForceFieldManager::RemoveSource(ForceSource* source)
{
    MEM_PtrArray_RemovePtr(RegistryOf(this, source), source);
}

// Tests one zone per call, because each test may cast a ray, and goes round the registry over
// successive calls. With 3 entries and lastIndex 1 it tries 2, then 0, then 1, stopping at the
// first slot in use. A held zone is therefore dropped when its turn comes, not at the moment the
// object leaves it.
void ForceFieldManager::TestNextZone(OBJ_GameObject* object, ForceZoneReceiver* receiver)
{
    auto** entries = static_cast<void**>(zones.start);
    const auto count = static_cast<std::int32_t>(static_cast<void**>(zones.end) - entries);
    for (std::int32_t step = 1; step <= count; ++step)
    {
        const std::int32_t index = (receiver->lastIndex + step) % count;
        if (index < 0 || ENG_IsFreeSlot(&entries[index]))
        {
            continue;
        }
        auto* source = static_cast<ForceSource*>(entries[index]);
        float distance;
        if (source->TestZone(object, &distance))
        {
            receiver->AddZone(source);
        }
        else
        {
            receiver->RemoveZone(source);
        }
        receiver->lastIndex = index;
        return;
    }
}

int ForceFieldManager::ComputeForce(OBJ_GameObject* object, ForceReceiver* receiver, MATH_Vector* out)
{
    *out = MATH_ZeroVector;
    int applied = 0;
    if (receiver && receiver->Kind() == 1)
    {
        applied = receiver->Compute(out);
    }
    else if (receiver && receiver->Kind() == 2)
    {
        auto* zone = static_cast<ForceZoneReceiver*>(receiver);
        const float time = TIM_Clock.gameTimeSeconds;
        // Further calls at the same game time reuse the zones already held, so asking twice in a
        // frame does not advance the round.
        if (time != zone->lastTime && zones.usedCount != 0)
        {
            TestNextZone(object, zone);
            zone->lastTime = time;
        }
        applied = zone->Compute(out);
    }
    // The nearby sources are added onto what the receiver wrote, so out must not be cleared in
    // between.
    return applied | SumNearbySources(object, out);
}

// Adds to out, which the caller must have set. The result is 1 once a source's radius holds the
// object, even if its share comes to zero.
int ForceFieldManager::SumNearbySources(OBJ_GameObject* object, MATH_Vector* out)
{
    int reached = 0;
    const MATH_Vector at = Position(object);
    for (auto** entry = static_cast<void**>(points.start); entry < static_cast<void**>(points.end); ++entry)
    {
        if (ENG_IsFreeSlot(entry))
        {
            continue;
        }
        auto* source = static_cast<ForceSource*>(*entry);
        if (!source->owner || source->owner == object)
        {
            continue;
        }
        const MATH_Vector ownerAt = Position(source->owner);
        MATH_Vector d;
        MATH_Vec3Sub(&d, &at, &ownerAt);
        const float r2 = MATH_Vec3LengthSq(&d);
        const float outer2 = source->outerRadius * source->outerRadius;
        const float inner2 = source->innerRadius * source->innerRadius;
        if (r2 > outer2)
        {
            continue;
        }
        // With equal radii the falloff has no width: only the inside counts.
        float h = r2 < inner2 ? 1.0f : (outer2 > inner2 ? (outer2 - r2) / (outer2 - inner2) : 0.0f);
        MATH_Vector v;
        if (source->radial)
        {
            // An object exactly at the owner's place has no direction away from it.
            if (r2 == 0.0f)
            {
                v = MATH_ZeroVector;
            }
            else
            {
                v = d;
                MATH_Vec3Normalize(&v);
                MATH_Vec3ScaleInPlace(&v, source->strength);
            }
        }
        else
        {
            v = source->force;
            // Without fixedDirection the source works on the side its force points to; an object
            // behind the owner gets nothing.
            if (!source->fixedDirection && MATH_Vec3Dot(&d, &source->force) < 0.0f)
            {
                h = 0.0f;
            }
        }
        MATH_Vec3ScaleInPlace(&v, h);
        if (source->followMotion)
        {
            if (source->firstMotion)
            {
                source->previousOwnerPosition = ownerAt;
                source->firstMotion = 0;
            }
            MATH_Vector moved;
            MATH_Vec3Sub(&moved, &ownerAt, &source->previousOwnerPosition);
            // Added after the falloff, so the owner's movement counts in full anywhere within the
            // outer radius.
            MATH_Vec3AddScaled(&v, &v, &moved, source->followFactor);
            source->previousOwnerPosition = ownerAt;
        }
        MATH_Vec3AddTo(out, &v);
        reached = 1;
    }
    return reached;
}
