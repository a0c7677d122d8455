// The world-space particle pass: 64 particle emitters of 256 particles (endless budget, interval 0, a
// life of about 1 s, so emission keeps every slot full) and 64 spark fountains of 128 sparks, all active
// and shown, rendered for 600 frames at 1/60 s through GFX_RenderEffects on the recording driver with its
// journal off. Baseline, in the same run: one plain loop over plain arrays doing the same per-item
// arithmetic from the same random sequence, writing one preallocated geometry per effect and drawing it
// with the same display call. "speed_vs_plain" is the baseline's time over the pass's; target >= 0.9.
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/renderobject.h"
#include "engine/display/visual.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectdraw.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/particleemitter.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "platform/crtrand.h"
#include "tests/engine/display/display_fixture.h"
#include "tests/support/recording_driver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int kEmitters = 64;
constexpr int kParticles = 256;
constexpr int kFountains = 64;
constexpr int kSparks = 128;
// 600 frames of 1/60 s make 10 s of effect time, so a particle slot, with a life of about 1 s, is
// emptied and refilled several times in a run.
constexpr int kFrames = 600;
constexpr float kDt = 1.0f / 60.0f;
// Given to crt_srand before the pass's loop and again before the baseline's, so that both start
// from the same point of the random sequence.
constexpr unsigned kSeed = 54;
constexpr float kTwoPi = 6.2831855f;
constexpr std::uint32_t kRenderEffectPass = 0x8;

// The emitters' settings, shared by the pass and the baseline.
constexpr float kPhase = 0.5f;
constexpr float kSizeMin = 0.05f, kSizeMax = 0.1f;
constexpr float kSpeedMin = 0.5f, kSpeedMax = 1.5f;
constexpr float kGrowth = 0.1f;
constexpr float kGravity = -1.0f;
constexpr float kAgeNoise = 0.2f;
constexpr float kKept = 0.99f; // growth and particle velocity kept per step
// The floor the capacity sets: no particle reaches it.
const float kNoFloor = -1e11f;
// A particle's direction is a random point of this box, normalised. As z runs from 0 to 2,
// particles leave level or upwards.
constexpr MATH_Vector kBoxMin{-1, -1, 0}, kBoxMax{1, 1, 2};
constexpr std::uint32_t kStart = 0xFFFFFFFF, kMiddle = 0xFF80C0FF, kEnd = 0x00000000;

// A grid eight wide with 2 units between places. For i = 13: 13 % 8 = 5 gives x = 10, 13 / 8 = 1
// gives y = 2. The emitter and the fountain of the same index share a place.
MATH_Vector Place(int i)
{
    return {static_cast<float>(i % 8) * 2.0f, static_cast<float>(i / 8) * 2.0f, 10.0f};
}

