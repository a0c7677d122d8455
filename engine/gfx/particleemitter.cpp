/*
 * Simulates and draws two kinds of camera-facing particles, and builds explosions out of four
 * emitters of the first kind. Numbered parameter setters fill a zeroed record, and the capacity
 * parameter allocates its slots; a slot is reused once its free mark is set. Each render emits
 * what the clock owes, draws the live slots in one quad batch and then advances them in sub-steps,
 * so a new particle is first drawn where it was born. Emitter particles pass through two colour
 * phases and draw on a budget, while spray particles have one lifetime and no budget.
 */
#include "engine/gfx/particleemitter.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/engclock.h"
#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/quadbatch.h"
#include "engine/world/engglobals.h"
#include "engine/world/world.h"

#include <bit>
#include <cmath>
#include <iterator>

namespace
{
// The step length handed to GFX_RunSubSteps. The kept factors in GFX_ParticleEmitter_Step apply
// once per call whatever t is, so a different step changes how quickly particles slow down.
constexpr float kStep = 0.02f;
constexpr float kSqrtHalf = 0.70710677f;
// The floor set with the capacity, about -1e11: no bounce in practice.
const float kNoFloor = std::bit_cast<float>(0xD1BA43B7u);
constexpr int kNoiseEntries = 256;
constexpr int kKindEmitter = 13;

// One table for all emitters, refilled whenever one is created. Slots pick entries by index modulo
// 256, so slots 3 and 259 share one.
float g_ageNoise[kNoiseEntries];

// Frees the old slots and makes `count` free ones (none for a count at or below 0).
template <class Particle> Particle* Reallocate(Particle* old, std::int32_t count)
{
    MEM_GetDefaultAllocator()->Free(old);
    if (count <= 0)
    {
        return nullptr;
    }
    auto* particles = static_cast<Particle*>(GFX_NewZeroed(static_cast<std::size_t>(count) * sizeof(Particle)));
    // Zeroed memory would read as live slots, since free is 0 there. The colour stays 0, which the
    // emitter's render needs to skip a slot.
    for (std::int32_t i = 0; i < count; ++i)
    {
        particles[i].free = 1;
    }
    return particles;
}

// The reciprocal of a phase; 0 for 0 or a non-finite phase, so that such a phase passes at once.
float PhaseReciprocal(float phase)
{
    const float r = 1.0f / phase;
    // A phase of 0.5 gives 2, so an age of 0.25 is halfway through it. A phase so small that its
    // reciprocal overflows also gives 0.
    return phase != 0.0f && std::isfinite(r) ? r : 0.0f;
}

// Draws each component independently. The corners come in either order: some explosion presets
// pass the larger one first.
MATH_Vector RandomInBox(const MATH_Vector& a, const MATH_Vector& b)
{
    return {MATH_RandRange(a.x, b.x), MATH_RandRange(a.y, b.y), MATH_RandRange(a.z, b.z)};
}

// Turns a loss per step into the factor that remains: a loss of 0.1 becomes 0.9.
MATH_Vector Kept(const float* v)
{
    return {1.0f - v[0], 1.0f - v[1], 1.0f - v[2]};
}

// Writes the particle's four corners: P + S(A+B), P + S(A-B), P - S(A+B), P + S(B-A).
void WriteCorners(MATH_Vector* v, const MATH_Vector& p, float s, const GFX_CornerPair& pair)
{
    // With A and B unit vectors at right angles, s is half the side: A (1,0,0), B (0,1,0) and s 2
    // around the origin give (2,2), (2,-2), (-2,-2) and (-2,2), in order round the square.
    const MATH_Vector sum{s * (pair.a.x + pair.b.x), s * (pair.a.y + pair.b.y), s * (pair.a.z + pair.b.z)};
    const MATH_Vector diff{s * (pair.a.x - pair.b.x), s * (pair.a.y - pair.b.y), s * (pair.a.z - pair.b.z)};
    v[0] = {p.x + sum.x, p.y + sum.y, p.z + sum.z};
    v[1] = {p.x + diff.x, p.y + diff.y, p.z + diff.z};
    v[2] = {p.x - sum.x, p.y - sum.y, p.z - sum.z};
    v[3] = {p.x - diff.x, p.y - diff.y, p.z - diff.z};
}

void CameraCorners(GFX_CornerPair pairs[8])
{
    const GFX_CameraAxes camera = GFX_GetCameraAxes();
    GFX_BillboardCorners(pairs, camera.right, camera.up);
}

// On the floor: put on it, the fall speed reversed at a tenth, the velocity halved.
template <class Particle> void Bounce(Particle* p, float floor, float fallSpeed)
{
    // Touching counts as landing. A fall speed of -5 comes back as 0.5 upwards, while velocity
    // keeps its direction and loses half its length.
    if (floor >= p->position.z)
    {
        p->position.z = floor;
        p->fallSpeed = fallSpeed * -0.1f;
        MATH_Vec3ScaleInPlace(&p->velocity, 0.5f);
    }
}

void StepSpray(GFX_ParticleSpray* spray, float t)
{
    for (std::int32_t i = 0; i < spray->capacity; ++i)
    {
        GFX_SprayParticle* p = &spray->particles[i];
        if (p->free)
        {
            continue;
        }
        if (p->age > spray->life)
        {
            p->free = 1;
            continue;
        }
        const float oldFall = p->fallSpeed;
        p->fallSpeed = oldFall + t * spray->gravity;
        p->position.x += t * p->velocity.x;
        p->position.y += t * p->velocity.y;
        p->position.z += t * (p->velocity.z + oldFall);
        Bounce(p, spray->floor, p->fallSpeed);
        p->age += t;
    }
}

void EmitSpray(GFX_ParticleSpray* spray, const GFX_Effect* effect, float dt)
{
    spray->clock += dt;
    if (spray->nextEmission > spray->clock)
    {
        return;
    }
    const MATH_Vector offset = GFX_OwnerOffset(effect);
    for (std::int32_t i = 0; i < spray->capacity; ++i)
    {
        GFX_SprayParticle* p = &spray->particles[i];
        if (!p->free)
        {
            continue;
        }
        MATH_Vec3Add(&p->position, &spray->position, &offset);
        p->velocity = RandomInBox(spray->velocityMin, spray->velocityMax);
        p->rotation = 0;
        p->size = MATH_RandRange(spray->sizeMin, spray->sizeMax);
        p->age = 0.0f;
        p->free = 0;
        p->fallSpeed = 0.0f;
        // One interval is paid per particle: with an interval of 0.01 and a clock of 0.035, the
        // first render emits for 0, 0.01, 0.02 and 0.03 and stops with the next due at 0.04. If
        // free slots run out first, the rest stays owed and is made up in later renders.
        spray->nextEmission += spray->interval;
        if (spray->nextEmission > spray->clock)
        {
            return;
        }
    }
}

// Which creation of the explosion's four emitters, one column of the preset's table.
struct ExplosionColumn
{
    std::int32_t particles;
    std::int32_t subMaterial;
    std::uint32_t colours[3];
    float growth[2];  // x a v
    float growthKept; // x v
    float phases[2];  // x b
    float sizes[2];   // x a
    float gravity;    // x v^2
    float interval;   // x b
    float speeds[2];  // x a v
    float floorDrop;  // below P.z; < 0: not set
    float ageNoise;   // x v; < 0: not set
    MATH_Vector box[2];
    MATH_Vector kept; // x v
};

constexpr ExplosionColumn kExplosion[4] = {
    {10,
     1,
     {0, 0x00FFFFFF, 0},
     {0.8f, 0.9f},
     0.1f,
     {0.03f, 0.03f},
     {0.04f, 0.04f},
     0.15f,
     0.00005f,
     {0.5f, 0.6f},
     0.1f,
     -1.0f,
     {{1, 1, 1}, {-1, -1, 0}},
     {0.1f, 0.1f, 0.5f}},
    {80,
     2,
     {0xFFFFFFFF, 0xFFFFFFFF, 0},
     {0.0f, 0.0f},
     0.1f,
     {2.0f, 2.0f},
     {0.002f, 0.005f},
     -2.5f,
     0.001f,
     {0.2f, 0.5f},
     0.5f,
     -1.0f,
     {{-1, -1, 0}, {1, 1, 2}},
     {0.01f, 0.01f, 0.0001f}},
    {30,
     1,
     {0, 0xFF000000, 0},
     {0.1f, 0.13f},
     0.02f,
     {0.3f, 1.4f},
     {0.05f, 0.06f},
     0.005f,
     0.005f,
     {0.3f, 0.6f},
     -1.0f,
     -1.0f,
     {{1, 1, 0}, {-1, -1, 0}},
     {0.05f, 0.05f, 0.0f}},
    {50,
     0,
     {0x00FFFFFF, 0xFF080808, 0},
     {0.15f, 0.2f},
     0.03f,
     {1.2f, 2.2f},
     {0.02f, 0.022f},
     0.02f,
     0.004f,
     {0.2f, 0.5f},
     -1.0f,
     2.0f,
     {{1, 1, 1.2f}, {-1, -1, 0}},
     {0.05f, 0.05f, 0.03f}},
};

// a is the explosion's size, b its duration and v the reciprocal of b. Speeds scale with v and
// gravity with its square, so a shorter explosion plays faster over about the same distance. For a
// size of 2 and a duration of 0.5, a speed of 0.5 becomes 0.5 * 2 * 2 = 2.
void MakeExplosionEmitter(GFX_EffectList* list, const ExplosionColumn& c, float a, float b, const MATH_Vector& p,
                          OBJ_GameObject* owner, DISP_GraphicObject* material)
{
    const float v = 1.0f / b;
    const std::int32_t id = GFX_CreateEffect(list, kKindEmitter, owner);
    if (id < 0)
    {
        return;
    }
    GFX_SetEffectMaterial(list, id, material);
    const auto setFloat = [&](std::int32_t number, float value) { GFX_SetEffectFloatParam(list, id, number, value); };
    const auto setInt = [&](std::int32_t number, std::int32_t value)
    { GFX_SetEffectIntParam(list, id, number, value); };
    const auto setVector = [&](std::int32_t number, const MATH_Vector& value)
    { GFX_SetEffectVectorParam(list, id, number, &value.x); };
    // The capacity first: it resets the floor.
    setInt(13100, c.particles);
    setInt(13106, c.particles);
    setInt(13101, c.subMaterial);
    for (int k = 0; k < 3; ++k)
    {
        setInt(13103 + k, static_cast<std::int32_t>(c.colours[k]));
    }
    setFloat(13000, c.growth[0] * a * v);
    setFloat(13001, c.growth[1] * a * v);
    setFloat(13002, c.growthKept * v);
    setFloat(13003, c.phases[0] * b);
    setFloat(13004, c.phases[1] * b);
    setFloat(13005, c.sizes[0] * a);
    setFloat(13006, c.sizes[1] * a);
    setFloat(13007, c.gravity * v * v);
    setFloat(13008, c.interval * b);
    setFloat(13009, c.speeds[0] * a * v);
    setFloat(13010, c.speeds[1] * a * v);
    if (c.floorDrop >= 0.0f)
    {
        // p was raised by 0.1 in GFX_CreateExplosion, so the first column's drop of 0.1 puts its
        // floor at the height the caller gave.
        setFloat(13011, p.z - c.floorDrop);
    }
    if (c.ageNoise >= 0.0f)
    {
        setFloat(13012, c.ageNoise * v);
    }
    setVector(13201, c.box[0]);
    setVector(13202, c.box[1]);
    setVector(13203, {c.kept.x * v, c.kept.y * v, c.kept.z * v});
    setVector(13200, p);
    GFX_SetEffectFlag(list, id, 0, 1);
    GFX_SetEffectFlag(list, id, 2, 1);
}
} // namespace

