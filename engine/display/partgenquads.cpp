// The quads of a particle generator: per particle a colour and size by life phase, two half-size vectors
// from the entry's axes (stretched and turned as the generator asks) and two triangles whose texture
// coordinates pick the particle's animation frame. At most DISP_PG_QUAD_BATCH particles go to the shared
// geometry at a time.
#include "engine/display/partgenrender.h"

#include "engine/base/fasttables.h"
#include "engine/base/matrixrotation.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/effecthooks.h"
#include "engine/display/geometry.h"
#include "engine/display/light.h"
#include "engine/display/material.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/partgensim.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
// Constants with F1 in their name are tested against the generator's flags, those with F2 against
// flags2; the two words reuse the same bit values.
constexpr std::uint32_t kF1WholeColour = 0x2;
constexpr std::uint32_t kF1DeathFade = 0x8;
constexpr std::uint32_t kF1DeathShrink = 0x10;
constexpr std::uint32_t kF1DeathGrow = 0x20;
constexpr std::uint32_t kF1BirthFade = 0x100;
constexpr std::uint32_t kF1BirthGrow = 0x200;
// Two bits that count only together: LookOf compares against the whole mask, so one of them alone
// has no effect.
constexpr std::uint32_t kF2KeepColour = 0x80 | 0x100;
constexpr std::uint32_t kF2VelocityRotation = 0x1000;
constexpr std::uint32_t kF2Tint = 0x10000;
constexpr std::uint32_t kF2MirroredOrder = 0x40000;
constexpr std::uint32_t kF2Stretch = 0x80000;
constexpr std::uint32_t kF2Ambient = 0x1000000;
constexpr std::uint32_t kF2GlobalLight = 0x2000000;
// This bit and the next are read from a particle's pflags, not from the generator.
constexpr std::uint32_t kOrientedStatic = 0x8;
constexpr std::uint32_t kOnTriangle = 0x10000000;
constexpr std::uint32_t kMaterialTint = 0x10;
constexpr std::uint32_t kRenderCleared = 0x4000000 | 0x100 | 0x20;
constexpr std::uint32_t kRenderSet = 0x800;

struct Frames
{
    std::int32_t count; // 1 for a single set of four pairs
    std::int32_t columns;
    std::int32_t rows;
};

// A grid of 4 by 2 gives 8 frames, while a product below 2 means one undivided texture. Limiting
// the count leaves columns and rows as they are, so each frame keeps its place and size in the
// grid.
Frames FramesOf(const DISP_ParticleGenerator* g)
{
    const std::int32_t product = g->frameColumns * g->frameRows;
    if (product < 2)
    {
        return {1, 1, 1};
    }
    // Frame numbers live in seven bits of the particle flags.
    return {std::min(product, DISP_PG_MAX_FRAMES), g->frameColumns, g->frameRows};
}

// Writes four coordinate pairs per frame, in the corner order that QuadBatch::Add uses for its
// vertices. Frames run along a row first, and row 0 lies at the v = 1 edge. In a grid of 4 by 2,
// frame 5 is column 1 of row 1: u runs from 0.25 to 0.5 and v from 0.5 down to 0.
void WriteCoordinates(float* out, const Frames& frames)
{
    if (frames.count == 1)
    {
        const float corners[8] = {0, 1, 0, 0, 1, 0, 1, 1};
        std::copy(corners, corners + 8, out);
        return;
    }
    const float cw = 1.0f / static_cast<float>(frames.columns);
    const float rh = 1.0f / static_cast<float>(frames.rows);
    for (std::int32_t k = 0; k < frames.count; ++k)
    {
        const float c = static_cast<float>(k % frames.columns);
        const float r = static_cast<float>(k / frames.columns);
        const float pairs[8] = {c * cw,       1.0f - r * rh,       c * cw,       1.0f - (r + 1) * rh,
                                (c + 1) * cw, 1.0f - (r + 1) * rh, (c + 1) * cw, 1.0f - r * rh};
        std::copy(pairs, pairs + 8, out + 8 * k);
    }
}

// With whole unset the result keeps the red, green and blue of the input and takes just the scaled
// top byte, so a fade changes alpha alone.
std::uint32_t ScaleColour(std::uint32_t colour, float f, bool whole)
{
    const std::uint32_t scaled = DISP_ColorScaleBits(colour, f);
    return whole ? scaled : (colour & 0x00FFFFFFu) | (scaled & 0xFF000000u);
}

