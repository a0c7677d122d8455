/*
 * Advances the particles of a generator in fixed time steps. DISP_PartGen_Update turns the frame
 * time into whole steps per entry, gathers acceleration, levels, mesh and spawn targets, and hands
 * them to StepParticles. That animates, ends life phases, rotates and moves each particle, and
 * fills the gap of a dead one from the end of the array. Generators with simple rules take a
 * vector path that must give the same results as the general Move. Emptied entries may switch
 * their generator off, and the object's idle bit is settled last.
 */
#include "engine/display/partgensim.h"

#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/base/saturate.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/partforce.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/partshared.h"
#include "engine/display/visual.h"
#include "engine/loading/handles.h"
#include "engine/world/gameobject.h"
#include "platform/crtrand.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>

namespace
{
constexpr std::uint32_t kF1Floor = 0x400;
constexpr std::uint32_t kF1Ceiling = 0x800;
constexpr std::uint32_t kF1Rotate = 0x1000;
constexpr std::uint32_t kF1Damping = 0x2000;
constexpr std::uint32_t kF1Budget = 0x10000;
constexpr std::uint32_t kF1Trail = 0x200000;
constexpr std::uint32_t kF1OnTriangles = 0x800000;
constexpr std::uint32_t kF1AlongNormals = 0x1000000;
constexpr std::uint32_t kF1DieOnFloor = 0x20000000;
constexpr std::uint32_t kF1DieOnCeiling = 0x40000000;
constexpr std::uint32_t kF2Loop = 0x1;
constexpr std::uint32_t kF2RandomFrame = 0x2;
constexpr std::uint32_t kF2ForthAndBack = 0x4;
constexpr std::uint32_t kF2OneShot = 0x8;
constexpr std::uint32_t kF2DisableWhenEmpty = 0x40;
constexpr std::uint32_t kF2RelativeLevels = 0x8000;
constexpr std::uint32_t kF2SpinDamping = 0x20000;
constexpr std::uint32_t kF2Swirl = 0x100000;
constexpr std::uint32_t kOrientedStatic = 0x8;
constexpr std::uint32_t kOnTriangle = 0x10000000;
constexpr std::uint32_t kFrameMask = 0x7F00;
constexpr std::uint32_t kBackwards = 0x8000;
constexpr std::uint32_t kTickMask = 0xFF0000;
constexpr std::uint32_t kNoVisibilitySpeed = 0x18000000;
constexpr std::uint8_t kIdleBit = 0x08;
constexpr float kTwoPi = 6.2831855f;
// 1024 / (2 pi): turns radians into the steps of an angle's top ten bits.
constexpr float kAngleSteps = 162.97466f;
// 65536 / (2 pi): turns radians into the steps of a sixteen-bit angle.
constexpr float kSpinSteps = 10430.378f;

// Counts floor deaths that were allowed to sound, over all generators together.
std::uint32_t g_floorDeaths = 0;
// Chooses between two ways to the same result, so switching it changes the speed and not the
// motion.
bool g_plainStep = true;

struct Spawn
{
    OBJ_GameObject* object = nullptr;
    DISP_ParticleGenerator* generator = nullptr;
    DISP_PartGenInstance* instance = nullptr;
};

// The object is left null unless generator, instance and entries all exist. Fire therefore needs
// to test that one field.
Spawn SpawnOf(OBJ_GameObject* object)
{
    Spawn spawn;
    spawn.generator = DISP_ObjGetParticleGenerator(object);
    spawn.instance = spawn.generator ? DISP_PartGen_InstanceOf(object) : nullptr;
    spawn.object = spawn.instance && spawn.instance->entries ? object : nullptr;
    return spawn;
}

void Fire(const Spawn& spawn, const DISP_Particle& particle, std::uint16_t count, float d)
{
    if (!spawn.object || count == 0)
    {
        return;
    }
    // The spawned burst starts from entry 0, whose matrix is overwritten with the spawning
    // object's orientation and the particle's position. The flag makes sure the translation counts
    // even if the object's matrix had none.
    MATH_Matrix& matrix = spawn.instance->entries[0].matrix;
    matrix = spawn.object->matrices ? spawn.object->matrices[0] : MATH_IdentityMatrix;
    matrix.m[3][0] = particle.position.x;
    matrix.m[3][1] = particle.position.y;
    matrix.m[3][2] = particle.position.z;
    matrix.flags |= MATH_MF_TRANSLATION;
    DISP_PartGen_EmitAll(spawn.object, spawn.generator, spawn.instance, d, count, 0, nullptr, 0);
}

// Address-derived variation of the swirl: the pool is aligned, so it depends only on the particle's place.
struct SwirlVariation
{
    // Bits 4 to 6 of the address, giving eight even values from 0 to 1: an address ending in 0x30
    // gives 48 / 112, about 0.43.
    float m1;
    float m2;
    // True when the address's second-lowest hex digit is 9 or more; it picks whether the swirl
    // drives x or y.
    bool m3;
};

SwirlVariation VariationOf(const DISP_Particle* p)
{
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    return {static_cast<float>(address & 0x70) / 112.0f, static_cast<float>(address & 0xFF) / 255.0f,
            (address & 0xF0) > 0x80};
}

float SwirlFraction(const DISP_ParticleGenerator* g, const DISP_Particle* p, float m1)
{
    // m1 spreads the particles' periods between minimum and maximum. Whole periods are taken off
    // the phase and the rest is scaled to a full turn: phase 2.25 with period 1 leaves 0.25, a
    // quarter turn. The test below is written so that a NaN period gives 0 as well.
    const float period = g->swirlPeriodMin + m1 * (g->swirlPeriodMax - g->swirlPeriodMin);
    if (!(period > 0.0f))
    {
        return 0.0f;
    }
    const float p0 = p->phase - static_cast<float>(MATH_SaturateToInt(p->phase / period)) * period;
    return kTwoPi * p0 / period;
}

// Without a branch: the direction bit differs from particle to particle.
std::uint32_t TurnedBySpeed(std::uint32_t word)
{
    // The upper half of the word is the angle, bit 15 the direction and the low 15 bits the speed.
    // For 0x00108003 the mask is all ones, which makes the turn -3: the angle goes from 0x10 to
    // 0x0D and the result is 0x000D8003. The angle wraps at sixteen bits, which is one full turn.
    const std::uint32_t backwards = 0u - ((word >> 15) & 1);
    const std::uint32_t turn = ((word & 0x7FFF) ^ backwards) - backwards;
    return (((word >> 16) + turn) << 16) | (word & 0xFFFF);
}

std::uint32_t ScaledSpin(std::uint32_t word, float factor)
{
    // Angle and direction bit stay as they are, and the new speed is masked to its 15 bits so that
    // it cannot spill into them.
    const auto speed = static_cast<std::uint32_t>(MATH_SaturateToInt(static_cast<float>(word & 0x7FFF) * factor));
    return (word & ~0x7FFFu) | (speed & 0x7FFF);
}

// What the generator asks of every particle's step, read once per update: the particles are written
// through pointers the compiler cannot tell apart from the generator's fields, so it would read them again
// for every particle.
struct StepRules
{
    const DISP_ParticleGenerator* g;
    bool swirl;
    bool forces;
    bool rotate;
    bool floor;
    bool ceiling; // only without a floor
    bool dieOnFloor;
    bool dieOnCeiling;
    bool edges;
    bool damping;
    bool spinDamping; // only with rotation
    bool extraRotations;
    // None of swirl, forces, spin damping and extra rotations: the common generators' step.
    bool plain;
    float floorBounce;
    float ceilingBounce;
    float floorSpin;
    float ceilingSpin;
    float velocityDamping;
    float spin;
};

// Copies the flags and factors that the step needs. Masked flag words are converted to bool, so a
// high bit such as kF1DieOnCeiling survives.
StepRules RulesOf(const DISP_ParticleGenerator* g)
{
    StepRules r;
    r.g = g;
    r.swirl = g->flags2 & kF2Swirl;
    r.forces = g->flags2 & DISP_PG_F2_FORCES;
    r.rotate = g->flags & kF1Rotate;
    r.floor = g->flags & kF1Floor;
    r.ceiling = (g->flags & kF1Ceiling) && !r.floor;
    r.dieOnFloor = g->flags & kF1DieOnFloor;
    r.dieOnCeiling = g->flags & kF1DieOnCeiling;
    r.edges = g->flags & DISP_PG_F1_CLAMP_EDGES;
    r.damping = g->flags & kF1Damping;
    r.spinDamping = (g->flags2 & kF2SpinDamping) && r.rotate;
    r.extraRotations = g->flags & DISP_PG_F1_EXTRA_ROTATIONS;
    // Decides which StepParticles instance runs. A new rule that MovePlain does not handle has to
    // be excluded here, or generators using it would silently take the vector path.
    r.plain = !r.swirl && !r.forces && !r.spinDamping && !r.extraRotations;
    r.floorBounce = g->floorBounce;
    r.ceilingBounce = g->ceilingBounce;
    r.floorSpin = g->floorSpin;
    r.ceilingSpin = g->ceilingSpin;
    r.velocityDamping = g->velocityDamping;
    r.spin = g->spinDamping;
    return r;
}

// bottom: the particle's lowest height.
bool SwirlActive(const StepRules& r, float bottom, float floor)
{
    // With a floor the swirl stops once the particle's lower edge is below it; without one it acts
    // at any height.
    return r.swirl && (!r.floor || bottom >= floor);
}

// The state lives in pflags: frame in bits 8 to 14, direction in bit 15, elapsed ticks in bits 16
// to 23. Time counts at 120 ticks a second, so a frame time of 0.125 s adds 15.
[[gnu::always_inline]] inline void Animate(const DISP_ParticleGenerator* g, DISP_Particle* p, std::int32_t frames,
                                           float frameTime)
{
    const std::uint32_t ticks = (p->pflags & kTickMask) >> 16;
    // A call either counts ticks or changes the frame. The change comes in the first call that
    // finds enough ticks, and the count restarts at zero.
    if (ticks < g->frameTicks)
    {
        const auto next =
            static_cast<std::uint32_t>(MATH_SaturateToInt(static_cast<float>(ticks) + frameTime * 120.0f));
        p->pflags = (p->pflags & ~kTickMask) | ((next & 0xFF) << 16);
        return;
    }
    const auto old = static_cast<std::int32_t>((p->pflags & kFrameMask) >> 8);
    p->pflags &= ~(kTickMask | kFrameMask);
    std::int32_t f = 0;
    // The end frames are not shown twice: four frames run 0, 1, 2, 3, 2, 1, 0, 1. The caller
    // passes at least two frames, so frames - 2 is never negative.
    if (g->flags2 & kF2ForthAndBack)
    {
        if (p->pflags & kBackwards)
        {
            f = old - 1;
            if (f == -1)
            {
                f = 1;
                p->pflags &= ~kBackwards;
            }
        }
        else
        {
            f = old + 1;
            if (f >= frames)
            {
                p->pflags |= kBackwards;
                f = frames - 2;
            }
        }
    }
    else if (g->flags2 & kF2RandomFrame)
    {
        f = MATH_SaturateToInt(static_cast<float>(frames - 1) * MATH_RandRange(0.0f, 1.0f));
    }
    else
    {
        f = old + 1;
        if (f >= frames)
        {
            // Without looping, the animation stays on its last frame.
            f = (g->flags2 & kF2Loop) ? 0 : frames - 1;
        }
    }
    // The clamp also brings back a stored frame number that lies outside the present grid.
    p->pflags |= (static_cast<std::uint32_t>(std::clamp(f, 0, frames - 1)) << 8) & kFrameMask;
}

// With kPlain the rules outside the plain set are known to be off, so their tests leave the step.
template <bool kPlain> void Rotate(const StepRules& r, DISP_Particle* p, std::uint32_t* extra, float floor)
{
    const DISP_ParticleGenerator* g = r.g;
    // Under swirl the angle is set afresh from the cosine of the phase rather than accumulated.
    // The new word has no speed bits, so the turn by speed further down leaves it alone. A zero
    // result becomes 0x10000, which is nonzero yet still zero in the top ten bits that hold the
    // angle.
    if (!kPlain && SwirlActive(r, p->position.z - p->height, floor))
    {
        const SwirlVariation v = VariationOf(p);
        const float angle = MATH_FastCos(SwirlFraction(g, p, v.m1)) * g->angleMax * kAngleSteps;
        const auto packed = static_cast<std::uint32_t>(MATH_SaturateToInt(angle)) << 22;
        p->rotation = packed != 0 ? packed : 0x10000;
    }
    if (!kPlain && r.forces)
    {
        // Here the low half of the word is read as an angle over a full turn. Its difference from
        // the phase, in radians, becomes sixteen-bit steps that are added to the upper half.
        const auto w = static_cast<float>(p->rotation & 0xFFFF);
        const auto turn =
            static_cast<std::uint32_t>(MATH_SaturateToInt((w * kTwoPi / 65536.0f - p->phase) * kSpinSteps));
        p->rotation = (((p->rotation >> 16) + turn) << 16) | (p->rotation & 0xFFFF);
    }
    p->rotation = TurnedBySpeed(p->rotation);
    if (!kPlain && extra)
    {
        extra[0] = TurnedBySpeed(extra[0]);
        extra[1] = TurnedBySpeed(extra[1]);
    }
}

// A default Mesh, with null geometry, stands for no usable source; StepParticles then leaves the
// particles on triangles where they are.
struct Mesh
{
    const DISP_Geometry* geometry = nullptr;
    const MATH_Vector* positions = nullptr;
    const MATH_Vector* normals = nullptr;
    std::uint32_t vertexCount = 0;
    const MATH_Matrix* matrix = nullptr;
};

void PlaceOnTriangle(const DISP_ParticleGenerator* g, DISP_Particle* p, const Mesh& mesh)
{
    // For these particles the storage of velocity holds a DISP_TrianglePlace instead, copied in
    // and out with memcpy. Move must therefore never run on them, as it would take the place for a
    // speed.
    DISP_TrianglePlace place;
    std::memcpy(&place, &p->velocity, sizeof place);
    if (place.element >= mesh.geometry->elementCount)
    {
        return;
    }
    const DISP_Element& element = mesh.geometry->elements[place.element];
    if (element.faceCount == 0)
    {
        return;
    }
    // A triangle number beyond the element falls back to the first one and is written back, so the
    // particle keeps that triangle from then on.
    if (place.triangle >= element.faceCount)
    {
        place.triangle = 0;
        std::memcpy(&p->velocity, &place, sizeof place);
    }
    const DISP_Face& face = element.faces[place.triangle];
    MATH_Vector local = MATH_ZeroVector;
    for (int c = 0; c < 3; ++c)
    {
        const std::uint16_t corner = face.vertices[c];
        // The position is written after the loop, so leaving here keeps the particle at its last
        // place.
        if (corner >= mesh.vertexCount)
        {
            return;
        }
        // The weights are bytes where 255 means 1: weights 255, 0, 0 put the particle exactly on
        // the first corner. Along normals, the corner normals are blended by the same weights and
        // scaled by the stored speed.
        const float w = static_cast<float>(place.weights[c]) / 255.0f;
        MATH_Vec3AddScaled(&local, &local, &mesh.positions[corner], w);
        if ((g->flags & kF1AlongNormals) && mesh.normals)
        {
            MATH_Vec3AddScaled(&local, &local, &mesh.normals[corner], w * place.speed);
        }
    }
    MATH_TransformPoint(&p->position, mesh.matrix, &local);
}

void PlayFloorSound(const DISP_ParticleGenerator* g, OBJ_GameObject* object, const DISP_Particle* p)
{
    const DISP_ParticleServices& services = DISP_GetParticleServices();
    if (g->soundEvent == -1 || !services.floorSoundsAllowed || !services.floorSoundsAllowed())
    {
        return;
    }
    // The first death sounds and then every tenth. Deaths turned away by the test above do not
    // advance the counter.
    if (g_floorDeaths++ % 10 == 0 && services.playSound)
    {
        services.playSound(object, g->soundEvent, &p->position);
    }
}

void Kill(DISP_Particle* p)
{
    // Assigning the flags drops all others, including a birth bit. With no life left, the next
    // update that makes a whole step goes straight to the last branch of EndPhases: the end
    // generators fire, the one at death does not.
    p->pflags = DISP_PARTICLE_DEATH;
    p->life = 0.0f;
}

// Works on copies of the moving fields and writes them back once: the particle's own fields would be
// stored and read again at every operation. Inlined in the general step, which calls it for every particle.
[[gnu::always_inline]] inline void Move(const StepRules& r, OBJ_GameObject* object, DISP_Particle* p,
                                        const MATH_Vector& a, float h, std::int32_t steps, float floor, float ceiling)
{
    const DISP_ParticleGenerator* g = r.g;
    MATH_Vector position = p->position;
    MATH_Vector velocity = p->velocity;
    std::uint32_t rotation = p->rotation;
    const float height = p->height;
    for (std::int32_t step = 0; step < steps; ++step)
    {
        // The swirl alters the vertical acceleration for this step alone, so it starts from a.z
        // each time.
        float az = a.z;
        if (SwirlActive(r, position.z - height, floor))
        {
            const SwirlVariation v = VariationOf(p);
            const float s = MATH_FastSin(SwirlFraction(g, p, v.m1));
            // m2 picks this particle's amplitude between angleMin and forceDamping. The sine then
            // replaces one horizontal velocity component instead of adding to it.
            const float amplitude = g->angleMin + v.m2 * (g->forceDamping - g->angleMin);
            (v.m3 ? velocity.x : velocity.y) = s * amplitude;
            // Within 0.65 of zero the pull keeps the direction of a.z, beyond that it turns round,
            // and it fades towards the extremes: s = 0.5 gives 0.5 * a.z, s = -0.5 gives -0.5 and
            // after the change of sign 0.5, s = 0.8 gives 0.2 and then -0.2.
            az = a.z * ((s >= 0.0f ? 1.0f : -1.0f) - s);
            if ((s > -0.65f && s < 0.0f) || s > 0.65f)
            {
                az = -az;
            }
        }
        const MATH_Vector accelerationStep{a.x * h, a.y * h, az * h};
        // 0.008333 is half of a sixtieth, so these lines add the half a * t * t share of the path.
        // It exists under the forces rule alone.
        if (r.forces)
        {
            MATH_Vec3AddScaled(&position, &position, &p->force, DISP_PG_STEP * 0.008333f);
            MATH_Vec3AddScaled(&position, &position, &accelerationStep, 0.008333f);
        }
        // The position moves with the velocity from before this step's acceleration. MovePlain
        // keeps the same order; changing it in one place would make the two paths drift apart.
        MATH_Vec3AddScaled(&position, &position, &velocity, DISP_PG_STEP);
        bool bounced = false;
        if (r.floor && position.z - height < floor)
        {
            // With edges the particle rests on its lower edge: floor 0 and height 2 put z at 2.
            // Otherwise its centre is put on the floor.
            position.z = r.edges ? floor + height : floor;
            bounced = true;
            if (r.dieOnFloor)
            {
                // Written early because PlayFloorSound reads the position from the particle, not
                // from the local copy.
                p->position = position;
                Kill(p);
                PlayFloorSound(g, object, p);
            }
            else
            {
                // A fall of -4 with a bounce of 0.5 becomes a rise of 2.
                velocity.z = -r.floorBounce * velocity.z;
                if (r.spinDamping)
                {
                    rotation = ScaledSpin(rotation, r.floorSpin);
                }
            }
        }
        else if (r.ceiling && position.z + height > ceiling)
        {
            position.z = r.edges ? ceiling - height : ceiling;
            bounced = true;
            if (r.dieOnCeiling)
            {
                Kill(p);
            }
            else
            {
                velocity.z = -r.ceilingBounce * velocity.z;
                if (r.spinDamping)
                {
                    rotation = ScaledSpin(rotation, r.ceilingSpin);
                }
            }
        }
        // A step that hits a level takes no acceleration, so the reflected speed is not reduced at
        // once by gravity. Damping below still applies.
        if (!bounced)
        {
            MATH_Vec3AddTo(&velocity, &accelerationStep);
        }
        if (r.damping)
        {
            MATH_Vec3ScaleInPlace(&velocity, r.velocityDamping);
        }
        if (r.spinDamping)
        {
            rotation = ScaledSpin(rotation, r.spin);
        }
    }
    p->position = position;
    p->velocity = velocity;
    p->rotation = rotation;
}

// Move out of line, for the plain step's rare particles that die on a floor or a ceiling: inlined there,
// it would take the registers of the common ones.
[[gnu::noinline]] void MoveApart(const StepRules& r, OBJ_GameObject* object, DISP_Particle* p, const MATH_Vector& a,
                                 float h, std::int32_t steps, float floor, float ceiling)
{
    Move(r, object, p, a, h, steps, floor, ceiling);
}

// The plain rules' motion (no swirl, forces or spin damping) works on vectors of the lanes x, y, z and an
// unused fourth, with each choice made by masks: whether a particle reaches the floor in a step follows no
// pattern that the processor could predict. A ceiling counts only without a floor, so one level serves
// both: the ceiling's test is the floor's on negated heights (exact, as negation is). Prepared once per
// entry; without either, the test level is -infinity, which no particle reaches.
struct PlainMotion
{
    __m128 acceleration; // a x h
    __m128 bounce;       // 1, 1, -bounce
    __m128 damping;
    __m128 sign; // the sign bits: negates the heights for a ceiling
    __m128 test; // floor, -ceiling or -infinity
    __m128 level;
    bool edges;
    bool damp;
    bool dies;
};

// Folds floor and ceiling into one comparison. For a ceiling of 10, a height of 1 and z = 9.5, the
// negated test is -9.5 - 1 = -10.5 < -10, a hit, just as 9.5 + 1 > 10 would be.
PlainMotion PlainMotionOf(const StepRules& r, const MATH_Vector& a, float h, float floor, float ceiling)
{
    PlainMotion m;
    m.acceleration = _mm_setr_ps(a.x * h, a.y * h, a.z * h, 0.0f);
    m.bounce = _mm_setr_ps(1.0f, 1.0f, r.ceiling ? -r.ceilingBounce : -r.floorBounce, 1.0f);
    m.damping = _mm_set1_ps(r.velocityDamping);
    // -0.0 has the sign bit alone, so an exclusive or with it negates a value, and with 0.0 leaves
    // it unchanged.
    m.sign = _mm_set1_ps(r.ceiling ? -0.0f : 0.0f);
    m.test = _mm_set1_ps(r.floor ? floor : r.ceiling ? -ceiling : -INFINITY);
    m.level = _mm_set1_ps(r.ceiling ? ceiling : floor);
    m.edges = r.edges;
    m.damp = r.damping;
    m.dies = r.ceiling ? r.dieOnCeiling : r.dieOnFloor;
    return m;
}

// Works on bits, so a lane of the mask must be all ones or all zeros, as the comparisons deliver
// it.
__m128 Blend(__m128 mask, __m128 yes, __m128 no)
{
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}

// Move's results, bit for bit, under the plain rules. A particle that would die on the floor or the ceiling
// in one of the steps is left untouched for Move (false).
bool MovePlain(const PlainMotion& m, DISP_Particle* p, std::int32_t steps)
{
    // Restricts the correction to the height: the hit mask fills all four lanes, and without this
    // x and y would be set to the level too.
    const __m128 zLane = _mm_castsi128_ps(_mm_setr_epi32(0, 0, -1, 0));
    // The position's fourth lane holds the velocity's x. The velocity is read without the rotation word
    // after it, which was just stored: a load across a recent smaller store waits for it.
    __m128 position = _mm_loadu_ps(&p->position.x);
    __m128 velocity = _mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(&p->velocity.x)),
                                    _mm_load_ss(&p->velocity.z));
    const __m128 height = _mm_set1_ps(p->height);
    // floor + height, or ceiling - height.
    const __m128 stop = m.edges ? _mm_add_ps(m.level, _mm_xor_ps(height, m.sign)) : m.level;
    for (std::int32_t step = 0; step < steps; ++step)
    {
        position = _mm_add_ps(position, _mm_mul_ps(velocity, _mm_set1_ps(DISP_PG_STEP)));
        // z - height < floor, or -(z + height) < -ceiling.
        const __m128 z = _mm_shuffle_ps(position, position, _MM_SHUFFLE(2, 2, 2, 2));
        const __m128 bounced = _mm_cmplt_ps(_mm_sub_ps(_mm_xor_ps(z, m.sign), height), m.test);
        // Nothing has been stored yet at this point. The caller can run the general Move over all
        // the steps again from the same start.
        if (m.dies && _mm_movemask_ps(bounced))
        {
            return false;
        }
        position = Blend(_mm_and_ps(bounced, zLane), stop, position);
        // On a hit the bounce factors apply and the acceleration is left out, the same choice as
        // in Move. The factors of 1 keep x and y unchanged.
        velocity = Blend(bounced, _mm_mul_ps(velocity, m.bounce), _mm_add_ps(velocity, m.acceleration));
        if (m.damp)
        {
            velocity = _mm_mul_ps(velocity, m.damping);
        }
    }
    // The position's fourth lane lands on the velocity's x, which the next store writes.
    _mm_storeu_ps(&p->position.x, position);
    _mm_storel_pi(reinterpret_cast<__m64*>(&p->velocity.x), velocity);
    _mm_store_ss(&p->velocity.z, _mm_movehl_ps(velocity, velocity));
    return true;
}