const float* GFX_ParticleAgeNoise()
{
    return g_ageNoise;
}

// Fills eight orientations of a square, each the one before turned by 45 degrees from right
// towards up. The axes must be unit length and at right angles: their sum and difference are then
// the square root of 2 long, and kSqrtHalf brings them back to 1. With right (1,0,0) and up
// (0,1,0), pair 1 is about (0.71,0.71,0) and (-0.71,0.71,0).
void GFX_BillboardCorners(GFX_CornerPair pairs[8], const MATH_Vector& r, const MATH_Vector& u)
{
    const float s = kSqrtHalf;
    const MATH_Vector sum{(r.x + u.x) * s, (r.y + u.y) * s, (r.z + u.z) * s};
    const MATH_Vector diff{(u.x - r.x) * s, (u.y - r.y) * s, (u.z - r.z) * s}; // (U - R)s
    const MATH_Vector negR{-r.x, -r.y, -r.z};
    const MATH_Vector negU{-u.x, -u.y, -u.z};
    const MATH_Vector negSum{-sum.x, -sum.y, -sum.z};
    const MATH_Vector negDiff{-diff.x, -diff.y, -diff.z};
    pairs[0] = {r, u};
    pairs[1] = {sum, diff};
    pairs[2] = {u, negR};
    pairs[3] = {diff, negSum};
    pairs[4] = {negR, negU};
    pairs[5] = {negSum, negDiff};
    pairs[6] = {negU, r};
    pairs[7] = {negDiff, sum};
}