// The tint added to every colour; none (0) without one.
std::uint32_t TintOf(const DISP_ParticleGenerator* g, OBJ_GameObject* object)
{
    if (!(g->flags2 & kF2Tint))
    {
        return 0;
    }
    const DISP_ParticleServices& services = DISP_GetParticleServices();
    // The global light has precedence over the material. Once the service reports a light object
    // the material is not consulted, even if no light comes back.
    if ((g->flags2 & kF2GlobalLight) && services.globalLightObject && services.globalLightObject())
    {
        const DISP_Light* light = DISP_PartGen_GlobalLight();
        // The top byte is masked off so that adding the tint leaves the particle's alpha alone.
        return light ? light->colour & 0x00FFFFFFu : 0;
    }
    // The base and visual pointers can be followed here because DrawQuads has already found an
    // instance through them.
    const MAT_Material* material = MAT_AsMaterial(object->base->visual->material);
    return material && (material->materialFlags & kMaterialTint) ? material->colour & 0x00FFFFFFu : 0;
}

struct Look
{
    std::uint32_t colour;
    float width;
    float height;
};

// Picks colour and size from the phase bits: birth, then the main phase when neither bit is set,
// then death. The birth bit is tested first and wins if both are set.
Look LookOf(const DISP_ParticleGenerator* g, const DISP_PartGenEntry& entry, std::int32_t i, bool ownColours)
{
    const DISP_Particle& p = entry.particles[i];
    const std::uint32_t fallback[4] = {g->colourBirth, g->colourMain, g->colourDeath, g->colourEnd};
    // Own colours lie four to a particle, in the same order as the fallback: particle 3 uses words
    // 12 to 15.
    const std::uint32_t* c = ownColours && entry.colours ? &entry.colours[4 * i] : fallback;
    // The fraction life * invLife drives every blend below: a life of 3 with an invLife of 0.1
    // gives 0.3.
    const float t = p.life * p.invLife;
    const bool whole = g->flags & kF1WholeColour;
    Look look{0, p.width, p.height};
    if (p.pflags & DISP_PARTICLE_BIRTH)
    {
        // Birth works with the complement, so fade and growth rise from 0 to 1 as t falls from 1
        // to 0.
        const float f = 1.0f - t;
        look.colour = DISP_ColorLerp(c[0], c[1], f);
        if (g->flags & kF1BirthFade)
        {
            look.colour = ScaleColour(look.colour, f, whole);
        }
        if (g->flags & kF1BirthGrow)
        {
            look.width *= f;
            look.height *= f;
        }
        return look;
    }
    // The main phase returns here with the particle's own size; fading, shrinking and growing
    // belong to the other two phases.
    if (!(p.pflags & DISP_PARTICLE_DEATH))
    {
        look.colour = DISP_ColorLerp(c[2], c[1], t);
        return look;
    }
    if ((g->flags2 & kF2KeepColour) == kF2KeepColour)
    {
        // A particle without a kept colour blends between the end and main colours, leaving the
        // death colour out.
        look.colour = (p.pflags & DISP_PARTICLE_COLOUR_KEPT) ? p.keptColour : DISP_ColorLerp(c[3], c[1], t);
    }
    else
    {
        look.colour = DISP_ColorLerp(c[3], c[2], t);
    }
    if (g->flags & kF1DeathFade)
    {
        look.colour = ScaleColour(look.colour, t, whole);
    }
    // Shrinking wins when both size flags are set. With t at 0.25 and a deathGrowth of 2,
    // shrinking gives a factor of 0.25 and growing gives 0.75 * 2 + 1 = 2.5.
    const float k = (g->flags & kF1DeathShrink) ? t
                    : (g->flags & kF1DeathGrow) ? (1.0f - t) * g->deathGrowth + 1.0f
                                                : 1.0f;
    look.width *= k;
    look.height *= k;
    return look;
}

// The particle's velocity turned into the camera's frame; zero for particles whose velocity record holds
// something else (a mesh triangle place, an orientation).
MATH_Vector ScreenVelocity(const DISP_Particle& p, const MATH_Matrix& view)
{
    if (p.pflags & (kOnTriangle | kOrientedStatic))
    {
        return MATH_ZeroVector;
    }
    const MATH_Vector& v = p.velocity;
    // Velocity is a direction, so the view matrix's rotation rows apply and its translation row is
    // left out.
    return {v.x * view.m[0][0] + v.y * view.m[1][0] + v.z * view.m[2][0],
            v.x * view.m[0][1] + v.y * view.m[1][1] + v.z * view.m[2][1],
            v.x * view.m[0][2] + v.y * view.m[1][2] + v.z * view.m[2][2]};
}