// The height that relative levels are measured from. Entry 0 follows the object itself; later
// entries take their user value, then the attached object, then their own matrix. A user value of
// exactly 0 counts as not given.
float BaseHeight(OBJ_GameObject* object, const DISP_PartGenEntry& entry, std::int32_t index)
{
    if (index == 0)
    {
        return object->matrices ? object->matrices[0].m[3][2] : 0.0f;
    }
    if (entry.userValue != 0.0f)
    {
        return entry.userValue;
    }
    void* attached = nullptr;
    LOA_GetHandleAddress(entry.attachHandle, &attached);
    if (auto* attachObject = static_cast<OBJ_GameObject*>(attached); attachObject && attachObject->matrices)
    {
        return attachObject->matrices[0].m[3][2];
    }
    return entry.matrix.m[3][2];
}

// Ends phases while the step total outruns them; false when the particle died.
bool EndPhases(DISP_ParticleGenerator* g, OBJ_GameObject* object, DISP_Particle* p, float d, const Spawn spawns[3])
{
    // A loop, because one update can outlast several short phases. A new phase starts with its
    // full drawn life, without taking off what the old one lacked; the caller then subtracts the
    // whole d.
    while (p->life < d)
    {
        if (p->pflags & DISP_PARTICLE_BIRTH)
        {
            p->life = MATH_RandRange(g->lifeMin, g->lifeMax);
            // A drawn life of zero gets an inverse of zero instead of a division by zero, and the
            // loop goes straight on to the next phase.
            p->invLife = p->life > 0.0f ? 1.0f / p->life : 0.0f;
            p->pflags &= ~DISP_PARTICLE_BIRTH;
        }
        else if (!(p->pflags & DISP_PARTICLE_DEATH))
        {
            // This generator fires as the dying phase begins. The two end generators wait until
            // that phase is over and the particle disappears.
            Fire(spawns[0], *p, g->spawnAtDeathCount, d);
            p->life = MATH_RandRange(g->deathLifeMin, g->deathLifeMax);
            p->invLife = p->life > 0.0f ? 1.0f / p->life : 0.0f;
            p->pflags |= DISP_PARTICLE_DEATH;
        }
        else
        {
            // A paused generator that names itself as its end generator does not refill itself, so
            // its particles can run out.
            if (!(spawns[1].object == object && (g->flags & DISP_PG_F1_PAUSE)))
            {
                Fire(spawns[1], *p, g->spawnAtEndCount, d);
            }
            Fire(spawns[2], *p, g->spawnAtEnd2Count, d);
            return false;
        }
    }
    return true;
}

