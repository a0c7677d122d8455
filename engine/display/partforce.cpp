/*
 * Keeps a list of force records per generator entry and turns them into sideways pushes on
 * particles. For one particle, the signs of two record fields choose a point, plane or directional
 * force; the pushes are summed and added to the particle's x and y force after the last record. A
 * force that acts also sets the particle's phase and, if the generator asks for it, starts the
 * particle's death early. Damping later shrinks force and phase exponentially with time.
 */
#include "engine/display/partforce.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/colour.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "platform/crtrand.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr std::uint32_t kF2ForceDeath = 0x100;
constexpr std::uint32_t kF1FadeWholeColour = 0x2;
constexpr std::uint32_t kF1BirthFadeIn = 0x100;
constexpr float kPointReach = 11.0f;
constexpr float kPointStrength = 275.0f;
constexpr float kPointCap = 750.0f;
constexpr float kPlaneCap = 400.0f;
constexpr float kDirectionalAhead = 1.92f;

// The sum over all records for one particle. A record can act with a zero push, so acted is
// tracked apart from x and y.
struct Push
{
    float x = 0.0f;
    float y = 0.0f;
    bool acted = false;
};

void MaybeStartDeath(DISP_Particle* particle, const DISP_ParticleGenerator* generator, float time)
{
    // Life counts down, so a particle that has no more than this step left is not forced.
    if (particle->life > time && (generator->flags2 & kF2ForceDeath))
    {
        DISP_PartForce_StartDeath(particle, generator);
    }
}

void ApplyPoint(DISP_Particle* p, const DISP_ParticleGenerator* g, const float* f, float time, Push* push)
{
    const float ox = p->position.x - f[0];
    const float oy = p->position.y - f[1];
    const float d2 = ox * ox + oy * oy;
    const float s = f[5];
    // Both sides are squared lengths: with s = 4 the reach is sqrt(44), about 6.6 units. At that
    // edge k is 275 / 11 = 25 whatever s is.
    if (d2 > kPointReach * s)
    {
        return;
    }
    // On the centre the offset is zero: no push, but the cap still sets the phase.
    const float k = d2 > 0.0f ? std::min(kPointCap, s * kPointStrength / d2) : kPointCap;
    push->x += k * ox;
    push->y += k * oy;
    push->acted = true;
    // Phase is overwritten, not summed, so the last record that acts decides it.
    p->phase = k * f[9];
    MaybeStartDeath(p, g, time);
}

void ApplyPlane(DISP_Particle* p, const DISP_ParticleGenerator* g, const float* f, float time, Push* push)
{
    const float rx = p->position.x - f[0];
    const float ry = p->position.y - f[1];
    const float r2 = rx * rx + ry * ry;
    // Squared again: only particles within about 1.73 units of the record's vertical axis are
    // considered.
    if (r2 > 3.0f)
    {
        return;
    }
    const float nx = f[15], ny = f[16], nz = f[17];
    // Signed distance along the normal from particle to plane, negative on the side the normal
    // points to. This and the foot point below need a normal of unit length.
    const float h = (f[0] - p->position.x) * nx + (f[1] - p->position.y) * ny + (f[2] - p->position.z) * nz;
    const float footX = p->position.x + h * nx - f[0];
    const float footY = p->position.y + h * ny - f[1];
    const float footZ = p->position.z + h * nz - f[2];
    // Only the half of the plane that f[3] to f[5] point towards acts. f[5] is always negative
    // here, because its sign is what selected this shape.
    if (footX * f[3] + footY * f[4] + footZ * f[5] <= 0.0f || std::fabs(h) > 2.0f)
    {
        return;
    }
    const float hr = h * h * r2;
    // With h = 1 and r2 = 2, k is 10; the cap takes over once the product falls to 0.05.
    const float k = hr > 0.0f ? std::min(kPlaneCap, 20.0f / hr) : kPlaneCap;
    // The normal pointing from the plane to the particle; on the plane there is none, and no push.
    const float dx = -h * nx, dy = -h * ny, dz = -h * nz;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length > 0.0f)
    {
        push->x += k * dx / length;
        push->y += k * dy / length;
    }
    push->acted = true;
    p->phase = k * 0.0015f;
    MaybeStartDeath(p, g, time);
}

void ApplyDirectional(DISP_Particle* p, const DISP_ParticleGenerator* g, const float* f, float time, Push* push)
{
    const float ox = p->position.x - f[0];
    const float oy = p->position.y - f[1];
    const float t = ox * ox + oy * oy;
    // The direction is used in x and y only, and is normalised below so that the dot product is a
    // true cosine.
    const float dLength = std::sqrt(f[3] * f[3] + f[4] * f[4]);
    // On the centre (or without a direction) there is no offset to push along.
    if (t > f[7] || t <= 0.0f || dLength <= 0.0f)
    {
        return;
    }
    const float m = f[6];
    const float dx = f[3] / dLength, dy = f[4] / dLength;
    const float distance = std::sqrt(t);
    const float ux = ox / distance, uy = oy / distance;
    const float cosine = ux * dx + uy * dy;
    bool acted = false;
    if (cosine > 0.0f)
    {
        if (distance < kDirectionalAhead)
        {
            const float q = std::min(g->forceParamA, (kDirectionalAhead - distance) * g->swirlPeriodMax * f[8] * m);
            push->x += ux;
            push->y += uy;
            p->phase = q * f[9];
            acted = true;
        }
    }
    else
    {
        const float r = std::sqrt(distance);
        // The limits f[12] and f[13] apply to the root of the distance, so a limit of 2 means 4
        // units. The cosine keeps a cone of about 37 degrees around straight behind.
        if (f[12] <= r && r <= f[13] && cosine < -0.8f)
        {
            // The cross product's sign tells the side, and the push goes outwards. With direction
            // (0, 1) and offset (1, -3) it is -1, so the push is along +x. Exactly on the line
            // counts as left.
            const bool right = dx * oy - dy * ox < 0.0f;
            const float sx = right ? dy : -dy;
            const float sy = right ? -dx : dx;
            const float z = std::min(g->forceParamB, g->swirlPeriodMax * f[10] * r * m);
            push->x += z * sx;
            push->y += z * sy;
            p->phase = z * f[11];
            acted = true;
        }
    }
    if (acted)
    {
        push->acted = true;
        MaybeStartDeath(p, g, time);
    }
}

