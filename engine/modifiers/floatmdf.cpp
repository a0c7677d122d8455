/*
 * Turns an object's movement since its last sample into strengths with which it disturbs the
 * water, and can also let the object ride on its samples or push particles. Load overrides the
 * defaults from Create, then Prepare fixes the sample count and allocates the arrays; Apply does
 * nothing before that. Sample 0 is kept between applies as the previous position. Within an apply
 * the water call comes first, because Carry needs the bounds it reports, and the particle push
 * comes last, so it starts from the carried position. Restore undoes what Carry did to the matrix.
 */
#include "engine/modifiers/floatmdf.h"

#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"
#include "engine/collision/dyninternal.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/partgenpush.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/watermdf.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace
{
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Misc flags byte: the push follows the object's axes instead of its motion.
constexpr std::uint8_t kAxisMode = 0x4;

MDF_FloatData* DataOf(const MDF_Modifier* modifier)
{
    return static_cast<MDF_FloatData*>(modifier->data);
}

// Clearing the pointers lets Prepare and Destroy both call this without freeing an array twice.
void FreeSamples(MDF_FloatData* data)
{
    if (data->samplePoints)
    {
        MEM_Free(data->samplePoints);
    }
    if (data->sampleStrengths)
    {
        MEM_Free(data->sampleStrengths);
    }
    data->samplePoints = nullptr;
    data->sampleStrengths = nullptr;
}

void Create(OBJ_GameObject* object, MDF_Modifier* modifier, const void* templateData)
{
    auto* data = static_cast<MDF_FloatData*>(MDF_AllocData(sizeof(MDF_FloatData)));
    modifier->data = data;
    // The copy brings along the template's array pointers and its initialised mark. Both are reset
    // below, or two modifiers would free the same arrays.
    if (const auto* from = static_cast<const MDF_FloatData*>(templateData))
    {
        *data = *from;
    }
    else
    {
        data->wakeScale = 1.0f;
        data->randomAmplitude = 1.0f;
        data->normalSmoothing = 0.005f;
        data->heightBlend = 0.8f;
        data->slopePush = 1.0f;
        data->velocityResponse = 0.025f;
        data->driftPull = 0.1f;
        data->velocityDamping = 0.98f;
        data->sampleSpread = 0.25f;
    }
    modifier->flags = MDF_FLAG_DISPLAY;
    // Carry builds each new matrix from this one and Restore puts it back, so it has to be taken
    // before the object first floats.
    data->restMatrix = object && object->matrices ? *object->matrices : MATH_IdentityMatrix;
    data->initialised = 0;
    data->samplePoints = nullptr;
    data->sampleStrengths = nullptr;
    data->randomClock = 0.0f;
}

void Destroy(MDF_Modifier* modifier)
{
    if (MDF_FloatData* data = DataOf(modifier))
    {
        // The arrays go first, since the data block holds the pointers to them.
        FreeSamples(data);
    }
    MDF_DestroyDataClear(modifier);
}

std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    const std::uint8_t* start = cursor->at;
    MDF_FloatData* data = DataOf(modifier);
    // Fields that the stream's version does not contain keep the value Create gave them, except
    // the grid clamp, which is set either way.
    const std::uint32_t version = LOA_ReadInt(cursor, 0);
    data->wakeScale = LOA_ReadFloat(cursor, 0);
    if (version >= 2)
    {
        data->randomMode = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
        data->randomAmplitude = LOA_ReadFloat(cursor, 0);
        data->randomPeriod = LOA_ReadFloat(cursor, 0);
    }
    if (version == 2)
    {
        // Version 2 has 40 bytes here that are read past without being stored, which makes its
        // stream 4 + 4 + 12 + 40 = 60 bytes long.
        LOA_ReadData(cursor, nullptr, 40, 0);
    }
    if (version >= 3)
    {
        data->floating = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
        LOA_ReadVector(cursor, &data->driftVelocity, 0);
        data->spinSpeed = LOA_ReadFloat(cursor, 0);
        data->heightOffset = LOA_ReadFloat(cursor, 0);
        data->normalSmoothing = LOA_ReadFloat(cursor, 0);
        data->heightBlend = LOA_ReadFloat(cursor, 0);
        data->slopePush = LOA_ReadFloat(cursor, 0);
        data->sampleSpread = LOA_ReadFloat(cursor, 0);
        data->driftPull = LOA_ReadFloat(cursor, 0);
        data->velocityResponse = LOA_ReadFloat(cursor, 0);
        data->velocityDamping = LOA_ReadFloat(cursor, 0);
    }
    if (version >= 8)
    {
        data->particlePush = static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
        // The parameters are in the stream just when the push is switched on, so reading them
        // regardless would shift the fields that follow.
        if (data->particlePush)
        {
            for (float& parameter : data->pushParameters)
            {
                parameter = LOA_ReadFloat(cursor, 0);
            }
        }
    }
    // The version test has to come first: it keeps the read from happening on older streams, which
    // get 0.
    data->clampToGrid = version >= 9 && LOA_ReadInt(cursor, 0) != 0 ? 1 : 0;
    return static_cast<std::uint32_t>(cursor->at - start);
}