// The record starts with a budget of 0, for which the render returns 0, so the budget has to be
// set before the first render. The refill also changes the ageing rate of live emitters that use
// age noise.
void* GFX_CreateParticleEmitter(OBJ_GameObject*)
{
    for (float& noise : g_ageNoise)
    {
        noise = GFX_RandomFraction();
    }
    return GFX_NewZeroed(sizeof(GFX_ParticleEmitter));
}

void GFX_ParticleEmitter_SetInt(void* data, std::int32_t number, std::uint16_t, std::int32_t value)
{
    auto* e = static_cast<GFX_ParticleEmitter*>(data);
    switch (number)
    {
    case 13100:
        // Resets the floor: a floor set before the capacity is lost.
        e->capacity = GFX_ClampItemCount(value, GFX_ITEM_CAP, "particles", &e->capLogged);
        e->particles = Reallocate(e->particles, e->capacity);
        e->visible = 0;
        e->floor = kNoFloor;
        break;
    case 13101:
        e->subMaterial = value;
        break;
    case 13102:
        e->stored = value;
        break;
    case 13103:
        e->startColour = static_cast<std::uint32_t>(value);
        break;
    case 13104:
        e->middleColour = static_cast<std::uint32_t>(value);
        break;
    case 13105:
        e->endColour = static_cast<std::uint32_t>(value);
        break;
    case 13106:
        // A positive budget counts down with each particle, 0 stops emission and a negative value
        // never ends it.
        e->budget = value;
        break;
    default:
        break;
    }
}