// Makes the emitters first and the fountains second. PlainFrame walks its own effects in the
// reverse of this order, so a change here must be made there too, or the two sides draw different
// random numbers for the same effect.
void BuildPass(GFX_EffectList* list, OBJ_GameObject* owner)
{
    for (int i = 0; i < kEmitters; ++i)
    {
        const std::int32_t id = GFX_CreateEffect(list, 13, owner);
        GFX_SetEffectIntParam(list, id, 13100, kParticles);
        GFX_SetEffectIntParam(list, id, 13106, -1);
        // The integer setter takes signed values, so the cast hands over the same 32 bits:
        // 0xFFFFFFFF goes in as -1.
        GFX_SetEffectIntParam(list, id, 13103, static_cast<std::int32_t>(kStart));
        GFX_SetEffectIntParam(list, id, 13104, static_cast<std::int32_t>(kMiddle));
        GFX_SetEffectIntParam(list, id, 13105, static_cast<std::int32_t>(kEnd));
        GFX_SetEffectFloatParam(list, id, 13000, kGrowth);
        GFX_SetEffectFloatParam(list, id, 13001, kGrowth);
        // The setting is the part lost per step, 1 - 0.99 = 0.01, while the baseline stores the
        // part kept.
        GFX_SetEffectFloatParam(list, id, 13002, 1.0f - kKept);
        GFX_SetEffectFloatParam(list, id, 13003, kPhase);
        GFX_SetEffectFloatParam(list, id, 13004, kPhase);
        GFX_SetEffectFloatParam(list, id, 13005, kSizeMin);
        GFX_SetEffectFloatParam(list, id, 13006, kSizeMax);
        GFX_SetEffectFloatParam(list, id, 13007, kGravity);
        GFX_SetEffectFloatParam(list, id, 13008, 0.0f);
        GFX_SetEffectFloatParam(list, id, 13009, kSpeedMin);
        GFX_SetEffectFloatParam(list, id, 13010, kSpeedMax);
        GFX_SetEffectFloatParam(list, id, 13012, kAgeNoise);
        // Vectors are passed as a pointer to their first component, which relies on x, y and z
        // lying one after the other.
        GFX_SetEffectVectorParam(list, id, 13201, &kBoxMin.x);
        GFX_SetEffectVectorParam(list, id, 13202, &kBoxMax.x);
        const MATH_Vector lost{1.0f - kKept, 1.0f - kKept, 1.0f - kKept};
        GFX_SetEffectVectorParam(list, id, 13203, &lost.x);
        const MATH_Vector none{0, 0, 0};
        GFX_SetEffectVectorParam(list, id, 13206, &none.x);
        const MATH_Vector p = Place(i);
        GFX_SetEffectVectorParam(list, id, 13200, &p.x);
        // Flag 0 goes on last, when the emitter's settings are all in place.
        GFX_SetEffectFlag(list, id, 0, 1);
    }
    for (int i = 0; i < kFountains; ++i)
    {
        // Just the count, two floats and the position are set here. The other values in
        // PlainFountain, such as drag and acceleration, have to equal what a new effect of this
        // kind starts with, or the two sides no longer do the same work.
        const std::int32_t id = GFX_CreateEffect(list, 9, owner);
        GFX_SetEffectIntParam(list, id, 9100, kSparks);
        GFX_SetEffectFloatParam(list, id, 9000, 0.5f);
        GFX_SetEffectFloatParam(list, id, 9008, 0.0f);
        const MATH_Vector p = Place(i);
        GFX_SetEffectVectorParam(list, id, 9200, &p.x);
        GFX_SetEffectFlag(list, id, 0, 1);
    }
}

// The baseline's records: plain arrays, one geometry per effect.
// Settings are read from the record, as the pass reads its own, not folded in as constants.
struct PlainEmitter
{
    MATH_Vector position;
    float clock = 0.0f;
    float phase = kPhase;
    // Turns the division by the phase into a multiplication: with a phase of 0.5 it is 2, so an
    // age of 0.25 gives a blend of 0.5.
    float phaseReciprocal = 1.0f / kPhase;
    float gravity = kGravity;
    float kept = kKept;
    float ageNoise = kAgeNoise;
    float floor = kNoFloor;
    std::uint32_t start = kStart, middle = kMiddle, end = kEnd;
    // A zero colour together with a zero live mark means an empty slot, which WritePlain leaves
    // out. Both start at zero, so the first EmitPlain fills the whole emitter.
    std::vector<std::uint32_t> colour = std::vector<std::uint32_t>(kParticles, 0);
    std::vector<std::uint8_t> rotation = std::vector<std::uint8_t>(kParticles, 0);
    std::vector<std::uint8_t> live = std::vector<std::uint8_t>(kParticles, 0);
    std::vector<float> size = std::vector<float>(kParticles);
    std::vector<float> growth = std::vector<float>(kParticles);
    // Vertical speed gained from gravity, held apart from the velocity so that the loss per step,
    // which scales the velocity, does not touch it.
    std::vector<float> fall = std::vector<float>(kParticles);
    std::vector<float> age = std::vector<float>(kParticles);
    std::vector<MATH_Vector> p = std::vector<MATH_Vector>(kParticles);
    std::vector<MATH_Vector> v = std::vector<MATH_Vector>(kParticles);
};