// Three samples for an animated dynamic object with channels, a floating one, or one that neither moves
// by dynamics nor stirs at random; one otherwise. Once.
void Prepare(MDF_Modifier* modifier, void*)
{
    MDF_FloatData* data = DataOf(modifier);
    if (data->initialised)
    {
        return;
    }
    const OBJ_GameObject* object = modifier->owner;
    const std::uint32_t id = object ? object->identityFlags : 0;
    const ANI_AnimData* animation = (id & OBJ_ID_ANIMATED) && object->base ? object->base->animation : nullptr;
    const bool animatedChannels = (id & OBJ_ID_ANIMATED) && (id & OBJ_ID_DYNAMIC) && animation &&
                                  animation->channelList && animation->channelList->objects.lastSlot;
    const bool dynamic = object && object->base && object->base->dynamics;
    // The count depends on loaded values, so this has to run after Load. Floating always yields
    // three samples, which Carry needs for its normal.
    data->sampleCount = animatedChannels || data->floating || (!dynamic && !data->randomMode) ? 3 : 1;
    FreeSamples(data);
    const std::size_t n = static_cast<std::size_t>(data->sampleCount);
    data->samplePoints = static_cast<MATH_Vector*>(MDF_AllocData(n * sizeof(MATH_Vector)));
    data->sampleStrengths = static_cast<float*>(MDF_AllocData(n * sizeof(float)));
    data->initialised = 1;
}

void Restore(MDF_Modifier* modifier)
{
    // Carry is the one step here that writes the owner's matrix, and it runs for floating objects
    // alone.
    const MDF_FloatData* data = DataOf(modifier);
    if (data && data->floating && modifier->owner && modifier->owner->matrices)
    {
        *modifier->owner->matrices = data->restMatrix;
    }
}