void GFX_ParticleEmitter_SetFloat(void* data, std::int32_t number, std::uint16_t, float value)
{
    auto* e = static_cast<GFX_ParticleEmitter*>(data);
    // The order here is the parameter numbering: 13000 is growthMin, 13011 the floor, so a field
    // inserted in the middle would renumber those after it. Parameter 13002 comes in as a loss per
    // step and is stored as 1 minus it.
    float* const fields[] = {&e->growthMin, &e->growthMax, &e->growthKept, &e->firstPhase, &e->secondPhase,
                             &e->sizeMin,   &e->sizeMax,   &e->gravity,    &e->interval,   &e->speedMin,
                             &e->speedMax,  &e->floor,     &e->ageNoise};
    const std::int32_t n = number - 13000;
    if (n < 0 || n >= static_cast<std::int32_t>(std::size(fields)))
    {
        return;
    }
    *fields[n] = n == 2 ? 1.0f - value : value;
    if (n == 3)
    {
        e->firstPhaseReciprocal = PhaseReciprocal(value);
    }
    else if (n == 4)
    {
        e->secondPhaseReciprocal = PhaseReciprocal(value);
    }
}

void GFX_ParticleEmitter_SetVector(void* data, std::int32_t number, std::uint16_t, const float* value)
{
    auto* e = static_cast<GFX_ParticleEmitter*>(data);
    switch (number)
    {
    case 13200:
        e->position = {value[0], value[1], value[2]};
        break;
    case 13201:
        e->directionMin = {value[0], value[1], value[2]};
        break;
    case 13202:
        e->directionMax = {value[0], value[1], value[2]};
        break;
    case 13203:
        // Until this is set the zeroed record keeps nothing, and a particle's velocity drops to 0
        // after its first step.
        e->particleVelocityKept = Kept(value);
        break;
    case 13204:
        e->drift = {value[0], value[1], value[2]};
        break;
    case 13205:
        e->velocity = {value[0], value[1], value[2]};
        break;
    case 13206:
        e->velocityKept = Kept(value);
        break;
    default:
        break;
    }
}