// Sparks are packed: the first `live` places of the arrays are in use and the rest are free. This
// differs from PlainEmitter, where a particle stays in its slot and a mark tells whether it lives.
struct PlainFountain
{
    MATH_Vector position;
    MATH_Vector axis{0, 0, 1};
    MATH_Vector acceleration{0, 0, -2};
    float drag = 0.9f;
    float maxWidth = 2.0f;
    // At 1 the segment's end b falls on the new position and a on the old one, so the streak
    // covers the spark's last move.
    float stretch = 1.0f;
    // Starting at zero, it goes below zero at the first subtraction, so sparks are emitted from
    // the first frame on.
    float timer = 0.0f;
    int live = 0;
    std::vector<MATH_Vector> p = std::vector<MATH_Vector>(kSparks);
    std::vector<MATH_Vector> v = std::vector<MATH_Vector>(kSparks);
    std::vector<float> life = std::vector<float>(kSparks);
    std::vector<MATH_Vector> a = std::vector<MATH_Vector>(kSparks);
    std::vector<MATH_Vector> b = std::vector<MATH_Vector>(kSparks);
    std::vector<float> width = std::vector<float>(kSparks);
};

struct PlainDrawing
{
    OBJ_GameObject* object;
    // The same geometry the object's visual points to, kept here so that vertices can be written
    // without going through the object.
    DISP_Geometry* geometry;
};

// Builds the fixed part of a drawing once: four vertices per quad, four texture coordinates shared
// by all quads, and the face list. Per frame just positions, colours and counts change.
PlainDrawing MakeDrawing(int quads, bool split)
{
    DISP_Geometry* g = DISP_Geometry_Create(4 * quads, 4, 1, 4 * quads);
    constexpr float kCoordinates[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    std::copy(kCoordinates, kCoordinates + 8, g->coordinates);
    DISP_Element& element = g->elements[0];
    // Set before the allocation, which gets nothing but the element and so takes the number of
    // faces from it.
    element.faceCount = 2 * quads;
    DISP_Geometry_AllocFaces(&element);
    for (int q = 0; q < quads; ++q)
    {
        // Vertex indices are 16 bits wide, which allows 16384 quads. The largest drawing here has
        // 256 quads and ends at index 1023. The casts below are needed because f + 1 is an int,
        // and braces refuse the narrowing.
        const auto f = static_cast<std::uint16_t>(4 * q);
        element.faces[2 * q] = {{f, std::uint16_t(f + 1), std::uint16_t(f + 2)}, {0, 1, 2}, 0};
        // Both choices are the same triangle with the same winding. They differ in the corner it
        // starts from: 2, 3, 0 for sparks and 0, 2, 3 for particles.
        element.faces[2 * q + 1] = split ? DISP_Face{{std::uint16_t(f + 2), std::uint16_t(f + 3), f}, {2, 3, 0}, 0}
                                         : DISP_Face{{f, std::uint16_t(f + 2), std::uint16_t(f + 3)}, {0, 2, 3}, 0};
    }
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    object->base->visual->graphicObject = &g->header;
    // The pointer above is stored by plain assignment, so the visual's reference to the geometry
    // is counted by hand.
    DISP_RetainGraphicObject(&g->header);
    return {object, g};
}

// The display call of the pass's draw: vertex and face counts as written, the draw flags as the kinds set.
void Draw(const PlainDrawing& d, int quads)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    d.geometry->vertexCount = static_cast<std::uint32_t>(4 * quads);
    // The first word of the colour array holds the number of colours. The colours themselves start
    // at index 1, which is why both WritePlain functions add 1.
    d.geometry->colours[0] = static_cast<std::uint32_t>(4 * quads);
    // The face list was built for the full capacity. Lowering the count draws the first quads of
    // it, so the live ones must be packed at the front.
    d.geometry->elements[0].faceCount = static_cast<std::uint32_t>(2 * quads);
    const std::uint32_t saved = context->baseRenderFlags;
    context->baseRenderFlags = (saved & ~GFX_DRAW_CLEAR) | GFX_DRAW_SET;
    context->currentObject = d.object;
    DISP_RenderObject(d.object);
    context->baseRenderFlags = saved;
}