// Sets the idle bit when nothing is left to do; it is not cleared here. Live particles or an
// unspent budget in any entry keep the object awake.
void UpdateIdle(OBJ_GameObject* object, const DISP_ParticleGenerator* g, const DISP_PartGenInstance* instance)
{
    if (!(g->flags & DISP_PG_F1_ENABLED))
    {
        object->thirdFlags |= kIdleBit;
        return;
    }
    bool pausedEverywhere = (g->flags & DISP_PG_F1_PAUSE) != 0;
    for (std::int32_t i = 0; i < instance->entryCount; ++i)
    {
        const DISP_PartGenEntry& entry = instance->entries[i];
        if (entry.liveCount != 0 || ((g->flags & kF1Budget) && entry.budget != 0))
        {
            return;
        }
        pausedEverywhere = pausedEverywhere && (entry.entryFlags & DISP_PG_F1_PAUSE);
    }
    // With no particles left, an unpaused generator without a budget could still emit, so it must
    // not go idle.
    if ((g->flags & kF1Budget) || pausedEverywhere)
    {
        object->thirdFlags |= kIdleBit;
    }
}

void EndEmptyEntry(DISP_ParticleGenerator* g, DISP_PartGenInstance* instance, DISP_PartGenEntry* entry)
{
    if (entry->liveCount != 0)
    {
        return;
    }
    // Empty with its budget spent, the entry gives back its data. A one-shot generator with a
    // single entry is then switched off, and its budget is refilled so that it can be enabled
    // again for a full run.
    if (entry->budget == 0)
    {
        DISP_PartGen_FreeEntryData(entry, instance);
        if ((g->flags2 & kF2OneShot) && instance->entryCapacity == 1)
        {
            g->flags &= ~DISP_PG_F1_ENABLED;
            entry->budget = instance->maxParticles;
        }
    }
    // This ending does not wait for the budget. It clears its own request flag, so it takes effect
    // once and has to be asked for again.
    if (entry->liveCount == 0 && (g->flags2 & kF2DisableWhenEmpty) && instance->entryCapacity == 1)
    {
        DISP_PartGen_FreeEntryData(entry, instance);
        g->flags &= ~DISP_PG_F1_ENABLED;
        g->flags2 &= ~kF2DisableWhenEmpty;
        entry->budget = instance->maxParticles;
    }
}