void GFX_ParticleEmitter_Emit(GFX_ParticleEmitter* e, const GFX_Effect* effect, float dt)
{
    e->clock += dt;
    if (e->nextEmission > e->clock || e->budget == 0)
    {
        return;
    }
    const MATH_Vector offset = GFX_OwnerOffset(effect);
    for (std::int32_t i = 0; i < e->capacity; ++i)
    {
        GFX_EmitterParticle* p = &e->particles[i];
        if (!p->free)
        {
            continue;
        }
        MATH_Vec3Add(&p->position, &e->position, &offset);
        p->colour = e->startColour;
        p->growth = MATH_RandRange(e->growthMin, e->growthMax);
        MATH_Vector v = RandomInBox(e->directionMin, e->directionMax);
        // The emitter's own velocity only bends the direction. Normalizing removes its length, so
        // the speed still comes from the range alone.
        MATH_Vec3AddTo(&v, &e->velocity);
        MATH_Vec3Normalize(&v);
        MATH_Vec3Scale(&p->velocity, &v, MATH_RandRange(e->speedMin, e->speedMax));
        // Stays within 0 to 255, which the render divides by 32 to choose one of eight
        // orientations: 100 picks pair 3.
        p->rotation = static_cast<std::uint16_t>(GFX_RandomFraction() * 255.0f);
        p->size = MATH_RandRange(e->sizeMin, e->sizeMax);
        p->age = 0.0f;
        p->fallSpeed = 0.0f;
        p->free = 0;
        ++e->visible;
        e->nextEmission += e->interval;
        // A negative budget never reaches 0: it stays as it is.
        e->budget -= e->budget > 0;
        if (e->nextEmission > e->clock || e->budget == 0)
        {
            return;
        }
    }
}