// Refills the slots that are not live. The first frame fills all 256, later frames those that
// StepPlain emptied. The order of the random calls is part of the comparison: growth, direction x,
// y, z, speed, rotation, size. Moving one gives the particles other values than the pass's.
void EmitPlain(PlainEmitter& e, float dt)
{
    e.clock += dt;
    for (int i = 0; i < kParticles; ++i)
    {
        if (e.live[i])
        {
            continue;
        }
        e.p[i] = e.position;
        e.colour[i] = e.start;
        // Both bounds are equal, so the result is fixed. The call stays so that its work, and its
        // place in the random sequence, match the pass.
        e.growth[i] = MATH_RandRange(kGrowth, kGrowth);
        // Braces evaluate their items from left to right, so the three draws come in the order x,
        // y, z. Function arguments would give no such guarantee.
        MATH_Vector v{MATH_RandRange(kBoxMin.x, kBoxMax.x), MATH_RandRange(kBoxMin.y, kBoxMax.y),
                      MATH_RandRange(kBoxMin.z, kBoxMax.z)};
        MATH_Vec3Normalize(&v);
        MATH_Vec3Scale(&e.v[i], &v, MATH_RandRange(kSpeedMin, kSpeedMax));
        // Maps a draw of 0 to 32767 onto 0 to 255: 16384 gives 127.5, cut to 127.
        e.rotation[i] = static_cast<std::uint8_t>(static_cast<float>(crt_rand()) / 32767.0f * 255.0f);
        e.size[i] = MATH_RandRange(kSizeMin, kSizeMax);
        e.age[i] = 0.0f;
        e.fall[i] = 0.0f;
        e.live[i] = 1;
    }
}

// Ages the live particles by one frame. The colour runs from start to middle in the first phase
// and from middle to end in the second. Past two phases the slot is emptied, to be refilled by the
// next EmitPlain.
void StepPlain(PlainEmitter& e, const float* noise, float dt)
{
    for (int i = 0; i < kParticles; ++i)
    {
        if (!e.live[i])
        {
            continue;
        }
        const float age = e.age[i];
        if (age <= e.phase)
        {
            // With a phase of 0.5, an age of 0.25 is halfway from start to middle, and in the
            // branch below an age of 0.75 is halfway from middle to end.
            e.colour[i] = DISP_ColorLerp(e.start, e.middle, age * e.phaseReciprocal);
        }
        else if (age > e.phase + e.phase)
        {
            e.live[i] = 0;
            e.colour[i] = 0;
            continue;
        }
        else
        {
            e.colour[i] = DISP_ColorLerp(e.middle, e.end, (age - e.phase) * e.phaseReciprocal);
        }
        // The move uses the speeds from before this step's loss and gravity, so these lines must
        // stay ahead of the updates below.
        e.p[i].x += dt * e.v[i].x;
        e.p[i].y += dt * e.v[i].y;
        e.p[i].z += dt * (e.v[i].z + e.fall[i]);
        if (e.floor >= e.p[i].z)
        {
            e.p[i].z = e.floor;
            e.fall[i] *= -0.1f;
            MATH_Vec3ScaleInPlace(&e.v[i], 0.5f);
        }
        e.size[i] += dt * e.growth[i];
        // The factor applies per step, not per second: 60 steps at 0.99 leave about 0.55 of the
        // speed, and another frame rate would leave another share.
        MATH_Vec3ScaleInPlace(&e.v[i], e.kept);
        e.fall[i] += dt * e.gravity;
        e.growth[i] *= e.kept;
        // The noise is picked by slot, so neighbours age at different rates and do not all die in
        // one frame. A noise of 0.5 with ageNoise 0.2 ages a particle 1.1 times as fast. The table
        // needs at least 256 entries.
        e.age[i] += dt * (1.0f + noise[i % 256] * e.ageNoise);
    }
}

// Writes one camera-facing quad per particle and returns how many. q advances just for written
// quads, so skipped slots leave no gap in the geometry.
int WritePlain(const PlainEmitter& e, const PlainDrawing& d, const GFX_CornerPair* pairs)
{
    int q = 0;
    for (int i = 0; i < kParticles; ++i)
    {
        if (!e.live[i] && e.colour[i] == 0)
        {
            continue;
        }
        // Eight ready-made rotations stand in for a sine and cosine per particle: a rotation byte
        // of 200 gives 200 / 32 = 6, the seventh pair.
        const GFX_CornerPair& pair = pairs[(e.rotation[i] / 32) & 7];
        const float s = e.size[i];
        const MATH_Vector& p = e.p[i];
        // Two vectors give all four corners, as opposite corners mirror each other about the
        // centre. With a = (1,0,0), b = (0,1,0) and s = 0.1, the offsets are (0.1,0.1),
        // (0.1,-0.1), (-0.1,-0.1) and (-0.1,0.1), in order round the quad.
        const MATH_Vector sum{s * (pair.a.x + pair.b.x), s * (pair.a.y + pair.b.y), s * (pair.a.z + pair.b.z)};
        const MATH_Vector diff{s * (pair.a.x - pair.b.x), s * (pair.a.y - pair.b.y), s * (pair.a.z - pair.b.z)};
        MATH_Vector* v = d.geometry->positions + 4 * q;
        v[0] = {p.x + sum.x, p.y + sum.y, p.z + sum.z};
        v[1] = {p.x + diff.x, p.y + diff.y, p.z + diff.z};
        v[2] = {p.x - sum.x, p.y - sum.y, p.z - sum.z};
        v[3] = {p.x - diff.x, p.y - diff.y, p.z - diff.z};
        std::uint32_t* c = d.geometry->colours + 1 + 4 * q;
        c[0] = c[1] = c[2] = c[3] = e.colour[i];
        ++q;
    }
    return q;
}