// The particle at from (with its rotation words and colours) takes the place to.
void MoveParticle(DISP_PartGenEntry* entry, std::int32_t from, std::int32_t to)
{
    // The arrays run in parallel by particle number: two rotation words and 16 bytes of colours
    // belong to each particle. Leaving one out would give the moved particle another's looks.
    entry->particles[to] = entry->particles[from];
    if (entry->rotations)
    {
        entry->rotations[2 * to] = entry->rotations[2 * from];
        entry->rotations[2 * to + 1] = entry->rotations[2 * from + 1];
    }
    if (entry->colours)
    {
        std::memcpy(&entry->colours[4 * to], &entry->colours[4 * from], 16);
    }
}

Mesh MeshOf(const DISP_ParticleGenerator* g, std::int32_t fromContext)
{
    Mesh mesh;
    OBJ_GameObject* source = g->meshSource;
    if (!source || !source->matrices || !(source->identityFlags & OBJ_ID_VISUAL) || !source->base ||
        !source->base->visual)
    {
        return mesh;
    }
    DISP_GraphicObject* graphic = source->base->visual->graphicObject;
    // The type is checked before the cast below; any other kind of visual gives an empty Mesh.
    if (DISP_GraphicObjectTypeIndex(graphic) != DISP_TYPE_GEOMETRY)
    {
        return mesh;
    }
    mesh.geometry = reinterpret_cast<const DISP_Geometry*>(graphic);
    // When the caller asks for it, the vertices come from the context instead of the geometry. The
    // count is limited to DISP_WORK_VERTICES, and PlaceOnTriangle checks its corners against that.
    mesh.positions =
        fromContext && DISP_CurrentContext ? DISP_CurrentContext->currentVertices : mesh.geometry->positions;
    mesh.normals = mesh.geometry->normals;
    mesh.vertexCount = std::min<std::uint32_t>(mesh.geometry->vertexCount, DISP_WORK_VERTICES);
    mesh.matrix = source->matrices;
    return mesh;
}