void GFX_ParticleEmitter_Step(GFX_ParticleEmitter* e, float t)
{
    for (std::int32_t i = 0; i < e->capacity; ++i)
    {
        GFX_EmitterParticle* p = &e->particles[i];
        if (p->free)
        {
            continue;
        }
        // With phases of 0.3 and 1.4, an age of 0.15 lies halfway from start to middle colour and
        // an age of 1.0 halfway from middle to end, as (1.0 - 0.3) / 1.4 is 0.5. Past 1.7 the slot
        // is freed.
        if (p->age <= e->firstPhase)
        {
            p->colour = DISP_ColorLerp(e->startColour, e->middleColour, p->age * e->firstPhaseReciprocal);
        }
        else if (p->age > e->firstPhase + e->secondPhase)
        {
            p->free = 1;
            // The render skips a slot only if it is free and its colour is 0.
            p->colour = 0;
            --e->visible;
            continue;
        }
        else
        {
            p->colour =
                DISP_ColorLerp(e->middleColour, e->endColour, (p->age - e->firstPhase) * e->secondPhaseReciprocal);
        }
        p->position.x += t * (p->velocity.x + e->drift.x);
        p->position.y += t * (p->velocity.y + e->drift.y);
        // Drift is added to each move but never joins the velocity, so the loss per step does not
        // wear it down.
        p->position.z += t * (p->velocity.z + e->drift.z + p->fallSpeed);
        Bounce(p, e->floor, p->fallSpeed);
        p->size += t * p->growth;
        p->velocity.x *= e->particleVelocityKept.x;
        p->velocity.y *= e->particleVelocityKept.y;
        p->velocity.z *= e->particleVelocityKept.z;
        p->fallSpeed += t * e->gravity;
        p->growth *= e->growthKept;
        // An age noise of 2 and a table entry of 0.5 make this slot age at 1 + 0.5 * 2 = 2 times
        // the normal rate.
        p->age += t * (1.0f + g_ageNoise[i % kNoiseEntries] * e->ageNoise);
    }
    // The emitter moves after its particles, carrying the birth point of later ones with it.
    MATH_Vec3AddScaled(&e->position, &e->position, &e->velocity, t);
    e->velocity.x *= e->velocityKept.x;
    e->velocity.y *= e->velocityKept.y;
    e->velocity.z *= e->velocityKept.z;
}

// Flattened: the helpers it calls run once per item and frame.
[[gnu::flatten]] int GFX_RenderParticleEmitter(GFX_Effect* effect, void* data)
{
    auto* e = static_cast<GFX_ParticleEmitter*>(data);
    const float dt = TIM_Clock.frameTime;
    // Emission comes before the count is read, so the batch has room for particles born this
    // frame.
    GFX_ParticleEmitter_Emit(e, effect, dt);
    // Counted as particles are emitted and freed: a free slot always has colour 0.
    const std::int32_t visible = e->visible;
    if (visible == 0)
    {
        // Nothing to draw: the effect ends only when no budget is left either. Returning here also
        // skips the step, so an emitter without live particles does not move.
        return e->budget != 0;
    }
    GFX_CornerPair pairs[8];
    CameraCorners(pairs);
    GFX_QuadBatch batch = GFX_QuadBatch_Begin(visible, e->subMaterial, GFX_OwnerShown(effect));
    for (std::int32_t i = 0; i < e->capacity; ++i)
    {
        const GFX_EmitterParticle& p = e->particles[i];
        if (p.free && p.colour == 0)
        {
            continue;
        }
        if (MATH_Vector* v = GFX_QuadBatch_Add(&batch, p.colour))
        {
            WriteCorners(v, p.position, p.size, pairs[(p.rotation / 32) & 7]);
        }
    }
    GFX_QuadBatch_End(&batch);
    // Outside the running loop particles are drawn but neither move nor age.
    if (ENG_LoopRunning)
    {
        GFX_RunSubSteps(dt, kStep, [e](float t) { GFX_ParticleEmitter_Step(e, t); });
    }
    return 1;
}

void GFX_FreeParticleEmitter(GFX_Effect*, void* data)
{
    auto* e = static_cast<GFX_ParticleEmitter*>(data);
    MEM_GetDefaultAllocator()->Free(e->particles);
    e->particles = nullptr;
    e->capacity = 0;
    e->visible = 0;
}

void* GFX_CreateParticleSpray(OBJ_GameObject*)
{
    return GFX_NewZeroed(sizeof(GFX_ParticleSpray));
}