MATH_Vector Scaled(const MATH_Vector& v, float k)
{
    return {v.x * k, v.y * k, v.z * k};
}

MATH_Vector Combined(const MATH_Vector& a, float ka, const MATH_Vector& b, float kb)
{
    return {a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb};
}

// The half-size vectors of one particle.
void HalfSizes(const DISP_ParticleGenerator* g, const DISP_PartGenAxes& axes, const DISP_Particle& p, const Look& look,
               const MATH_Matrix& view, MATH_Vector* w, MATH_Vector* h)
{
    // Such a particle stores a quaternion in place of motion: velocity holds x, y and z, and the
    // bits of rotation hold w as a float. Its width and height follow the first two rows of that
    // rotation, and the entry's axes and the stretch have no part in it.
    if (p.pflags & kOrientedStatic)
    {
        const MATH_Quaternion q{p.velocity.x, p.velocity.y, p.velocity.z, std::bit_cast<float>(p.rotation)};
        MATH_Matrix m;
        MATH_MatrixFromQuaternion(&m, &q);
        *w = Scaled({m.m[0][0], m.m[0][1], m.m[0][2]}, look.width);
        *h = Scaled({m.m[1][0], m.m[1][1], m.m[1][2]}, look.height);
        return;
    }
    const bool screen = g->flags2 & (kF2Stretch | kF2VelocityRotation);
    const MATH_Vector v = screen ? ScreenVelocity(p, view) : MATH_ZeroVector;
    float sw = 1.0f;
    float sh = 1.0f;
    if (g->flags2 & kF2Stretch)
    {
        // The stretch starts at 1, so a particle at rest keeps its size; a sideways speed of 2
        // with stretchX at 0.5 doubles the width.
        sw = std::fabs(v.x) * g->stretchX + 1.0f;
        sh = std::fabs(v.y) * g->stretchY + 1.0f;
    }
    // Constant axes are used at their given length, without the size from LookOf; otherwise that
    // size scales the axes here.
    if (axes.constant)
    {
        *w = Scaled(axes.w, sw);
        *h = Scaled(axes.h, sh);
    }
    else
    {
        *w = Scaled(axes.width, look.width * sw);
        *h = Scaled(axes.height, look.height * sh);
    }
    // Rotation 0 would turn by nothing, so the sine and cosine work is skipped.
    if (!p.rotation && !(g->flags2 & kF2VelocityRotation))
    {
        return;
    }
    float sine = 0.0f;
    float cosine = 1.0f;
    if (g->flags2 & kF2VelocityRotation)
    {
        // A particle with no motion across the screen keeps the unturned axes, which also avoids a
        // division by zero.
        if (v.x != 0.0f || v.y != 0.0f)
        {
            const float n = std::sqrt(v.x * v.x + v.y * v.y);
            // Turns the quad so that its height vector points against the motion on screen.
            // Velocity (0, -5) gives sine 0 and cosine 1, so no turn; (3, 4) gives sine 0.6 and
            // cosine -0.8.
            sine = v.x / n;
            cosine = -v.y / n;
        }
    }
    else
    {
        // The full 32-bit range is one turn, and its top ten bits index the sine table. Rotation
        // 0x40000000 gives index 256, a quarter turn; the cosine is read 256 places further on,
        // wrapped by the mask.
        const std::uint32_t i = p.rotation >> 22;
        sine = MATH_SineTable[i];
        cosine = MATH_SineTable[(i + 256) & 1023];
    }
    // Both results need the unturned width, so it is saved before *w is overwritten.
    const MATH_Vector w0 = *w;
    *w = Combined(w0, cosine, *h, sine);
    *h = Combined(w0, -sine, *h, cosine);
}