// Fills the free places of a fountain once its timer is below zero, appending after the live
// sparks. As with the particles, the random calls keep a fixed order: tilt, turn, speed, life.
void EmitPlain(PlainFountain& f, float dt)
{
    f.timer -= dt;
    if (!(f.timer < 0.0f))
    {
        return;
    }
    MATH_Vector p1;
    // p1 and p2 become two unit vectors at right angles to the axis and to each other, the base
    // for spreading sparks round it. The axis must not be parallel to the reference axis, as their
    // cross product would then have no length.
    MATH_Vec3Cross(&p1, &f.axis, &ENG_ReferenceAxisG);
    MATH_Vector p2;
    MATH_Vec3Cross(&p2, &p1, &f.axis);
    MATH_Vec3Normalize(&p1);
    MATH_Vec3Normalize(&p2);
    while (f.live < kSparks)
    {
        const int n = f.live++;
        f.p[n] = f.position;
        const float a = MATH_RandRange(-0.5f, 0.5f);
        const float e = kTwoPi * (static_cast<float>(crt_rand()) / 32767.0f);
        const float speed = MATH_RandRange(2.0f, 4.0f);
        // The direction is tilted from the axis by up to 0.5 radians and turned round it by e. A
        // tilt of 0 sends the spark straight along the axis.
        const float sinA = MATH_FastSin(a);
        const float across1 = sinA * MATH_FastCos(e);
        const float across2 = sinA * MATH_FastSin(e);
        const float along = MATH_FastCos(a);
        f.v[n] = {speed * (across1 * p1.x + across2 * p2.x + along * f.axis.x),
                  speed * (across1 * p1.y + across2 * p2.y + along * f.axis.y),
                  speed * (across1 * p1.z + across2 * p2.z + along * f.axis.z)};
        f.life[n] = MATH_RandRange(1.0f, 2.0f);
    }
}

// Moves the live sparks and works out each one's streak, removing the dead by moving the last
// spark into their place.
void StepPlain(PlainFountain& f, float dt)
{
    int n = 0;
    while (n < f.live)
    {
        f.life[n] -= dt;
        if (f.life[n] < 0.0f)
        {
            --f.live;
            // n does not advance after this, so the moved spark gets its own step in this frame.
            // With three live and spark 0 dead, spark 2 moves to place 0 and is stepped next. The
            // segment ends and width are not moved, since the step computes them afresh.
            f.p[n] = f.p[f.live];
            f.v[n] = f.v[f.live];
            f.life[n] = f.life[f.live];
            continue;
        }
        MATH_Vector& p = f.p[n];
        MATH_Vector& v = f.v[n];
        // A copy, as p is a reference and the next line overwrites it. The old position is the
        // streak's start.
        const MATH_Vector a = p;
        MATH_Vec3AddScaled(&p, &p, &v, dt);
        MATH_Vec3AddScaled(&v, &v, &f.acceleration, dt);
        MATH_Vec3ScaleInPlace(&v, f.drag);
        // Stretch mode 0.
        MATH_Vector d;
        MATH_Vec3Sub(&d, &a, &p);
        const float q = MATH_Vec3LengthSq(&d) * f.stretch;
        f.a[n] = a;
        MATH_Vec3AddScaled(&f.b[n], &p, &d, 1.0f - f.stretch);
        // Comparing squares saves the root for streaks at the width limit. With a limit of 2, q =
        // 0.0025 gives a width of 0.05 and q = 9 gives 2. A spark that did not move gets 0.
        f.width[n] = q > 0.0f ? (q < f.maxWidth * f.maxWidth ? MATH_FastSqrt(q) : f.maxWidth) : 0.0f;
        // Acceleration and drag are applied a second time, so the speed a spark enters the step
        // with keeps 0.9 * 0.9 = 0.81 of itself. The move above used the speed from before both.
        MATH_Vec3AddScaled(&v, &v, &f.acceleration, dt);
        MATH_Vec3ScaleInPlace(&v, f.drag);
        ++n;
    }
}