// What an update hands to the step of an entry's particles.
struct Pass
{
    const StepRules& rules;
    OBJ_GameObject* object;
    const Spawn* spawns;
    const Mesh* mesh;
    MATH_Vector a;
    // Time factor of the acceleration, possibly reduced by visibility. Velocities are still
    // applied over the full DISP_PG_STEP.
    float h;
    float frameTime;
    std::int32_t frames;
    float floor;
    float ceiling;
    std::int32_t steps;
    // The time that steps stand for. Lives are reduced by this and not by the frame time, so
    // ageing and motion stay together.
    float d;
};

// plain: the motion of the plain rules, for kPlain only.
template <bool kPlain>
void StepParticles(DISP_ParticleGenerator* g, DISP_PartGenEntry* entry, const Pass& pass, const PlainMotion* plain)
{
    const StepRules& rules = pass.rules;
    const bool forces = !kPlain && rules.forces;
    // Particles that spawned generators add to this entry during the pass wait for the next update:
    // processing them now could spawn without end.
    std::int32_t passEnd = entry->liveCount;
    std::int32_t i = 0;
    while (i < passEnd)
    {
        DISP_Particle* p = &entry->particles[i];
        std::uint32_t* extra = entry->rotations ? &entry->rotations[2 * i] : nullptr;
        if (pass.frames > 1)
        {
            Animate(g, p, pass.frames, pass.frameTime);
        }
        if (forces)
        {
            DISP_PartForce_Damp(p, g, pass.d);
            if (entry->forces)
            {
                DISP_PartForce_Apply(p, g, entry->forces, pass.d);
            }
        }
        if (p->life < pass.d && !EndPhases(g, pass.object, p, pass.d, pass.spawns))
        {
            // The last particle fills the gap. With five particles and a death at 1, number 4
            // moves to 1, passEnd drops to 4 and place 1 is looked at again. If spawning had
            // raised the count to 7, number 6 would move there instead; it is new, so it is passed
            // over until the next update.
            const std::int32_t last = --entry->liveCount;
            if (i != last)
            {
                MoveParticle(entry, last, i);
            }
            if (last < passEnd)
            {
                --passEnd;
            }
            else
            {
                ++i;
            }
            continue;
        }
        // EndPhases has made sure that life is at least d, so the remainder is not negative.
        p->life -= pass.d;
        if (!kPlain && rules.swirl)
        {
            p->phase += pass.d;
        }
        // Rotation runs before the motion, so its swirl test sees the height from the start of
        // this update.
        if (rules.rotate && !(p->pflags & kOrientedStatic))
        {
            Rotate<kPlain>(rules, p, rules.extraRotations ? extra : nullptr, pass.floor);
        }
        // Oriented static particles do not move.
        if (!(p->pflags & kOrientedStatic))
        {
            if (!(p->pflags & kOnTriangle))
            {
                if constexpr (!kPlain)
                {
                    Move(rules, pass.object, p, pass.a, pass.h, pass.steps, pass.floor, pass.ceiling);
                }
                else if (!MovePlain(*plain, p, pass.steps))
                {
                    // MovePlain refused without changing anything, so the general motion repeats
                    // all the steps and deals with the death and its sound.
                    MoveApart(rules, pass.object, p, pass.a, pass.h, pass.steps, pass.floor, pass.ceiling);
                }
            }
            else if (pass.mesh->geometry && pass.mesh->positions)
            {
                PlaceOnTriangle(g, p, *pass.mesh);
            }
        }
        ++i;
    }
}
} // namespace