// Splits the quad at vertices b to b + 3 into the triangles 0-1-2 and 2-3-0. Vertices belong to
// one quad, but the coordinate pairs are shared by the batch, so a face picks its frame by pair
// index alone.
void WriteFaces(DISP_Face* faces, std::uint16_t b, std::uint32_t pflags, const Frames& frames, std::uint32_t flags2)
{
    std::uint16_t first[3];
    std::uint16_t second[3];
    const auto set =
        [&](std::uint16_t a0, std::uint16_t a1, std::uint16_t a2, std::uint16_t b0, std::uint16_t b1, std::uint16_t b2)
    {
        first[0] = a0, first[1] = a1, first[2] = a2;
        second[0] = b0, second[1] = b1, second[2] = b2;
    };
    // The frame number is clamped to the last frame so that its pairs exist in the geometry. With
    // 8 frames, pflags 0x500 means frame 5 and first pair 20; with 4 frames it becomes frame 3 and
    // pair 12.
    const std::uint32_t frame =
        std::min<std::uint32_t>(pflags >> 8 & 0x7F, static_cast<std::uint32_t>(frames.count - 1));
    const auto k = static_cast<std::uint16_t>(frames.count > 1 ? 4 * frame : 0);
    switch (pflags >> 4 & 3)
    {
    case 1:
        set(3, 2, 1, 1, 0, 3);
        break;
    case 2:
        set(1, 0, 3, 3, 2, 1);
        break;
    case 3:
        set(2, 3, 0, 0, 1, 2);
        break;
    default:
        // This order gives each corner the pair before its own, with corner 0 taking pair 3, which
        // turns the picture on the quad by a quarter.
        if (flags2 & kF2MirroredOrder)
        {
            set(k + 3, k, k + 1, k + 1, k + 2, k + 3);
        }
        else
        {
            set(k, k + 1, k + 2, k + 2, k + 3, k);
        }
        break;
    }
    faces[0] = {
        {b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2)}, {first[0], first[1], first[2]}, 0};
    faces[1] = {{static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3), b},
                {second[0], second[1], second[2]},
                0};
}

// Fills the shared geometry a batch at a time and draws each full batch through the geometry type.
class QuadBatch
{
public:
    // total must equal the number of quads that will be added, because the size of each batch is
    // taken from what is left of it.
    QuadBatch(OBJ_GameObject* object, const Frames& frames, std::int32_t total)
        : m_object(object), m_frames(frames), m_left(total)
    {
    }

    // Room for one more quad; false when the shared geometry cannot be had.
    bool Reserve()
    {
        if (m_geometry && m_count < m_capacity)
        {
            return true;
        }
        // The pending quads must be drawn before the shared geometry is reserved and filled again.
        Flush();
        // The last batch reserves just what is left. Once nothing is left the capacity is 0 and
        // the call fails.
        m_capacity = std::min(m_left, DISP_PG_QUAD_BATCH);
        const DISP_EffectHooks& hooks = DISP_GetEffectHooks();
        // Coordinates are needed once per frame, not per quad, so their number does not depend on
        // the batch size.
        const std::int32_t pairs = 4 * m_frames.count;
        if (m_capacity <= 0 || !hooks.reserveShared || !hooks.sharedGeometry || !hooks.sharedObject ||
            !hooks.reserveShared(4 * m_capacity, pairs, 1, 2 * m_capacity, true))
        {
            return false;
        }
        m_geometry = hooks.sharedGeometry();
        m_host = hooks.sharedObject();
        if (!m_geometry || !m_host || !m_geometry->colours)
        {
            // Forgetting the geometry keeps a later Flush from drawing into a half-available host.
            m_geometry = nullptr;
            return false;
        }
        m_left -= m_capacity;
        m_count = 0;
        WriteCoordinates(m_geometry->coordinates, m_frames);
        m_geometry->elements[0].materialNumber = 0;
        return true;
    }

    void Add(const MATH_Vector& p, const MATH_Vector& w, const MATH_Vector& h, std::uint32_t colour,
             std::uint32_t pflags, std::uint32_t flags2)
    {
        // Face indices are 16 bits wide, so four times the batch size has to fit that range.
        const std::int32_t b = 4 * m_count;
        const MATH_Vector corners[4] = {{p.x - w.x - h.x, p.y - w.y - h.y, p.z - w.z - h.z},
                                        {p.x - w.x + h.x, p.y - w.y + h.y, p.z - w.z + h.z},
                                        {p.x + w.x + h.x, p.y + w.y + h.y, p.z + w.z + h.z},
                                        {p.x + w.x - h.x, p.y + w.y - h.y, p.z + w.z - h.z}};
        for (int i = 0; i < 4; ++i)
        {
            m_geometry->positions[b + i] = corners[i];
            // Colours are shifted by one because word 0 of the array holds the vertex count that
            // Flush writes.
            m_geometry->colours[1 + b + i] = colour;
        }
        WriteFaces(&m_geometry->elements[0].faces[2 * m_count], static_cast<std::uint16_t>(b), pflags, m_frames,
                   flags2);
        ++m_count;
    }