// Turns each streak into a flat strip facing the viewer: its side vector is at right angles both
// to the streak and to the line from the eye. It writes f.live quads, the count the caller gives
// to Draw.
void WritePlain(const PlainFountain& f, const PlainDrawing& d, const MATH_Vector& eye)
{
    for (int n = 0; n < f.live; ++n)
    {
        MATH_Vector along;
        MATH_Vector e;
        MATH_Vec3Sub(&along, &f.b[n], &f.a[n]);
        MATH_Vec3Sub(&e, &f.b[n], &eye);
        MATH_Vector side;
        MATH_Vec3Cross(&side, &along, &e);
        MATH_Vec3Normalize(&side);
        // Half the width goes to either side of the streak.
        MATH_Vec3ScaleInPlace(&side, f.width[n] / 2);
        MATH_Vector* v = d.geometry->positions + 4 * n;
        MATH_Vec3Add(&v[0], &f.a[n], &side);
        MATH_Vec3Add(&v[1], &f.b[n], &side);
        MATH_Vec3Sub(&v[2], &f.b[n], &side);
        MATH_Vec3Sub(&v[3], &f.a[n], &side);
        std::uint32_t* c = d.geometry->colours + 1 + 4 * n;
        c[0] = c[1] = c[2] = c[3] = 0xFFFFFFFF;
    }
}

struct Plain
{
    std::vector<PlainEmitter> emitters = std::vector<PlainEmitter>(kEmitters);
    std::vector<PlainFountain> fountains = std::vector<PlainFountain>(kFountains);
    // Emitters' drawings come first, then the fountains', so fountain i is found at kEmitters + i.
    std::vector<PlainDrawing> drawings;
};

void BuildPlain(Plain& plain)
{
    for (int i = 0; i < kEmitters; ++i)
    {
        plain.emitters[i].position = Place(i);
        plain.drawings.push_back(MakeDrawing(kParticles, false));
    }
    for (int i = 0; i < kFountains; ++i)
    {
        plain.fountains[i].position = Place(i);
        plain.drawings.push_back(MakeDrawing(kSparks, true));
    }
}

void DestroyPlain(Plain& plain)
{
    for (const PlainDrawing& d : plain.drawings)
    {
        OBJ_GameObject_Remove(d.object, 0);
    }
}

// One frame of the baseline, with the render flag raised for its length. The effects share one
// random sequence, so the order in which they are visited decides which numbers each one gets.
void PlainFrame(Plain& plain, const float* noise)
{
    const float dt = TIM_Clock.frameTime;
    DISP_DisplayContext* context = DISP_CurrentContext;
    const std::uint32_t savedRender = context->renderStateFlags;
    context->renderStateFlags |= kRenderEffectPass;
    // The camera and the eight corner pairs are worked out once per frame and shared by all
    // emitters.
    const GFX_CameraAxes camera = GFX_GetCameraAxes();
    GFX_CornerPair pairs[8];
    GFX_BillboardCorners(pairs, camera.right, camera.up);
    // In the list's order: the newest effect first, so the fountains before the emitters.
    for (int i = kFountains - 1; i >= 0; --i)
    {
        PlainFountain& f = plain.fountains[i];
        EmitPlain(f, dt);
        StepPlain(f, dt);
        const PlainDrawing& d = plain.drawings[kEmitters + i];
        WritePlain(f, d, camera.position);
        Draw(d, f.live);
    }
    for (int i = kEmitters - 1; i >= 0; --i)
    {
        PlainEmitter& e = plain.emitters[i];
        EmitPlain(e, dt);
        // The argument is evaluated before Draw runs, so the vertices are written by then.
        // Particles are drawn before they are stepped, so a new one first shows at its emitter's
        // position in its start colour. Fountains step first, because the step makes the streak to
        // draw.
        Draw(plain.drawings[i], WritePlain(e, plain.drawings[i], pairs));
        StepPlain(e, noise, dt);
    }
    context->renderStateFlags = savedRender;
}