void DISP_PartGen_ResetFloorSoundCounter()
{
    g_floorDeaths = 0;
}

void DISP_PartGen_AllowPlainStep(bool allowed)
{
    g_plainStep = allowed;
}

// Steps one generator by dt. The particles live in the instance's entries and the time remainder
// stays with each entry, so entries can make different numbers of steps in the same call.
void DISP_PartGen_Update(OBJ_GameObject* object, DISP_ParticleGenerator* g, DISP_PartGenInstance* instance, float dt,
                         std::int32_t fromContext)
{
    if (!instance)
    {
        return;
    }
    const std::int32_t frames = std::min<std::int32_t>((g->frameColumns * g->frameRows) & 0xFF, DISP_PG_MAX_FRAMES);
    if (frames == 0 && !(g->flags & kF1Trail))
    {
        const float lives = g->birthLifeMax + g->lifeMax + g->deathLifeMax;
        // Slow generators without frames update every second frame. Lives adding up to 4 give k =
        // 0.5, so the speeds must sum to less than 1 and the acceleration stay below 0.5. Lives of
        // zero make k infinite, which any finite speed satisfies.
        const float k = lives != 0.0f ? 2.0f / lives : INFINITY;
        const float speeds = std::fabs(g->speedMax) + std::fabs(g->speedMin);
        if (speeds < 2.0f * k && MATH_Vec3Length(&g->acceleration) < k)
        {
            // frameStamp still holds the frame of the last Step. An odd stamp skips this update
            // and an even one covers double the time.
            if (instance->frameStamp & 1)
            {
                return;
            }
            dt *= 2.0f;
        }
    }
    float floor = g->floorLevel;
    float ceiling = g->ceilingLevel;
    float h = DISP_PG_STEP;
    if ((g->flags2 & DISP_PG_F2_VISIBILITY_SPEED) && !(object->secondFlags & kNoVisibilitySpeed))
    {
        h = DISP_PG_STEP * std::max(static_cast<float>(object->fadeLevel) / 255.0f, g->minSpeedFactor);
    }
    const Mesh mesh = (g->flags & kF1OnTriangles) ? MeshOf(g, fromContext) : Mesh{};
    // EndPhases relies on this order: death first, then the two ends. The objects are looked up
    // once here and not again for each particle.
    const Spawn spawns[3] = {SpawnOf(g->spawnAtDeath), SpawnOf(g->spawnAtEnd), SpawnOf(g->spawnAtEnd2)};
    MATH_Vector a = g->acceleration;
    const DISP_ParticleServices& services = DISP_GetParticleServices();
    MATH_Vector field;
    // field is filled by computeForce and read only if that call reports success. While
    // DISP_PlayingBack() holds, its influence is subtracted.
    if (g->forceFactor != 0.0f && services.computeForce &&
        services.computeForce(object, OBJ_GetForceSource(object), &field))
    {
        MATH_Vec3AddScaled(&a, &a, &field, DISP_PlayingBack() ? -g->forceFactor : g->forceFactor);
    }
    const float frameTime = DISP_ObjFrameTimeAbs(object);
    const StepRules rules = RulesOf(g);
    for (std::int32_t e = 0; e < instance->entryCount; ++e)
    {
        DISP_PartGenEntry* entry = &instance->entries[e];
        if (!entry->particles)
        {
            continue;
        }
        if (g->flags2 & kF2RelativeLevels)
        {
            const float base = BaseHeight(object, *entry, e);
            // Built from the generator's own levels each time, so one entry's base height does not
            // carry over into the next.
            floor = g->floorLevel + base;
            ceiling = g->ceilingLevel + base;
        }
        // Time too short for a whole step is kept for the next update. For t = 0.04, t * 60 = 2.4
        // gives two steps, and about 0.0067 stays in the accumulator. With no whole step d is 0:
        // no phase ends and nothing moves, but Animate still counts the frame time.
        const float t = dt + entry->stepAccumulator;
        const std::int32_t steps = MATH_SaturateToInt(t * 60.0f);
        const float d = static_cast<float>(steps) * DISP_PG_STEP;
        entry->stepAccumulator = t - d;
        const Pass pass{rules, object, spawns, &mesh, a, h, frameTime, frames, floor, ceiling, steps, d};
        // The rules are the same for all entries, but the motion is prepared per entry, since
        // relative levels can differ.
        if (rules.plain && g_plainStep)
        {
            const PlainMotion motion = PlainMotionOf(rules, a, h, floor, ceiling);
            StepParticles<true>(g, entry, pass, &motion);
        }
        else
        {
            StepParticles<false>(g, entry, pass, nullptr);
        }
        if (rules.forces)
        {
            // The entry's forces serve a single pass and are given up after it.
            DISP_PartForce_Free(entry);
        }
        // Comes after the pass, when liveCount is final. It may clear the enabled flag, which
        // UpdateIdle below and the caller then read.
        EndEmptyEntry(g, instance, entry);
    }
    UpdateIdle(object, g, instance);
}