    // Draws what has been added and empties the batch; with nothing pending it returns at once, so
    // an extra call does no harm.
    void Flush()
    {
        if (!m_geometry || m_count == 0)
        {
            return;
        }
        DISP_DisplayContext* context = DISP_CurrentContext;
        // The counts come from the quads really added, not from the room reserved, so unused
        // places are not drawn.
        m_geometry->vertexCount = static_cast<std::uint32_t>(4 * m_count);
        m_geometry->colours[0] = m_geometry->vertexCount;
        m_geometry->elements[0].faceCount = static_cast<std::uint32_t>(2 * m_count);
        // The shared object is borrowed for one draw: it wears the generator's material and the
        // batch's colours, and its old values and the context's render flags are put back
        // afterwards for its next user.
        OBJ_Visual* host = m_host->base->visual;
        DISP_GraphicObject* material = host->material;
        std::uint32_t* colours = host->colourArray;
        const std::uint32_t renderFlags = context->currentRenderFlags;
        host->material = m_object->base->visual->material;
        host->colourArray = m_geometry->colours;
        context->currentRenderFlags = (renderFlags & ~kRenderCleared) | kRenderSet;
        if (DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render)
        {
            DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render(m_host);
        }
        context->currentRenderFlags = renderFlags;
        host->colourArray = colours;
        host->material = material;
        m_count = 0;
    }

private:
    OBJ_GameObject* m_object;
    Frames m_frames;
    std::int32_t m_left;
    std::int32_t m_capacity = 0;
    std::int32_t m_count = 0;
    DISP_Geometry* m_geometry = nullptr;
    OBJ_GameObject* m_host = nullptr;
};
} // namespace

// Draws the live particles of every entry that has a block. Without a context, a generator or an
// instance it draws nothing.
void DISP_PartGen_DrawQuads(OBJ_GameObject* object)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    const DISP_ParticleGenerator* g = DISP_ObjGetParticleGenerator(object);
    const DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(object);
    if (!context || !g || !instance)
    {
        return;
    }
    std::int32_t total = 0;
    for (std::int32_t e = 0; e < instance->entryCount; ++e)
    {
        // Uses the same conditions as the drawing loop below, so the total matches the quads
        // added.
        total += instance->entries[e].particles ? instance->entries[e].liveCount : 0;
    }
    const DISP_ParticleServices& services = DISP_GetParticleServices();
    // Blood colours count as own colours only while the bloodOff service exists and answers true;
    // otherwise the generator's four colours are used.
    const bool ownColours = (g->flags2 & DISP_PG_F2_RANDOM_COLOURS) ||
                            ((g->flags2 & DISP_PG_F2_BLOOD_COLOURS) && services.bloodOff && services.bloodOff());
    const std::uint32_t tint = TintOf(g, object);
    const MATH_Matrix& view = context->camera.worldToView;
    QuadBatch batch(object, FramesOf(g), total);
    for (std::int32_t e = 0; e < instance->entryCount; ++e)
    {
        const DISP_PartGenEntry& entry = instance->entries[e];
        if (!entry.particles || entry.liveCount == 0)
        {
            continue;
        }
        // The axes depend on the entry, not on the particle, so they are worked out once per
        // entry.
        const DISP_PartGenAxes axes = DISP_PartGen_BillboardAxes(object, g, &entry);
        for (std::int32_t i = 0; i < entry.liveCount; ++i)
        {
            if (!batch.Reserve())
            {
                // Nothing pending is lost by leaving here, since Reserve draws the filled quads
                // before it tries for more room.
                return;
            }
            const DISP_Particle& p = entry.particles[i];
            Look look = LookOf(g, entry, i, ownColours);
            MATH_Vector w;
            MATH_Vector h;
            HalfSizes(g, axes, p, look, view, &w, &h);
            if (g->flags2 & kF2Ambient)
            {
                // The ambient colour borrows the particle's own alpha, so the half-way blend moves
                // red, green and blue and leaves the transparency alone.
                const std::uint32_t ambient = (instance->ambient & 0x00FFFFFFu) | (look.colour & 0xFF000000u);
                look.colour = DISP_ColorLerp(look.colour, ambient, 0.5f);
            }
            // The tint comes after the ambient blend and so is not halved by it.
            if (tint)
            {
                DISP_ColorAddSat(&look.colour, tint);
            }
            batch.Add(p.position, w, h, look.colour, p.pflags, g->flags2);
        }
    }
    // Reserve draws a batch when asked for one more quad, so the last batch, full or not, has to
    // be drawn here.
    batch.Flush();
}