// Items alive at the end: equal on both sides when they ran the same sequence.
double LiveItems(const GFX_EffectList* list)
{
    double n = 0;
    for (const GFX_Effect* node = list->head; node; node = node->next)
    {
        // Any kind but 13 is read as a spark fountain, so the list may hold just the two kinds
        // that BuildPass makes.
        n += node->kind == 13 ? static_cast<const GFX_ParticleEmitter*>(node->data)->visible
                              : static_cast<const GFX_SparkFountain*>(node->data)->live;
    }
    return n;
}

double LiveItems(const Plain& plain)
{
    double n = 0;
    for (const PlainEmitter& e : plain.emitters)
    {
        for (int i = 0; i < kParticles; ++i)
        {
            n += e.live[i];
        }
    }
    for (const PlainFountain& f : plain.fountains)
    {
        n += f.live;
    }
    return n;
}

void BM_ParticlePassVsPlainLoop(benchmark::State& state)
{
    DisplayContextScope display;
    RecordingDriver_SetJournal(false);
    DISP_InitTypeTable();
    DISP_RegisterTypes();
    // Both sides take their time step from this clock, which stays at 1/60 s however long a frame
    // really takes.
    TIM_Clock.frameTime = kDt;
    const std::int32_t loopWas = ENG_LoopRunning;
    ENG_LoopRunning = 1;
    OBJ_GameObject* owner = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    owner->fadeLevel = 255;
    Clock::duration passTime{};
    Clock::duration plainTime{};
    for (auto _ : state)
    {
        // Building and destroying the scenes stays out of the benchmark's reported time. That time
        // covers both loops together; the comparison rests on t0, t1 and t2.
        state.PauseTiming();
        WOR_World* world = WOR_World_New();
        WOR_World_Init(world, 16, false);
        WOR_CurrentWorld = world;
        GFX_EffectList* list = &world->effectLists[GFX_LIST_AUTOMATIC];
        crt_srand(kSeed);
        BuildPass(list, owner);
        Plain plain;
        BuildPlain(plain);
        state.ResumeTiming();
        // Seeded afresh after the set-up, so that random numbers drawn while building cannot shift
        // the pass's sequence.
        crt_srand(kSeed);
        const auto t0 = Clock::now();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            GFX_RenderEffects(list, 0);
        }
        const auto t1 = Clock::now();
        crt_srand(kSeed);
        for (int frame = 0; frame < kFrames; ++frame)
        {
            PlainFrame(plain, GFX_ParticleAgeNoise());
        }
        const auto t2 = Clock::now();
        passTime += t1 - t0;
        plainTime += t2 - t1;
        state.PauseTiming();
        // These two counts should agree. A difference means the sides drew different random
        // numbers or did different work, and the ratio then says little.
        state.counters["live_pass"] = LiveItems(list);
        state.counters["live_plain"] = LiveItems(plain);
        DestroyPlain(plain);
        WOR_World_Destroy(world);
        WOR_CurrentWorld = nullptr;
        GFX_FreeSharedGeometry();
        state.ResumeTiming();
    }
    // The owner is shared by the effects of all iterations, so it goes after the last world has
    // been destroyed.
    OBJ_GameObject_Remove(owner, 0);
    ENG_LoopRunning = loopWas;
    RecordingDriver_SetJournal(true);
    // 64 * 256 + 64 * 128 = 24576 items at full capacity.
    state.counters["items"] = kEmitters * kParticles + kFountains * kSparks;
    // Times are summed over all iterations before dividing. If the baseline takes 2 s and the pass
    // 1.6 s, the result is 1.25: above 1 the pass is the faster. A pass time of zero is replaced
    // by 1 to avoid a division by zero.
    state.counters["speed_vs_plain"] =
        static_cast<double>(plainTime.count()) / static_cast<double>(passTime.count() > 0 ? passTime.count() : 1);
}
BENCHMARK(BM_ParticlePassVsPlainLoop)->Unit(benchmark::kMillisecond);
} // namespace