float Length(const MATH_Vector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

MATH_Vector Translation(const MATH_Matrix* m)
{
    return {m->m[3][0], m->m[3][1], m->m[3][2]};
}

// The point the water is sampled at for a rigid body: its centre of mass lowered by half its half-extent
// along the axis closest to vertical. The extent of an inconsistent inertia is taken as 0.
MATH_Vector RigidBodyPoint(const OBJ_GameObject* object, const DYN_DynamicsData* dynamics)
{
    const DYN_RotationRecord* body = dynamics->rotation;
    const MATH_Matrix& m = *object->matrices;
    const int axis = DYN_VerticalAxis(m);
    float v[3] = {body->pivot.x, body->pivot.y, body->pivot.z};
    const float diagonal[3] = {body->inertia.m[0][0], body->inertia.m[1][1], body->inertia.m[2][2]};
    // Subtracting twice the axis's own moment isolates the extent along it. A solid box of mass 1
    // with half-extents 1, 2 and 3 has moments 13/3, 10/3 and 5/3; for the third axis that gives
    // 28/3 - 10/3 = 6, times 1.5 is 9, and the root is 3.
    const float others = diagonal[0] + diagonal[1] + diagonal[2] - 2.0f * diagonal[axis];
    const float squared = others * dynamics->inverseMass * 1.5f;
    const float e = squared > 0.0f && std::isfinite(squared) ? std::sqrt(squared) : 0.0f;
    // The axis's z component tells whether it points up or down, and the sign is chosen so that
    // the point moves down in the world either way. A half-extent of 3 shifts it by 1.5.
    v[axis] += m.m[axis][2] >= 0.0f ? -e * 0.5f : e * 0.5f;
    const MATH_Vector local{v[0], v[1], v[2]};
    MATH_Vector world;
    MATH_TransformPoint(&world, &m, &local);
    return world;
}

// A rotation whose third row is the unit normal, its first row across the hint (0, 1, 0).
void TiltFromNormal(MATH_Matrix* tilt, const MATH_Vector& normal)
{
    *tilt = MATH_IdentityMatrix;
    // A zero or non-finite normal leaves the identity, meaning no tilt.
    const float length = Length(normal);
    if (!(length > 0.0f) || !std::isfinite(length))
    {
        return;
    }
    const MATH_Vector z{normal.x / length, normal.y / length, normal.z / length};
    MATH_Vector x{z.z, 0.0f, -z.x}; // (0, 1, 0) x z
    const float xl = Length(x);
    // A normal along the y axis has no cross product with the hint; (1, 0, 0) is perpendicular to
    // it and takes its place.
    if (!(xl > 1.0e-6f))
    {
        x = {1.0f, 0.0f, 0.0f};
    }
    else
    {
        x = {x.x / xl, x.y / xl, x.z / xl};
    }
    const MATH_Vector y{z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x};
    const MATH_Vector rows[3] = {x, y, z};
    for (int r = 0; r < 3; ++r)
    {
        tilt->m[r][0] = rows[r].x;
        tilt->m[r][1] = rows[r].y;
        tilt->m[r][2] = rows[r].z;
    }
    tilt->flags = MATH_MF_ROTATION;
}

void Carry(MDF_FloatData* data, OBJ_GameObject* object, const MATH_Vector& P, float dt, bool haveBounds,
           const MATH_Vector& low, const MATH_Vector& high)
{
    const MATH_Vector* s = data->samplePoints;
    // The cross product of the two edges points up: level samples with a spread of 0.25 give (0,
    // 0, 0.125). It is not normalised, so the spread also affects the slope push below. If sample
    // 2 stands 0.1 higher than the others, n.x is -0.025, which pushes downhill.
    const MATH_Vector a{s[1].x - s[0].x, s[1].y - s[0].y, s[1].z - s[0].z};
    const MATH_Vector b{s[2].x - s[0].x, s[2].y - s[0].y, s[2].z - s[0].z};
    MATH_Vector n;
    MATH_Vec3Cross(&n, &a, &b);
    MATH_Vector& smooth = data->smoothedNormal;
    smooth.x += (n.x - smooth.x) * data->normalSmoothing;
    smooth.y += (n.y - smooth.y) * data->normalSmoothing;
    smooth.z += (n.z - smooth.z) * data->normalSmoothing;
    MATH_Matrix tilt;
    TiltFromNormal(&tilt, smooth);
    MATH_Matrix* matrix = object->matrices;
    // Starting from the rest matrix each time keeps tilts from adding up. This overwrites the
    // current position, which is why the caller passes it in as P.
    MATH_MatrixMul(matrix, &tilt, &data->restMatrix);
    if (data->spinSpeed != 0.0f)
    {
        const MATH_Vector up{0.0f, 0.0f, 1.0f};
        MATH_Matrix spin;
        MATH_MatrixFromAxisAngle(&spin, &up, data->spinAngle, nullptr, true);
        // The factor 60 makes spinSpeed an angle in radians per sixtieth of a second: 0.01 over a
        // frame of 1/30 s adds 0.02.
        data->spinAngle += dt * 60.0f * data->spinSpeed;
        if (data->spinAngle > kTwoPi)
        {
            data->spinAngle -= kTwoPi;
        }
        // The result is written over one of the factors, so that factor is copied first.
        const MATH_Matrix copy = *matrix;
        MATH_MatrixMul(matrix, &spin, &copy);
    }
    // The velocity moves toward the slope push, is damped, then moves toward the drift. With the
    // defaults, no drift and a push of 0.1 from rest, it goes 0.0025, 0.00245, 0.002205, and that
    // last value is the step taken in a frame of 1/60 s.
    MATH_Vector& v = data->velocity;
    const MATH_Vector target{n.x * data->slopePush, n.y * data->slopePush, 0.0f};
    v.x += (target.x - v.x) * data->velocityResponse;
    v.y += (target.y - v.y) * data->velocityResponse;
    v.z += (target.z - v.z) * data->velocityResponse;
    v.x *= data->velocityDamping;
    v.y *= data->velocityDamping;
    v.z *= data->velocityDamping;
    const MATH_Vector& g = data->driftVelocity;
    v.x += (g.x - v.x) * data->driftPull;
    v.y += (g.y - v.y) * data->driftPull;
    v.z += (g.z - v.z) * data->driftPull;
    float x = P.x + dt * 60.0f * v.x;
    float y = P.y + dt * 60.0f * v.y;
    // With a blend of 0.8 and no offset, an object at height 2 over a sample at height 1 goes to
    // 1.6 + 0.2 = 1.8.
    const float z = P.z * data->heightBlend + (1.0f - data->heightBlend) * (s[0].z + data->heightOffset);
    // Without water under the object no bounds are known and the position is left free.
    if (data->clampToGrid && haveBounds)
    {
        // std::clamp requires low not to exceed high, hence the test for bounds above.
        x = std::clamp(x, low.x, high.x);
        y = std::clamp(y, low.y, high.y);
    }
    matrix->m[3][0] = x;
    matrix->m[3][1] = y;
    matrix->m[3][2] = z;
    matrix->flags |= MATH_MF_TRANSLATION;
}

// The generator object's bounding box, moved to its place, holds the point strictly on every axis.
bool StrictlyInside(const OBJ_GameObject* generator, const MATH_Vector& point)
{
    // Just the generator's translation is applied, so its rotation does not turn the box.
    const MATH_Vector t = Translation(generator->matrices);
    const MATH_Vector& low = generator->volume->min;
    const MATH_Vector& high = generator->volume->max;
    return point.x > low.x + t.x && point.x < high.x + t.x && point.y > low.y + t.y && point.y < high.y + t.y &&
           point.z > low.z + t.z && point.z < high.z + t.z;
}

// Hands the object's push to every entry of each generator of the current world that accepts pushes
// and whose box holds the object. The script's impulse goes out in this one record.
void PushParticles(MDF_FloatData* data, const OBJ_GameObject* object, const MATH_Vector& d)
{
    const MATH_Matrix& m = *object->matrices;
    DISP_PartGenPush push{};
    push.position = Translation(&m);
    push.strength = data->sampleStrengths[0];
    std::copy(std::begin(data->pushParameters), std::end(data->pushParameters), push.parameters);
    if (object->byteB & kAxisMode)
    {
        push.direction = {m.m[2][0], m.m[2][1], -1.0f};
        push.firstRow = {m.m[0][0], m.m[0][1], m.m[0][2]};
    }
    else
    {
        // d runs from the current position to the previous one, so the direction points back along
        // the path: moving from x = 1 to x = 3 gives -2. The impulse takes the z slot.
        push.direction = {d.x, d.y, static_cast<float>(data->pushImpulse)};
    }
    // Cleared even in axis mode, without a world or when no generator accepts the push, so an
    // impulse lasts for one call at most.
    data->pushImpulse = 0;
    if (!WOR_CurrentWorld)
    {
        return;
    }
    WOR_Table_ForEach(&WOR_CurrentWorld->allObjects,
                      [&](OBJ_GameObject* other)
                      {
                          const DISP_ParticleGenerator* generator = DISP_ObjGetParticleGenerator(other);
                          DISP_PartGenInstance* instance = generator && (generator->flags2 & DISP_PG_F2_FORCES)
                                                               ? DISP_PartGen_InstanceOf(other)
                                                               : nullptr;
                          // StrictlyInside reads the volume and the matrix unchecked, so both
                          // tests must come before it.
                          if (!instance || instance->entryCount <= 0 || !other->volume || !other->matrices ||
                              !StrictlyInside(other, push.position))
                          {
                              return;
                          }
                          for (std::int32_t i = 0; i < instance->entryCount; ++i)
                          {
                              DISP_PartGen_AddPush(&instance->entries[i], &push);
                          }
                      });
}

void Apply(MDF_Modifier* modifier, void*)
{
    MDF_FloatData* data = DataOf(modifier);
    OBJ_GameObject* object = modifier->owner;
    if (!data->initialised || !object || !object->matrices)
    {
        return;
    }
    const float dt = TIM_Clock.frameTime;
    const MATH_Vector P = Translation(object->matrices);
    MATH_Vector* s = data->samplePoints;
    float* strengths = data->sampleStrengths;
    // The offset of the previous sample from the current one; a random stir has none.
    MATH_Vector d{};
    if (data->sampleCount == 3)
    {
        d = {s[0].x - P.x, s[0].y - P.y, s[0].z - P.z};
        strengths[0] = Length(d) * data->wakeScale;
        // A mainly vertical move gets a jump of at least 50 when wakeScale is not negative: a move
        // of 0.1 straight down at scale 1 gives 0.1 + 55 = 55.1. The small threshold keeps an
        // object at rest from setting it off.
        if (2.0f * std::fabs(d.x) < std::fabs(d.z) && 2.0f * std::fabs(d.y) < std::fabs(d.z) &&
            std::fabs(d.z) > 0.0001f)
        {
            strengths[0] += (std::fabs(d.z) * data->wakeScale + 1.0f) * 50.0f;
        }
        const float spread = data->floating ? data->sampleSpread : 0.05f;
        s[0] = P;
        // Samples 1 and 2 must stay in this order, since swapping them would turn Carry's normal
        // downward.
        s[1] = {P.x - spread, P.y - spread, P.z};
        s[2] = {P.x + spread, P.y - spread, P.z};
        strengths[1] = strengths[0];
        strengths[2] = strengths[0];
    }
    else if (data->randomMode)
    {
        data->randomClock += dt;
        // Returning here skips the water and the particles until the period has passed.
        // Subtracting the period keeps the excess: with a period of 0.5 and frames of 0.2, the
        // third frame stirs and leaves 0.1.
        if (data->randomClock <= data->randomPeriod)
        {
            return;
        }
        data->randomClock -= data->randomPeriod;
        strengths[0] = MATH_RandRange(-data->randomAmplitude, data->randomAmplitude);
        s[0] = P;
    }
    else
    {
        const DYN_DynamicsData* dynamics = object->base ? object->base->dynamics : nullptr;
        const bool rigid = dynamics && dynamics->rotation;
        const MATH_Vector W = rigid ? RigidBodyPoint(object, dynamics) : P;
        d = {s[0].x - W.x, s[0].y - W.y, s[0].z - W.z};
        // A mostly vertical move stirs more: for a rigid body tested on the signed components.
        const bool vertical = rigid ? 2.0f * d.x < d.z && 2.0f * d.y < d.z
                                    : 2.0f * std::fabs(d.x) < std::fabs(d.z) && 2.0f * std::fabs(d.y) < std::fabs(d.z);
        // A vertical move counts its z part five times more: 0.2 straight down at scale 1 gives
        // 0.2 + 1 = 1.2.
        strengths[0] = Length(d) * data->wakeScale + (vertical ? std::fabs(d.z) * data->wakeScale * 5.0f : 0.0f);
        s[0] = W;
    }
    // The bounds start inverted, so if the water call leaves them untouched, low.x <= high.x fails
    // and Carry is told that there are none.
    MATH_Vector low{1.0f, 1.0f, 1.0f};
    MATH_Vector high{-1.0f, -1.0f, -1.0f};
    MDF_Water_Disturb(object, s, strengths, data->sampleCount, data->floating, &low, &high);
    // The count is tested as well because floating may have changed since Prepare, and Carry reads
    // samples 1 and 2.
    if (data->floating && data->sampleCount == 3)
    {
        Carry(data, object, P, dt, low.x <= high.x, low, high);
    }
    if (data->particlePush)
    {
        PushParticles(data, object, d);
    }
}
} // namespace

void MDF_Float_Register()
{
    // Prepare goes in the slot after Apply although it has to run first, since Apply returns until
    // the arrays exist.
    MDF_RegisterType({MDF_TYPE_FLOAT, Create, Destroy, Apply, Prepare, Load, Restore, nullptr});
}