float DampFactor(float base, float time)
{
    // base to the power time, so two half steps damp as much as one whole step. The logarithm
    // needs a positive base; any other clears the value at once.
    return base > 0.0f ? std::exp(time * std::log(base)) : 0.0f;
}
} // namespace

void DISP_PartForce_Add(DISP_PartGenEntry* entry, const DISP_PartForceRecord* record)
{
    if (!entry->forces)
    {
        entry->forces =
            static_cast<DISP_PartForceList*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(DISP_PartForceList)));
        // Zeroing makes the count 0 before the first record is stored.
        std::memset(entry->forces, 0, sizeof(DISP_PartForceList));
    }
    // Records beyond the fixed capacity are dropped silently.
    if (entry->forces->count < DISP_PART_FORCE_MAX)
    {
        entry->forces->records[entry->forces->count++] = *record;
    }
}

void DISP_PartForce_Free(DISP_PartGenEntry* entry)
{
    MEM_Free(entry->forces);
    // The null pointer lets a later add allocate a fresh list.
    entry->forces = nullptr;
}

void DISP_PartForce_Apply(DISP_Particle* particle, const DISP_ParticleGenerator* generator,
                          const DISP_PartForceList* list, float time)
{
    Push push;
    const int count = std::min<int>(list->count, DISP_PART_FORCE_MAX);
    for (int i = 0; i < count; ++i)
    {
        const float* f = list->records[i].f;
        // f[5] selects the shape by sign: negative for a plane, positive for a point, zero for
        // directional. A record with f[5] and f[6] both zero does nothing.
        if (f[5] < 0.0f)
        {
            if (f[6] > 0.0f)
            {
                ApplyPlane(particle, generator, f, time, &push);
            }
        }
        else if (f[5] > 0.0f)
        {
            ApplyPoint(particle, generator, f, time, &push);
        }
        else if (f[6] > 0.0f)
        {
            const float dx = particle->position.x - f[0];
            const float dy = particle->position.y - f[1];
            const float dz = particle->position.z - f[2];
            // f[7] is a squared radius, tested here in three dimensions although the force itself
            // works in x and y.
            if (dx * dx + dy * dy + dz * dz < f[7])
            {
                ApplyDirectional(particle, generator, f, time, &push);
            }
        }
    }
    if (push.acted)
    {
        particle->force.x += push.x;
        particle->force.y += push.y;
    }
}

void DISP_PartForce_Damp(DISP_Particle* particle, const DISP_ParticleGenerator* generator, float time)
{
    if (particle->force.x != 0.0f || particle->force.y != 0.0f)
    {
        const float k = DampFactor(generator->forceDamping, time);
        particle->force.x *= k;
        particle->force.y *= k;
        particle->force.z *= k;
    }
    if (particle->phase > 0.0001f)
    {
        particle->phase *= DampFactor(generator->forceSpinDamping, time);
    }
}

void DISP_PartForce_StartDeath(DISP_Particle* particle, const DISP_ParticleGenerator* generator)
{
    if (particle->pflags & DISP_PARTICLE_BIRTH)
    {
        // Share of the birth phase already passed: 1 of 4 units left gives 0.75.
        const float f = 1.0f - particle->invLife * particle->life;
        std::uint32_t colour = DISP_ColorLerp(generator->colourBirth, generator->colourMain, f);
        if (generator->flags & kF1BirthFadeIn)
        {
            const std::uint32_t scaled = DISP_ColorScaleBits(colour, f);
            // Without the whole-colour flag only the top byte fades and the other three keep their
            // blended value.
            colour = (generator->flags & kF1FadeWholeColour) ? scaled : (colour & 0x00FFFFFFu) | (scaled & 0xFF000000u);
        }
        particle->keptColour = colour;
        particle->pflags &= ~DISP_PARTICLE_BIRTH;
    }
    else if (particle->pflags & DISP_PARTICLE_DEATH)
    {
        // Already dying: returning here keeps repeated pushes, or several records in one pass,
        // from restarting the death and its life.
        return;
    }
    else
    {
        // Must be computed before life and invLife are replaced below, since it blends by the
        // share of the old life still left.
        particle->keptColour =
            DISP_ColorLerp(generator->colourDeath, generator->colourMain, particle->invLife * particle->life);
    }
    particle->pflags |= DISP_PARTICLE_DEATH | DISP_PARTICLE_COLOUR_KEPT;
    const float r = static_cast<float>(crt_rand()) / 32767.0f;
    // A random length between the two limits: 2 and 4 with r = 0.5 give 3.
    particle->life = generator->deathLifeMin + (generator->deathLifeMax - generator->deathLifeMin) * r;
    // A zero death life gets an inverse of 0 instead of a division by zero.
    particle->invLife = particle->life > 0.0f ? 1.0f / particle->life : 0.0f;
}