void GFX_ParticleSpray_SetInt(void* data, std::int32_t number, std::uint16_t, std::int32_t value)
{
    auto* s = static_cast<GFX_ParticleSpray*>(data);
    switch (number)
    {
    case 22100:
        s->capacity = GFX_ClampItemCount(value, GFX_ITEM_CAP, "particles", &s->capLogged);
        s->particles = Reallocate(s->particles, s->capacity);
        s->floor = kNoFloor;
        break;
    case 22101:
        s->subMaterial = value;
        break;
    case 22102:
        s->stored = value;
        break;
    default:
        break;
    }
}

void GFX_ParticleSpray_SetFloat(void* data, std::int32_t number, std::uint16_t, float value)
{
    auto* s = static_cast<GFX_ParticleSpray*>(data);
    // Indexed by parameter number as in the emitter's setter: 22000 is sizeMin, 22005 the life.
    float* const fields[] = {&s->sizeMin, &s->sizeMax, &s->gravity, &s->interval, &s->floor, &s->life};
    const std::int32_t n = number - 22000;
    if (n >= 0 && n < static_cast<std::int32_t>(std::size(fields)))
    {
        *fields[n] = value;
    }
}

void GFX_ParticleSpray_SetVector(void* data, std::int32_t number, std::uint16_t, const float* value)
{
    auto* s = static_cast<GFX_ParticleSpray*>(data);
    MATH_Vector* const fields[] = {&s->position, &s->velocityMin, &s->velocityMax};
    const std::int32_t n = number - 22200;
    if (n >= 0 && n < static_cast<std::int32_t>(std::size(fields)))
    {
        *fields[n] = {value[0], value[1], value[2]};
    }
}

// The return value is always 1, so a spray does not end itself even with no live particle.
int GFX_RenderParticleSpray(GFX_Effect* effect, void* data)
{
    auto* s = static_cast<GFX_ParticleSpray*>(data);
    const float dt = TIM_Clock.frameTime;
    EmitSpray(s, effect, dt);
    std::int32_t live = 0;
    for (std::int32_t i = 0; i < s->capacity; ++i)
    {
        // Counted afresh because StepSpray frees slots without keeping a count.
        live += !s->particles[i].free;
    }
    s->live = live;
    if (live == 0)
    {
        return 1;
    }
    GFX_CornerPair pairs[8];
    CameraCorners(pairs);
    // The kind writes no colours of its own: opaque white leaves the material as it is.
    GFX_QuadBatch batch = GFX_QuadBatch_Begin(live, s->subMaterial, GFX_OwnerShown(effect));
    for (std::int32_t i = 0; i < s->capacity; ++i)
    {
        const GFX_SprayParticle& p = s->particles[i];
        if (p.free)
        {
            continue;
        }
        if (MATH_Vector* v = GFX_QuadBatch_Add(&batch, 0xFFFFFFFF))
        {
            WriteCorners(v, p.position, p.size, pairs[0]);
        }
    }
    GFX_QuadBatch_End(&batch);
    if (ENG_LoopRunning)
    {
        GFX_RunSubSteps(dt, kStep, [s](float t) { StepSpray(s, t); });
    }
    return 1;
}

void GFX_FreeParticleSpray(GFX_Effect*, void* data)
{
    auto* s = static_cast<GFX_ParticleSpray*>(data);
    MEM_GetDefaultAllocator()->Free(s->particles);
    s->particles = nullptr;
    s->capacity = 0;
}

void GFX_CreateExplosion(float size, float duration, MATH_Vector* position, OBJ_GameObject* owner,
                         DISP_GraphicObject* material)
{
    // Written as a negated test so that a NaN duration is refused too; the duration is divided by
    // later.
    if (!(duration > 0.0f) || !std::isfinite(duration) || !std::isfinite(size) || !WOR_CurrentWorld)
    {
        return;
    }
    // Written back to the caller's vector, which stays raised by 0.1 after the call.
    position->z += 0.1f;
    GFX_EffectList* list = &WOR_CurrentWorld->effectLists[GFX_LIST_AUTOMATIC];
    for (const ExplosionColumn& column : kExplosion)
    {
        MakeExplosionEmitter(list, column, size, duration, *position, owner, material);
    }
}
