/*
 * Runs timed colour and position effects on ranges of letters in a text visual, by rewriting the
 * vertices of those letters in shared geometry. Callers add an effect, keep the key it returns,
 * and use that key to set parameters or remove it. An update pass then applies the effects in
 * array order, so a later one works on what earlier ones left, and drops those that report they
 * have finished. Each effect keeps its settings and its timer in one array of raw 32-bit slots,
 * whose meaning depends on the kind. A single cached pointer, shared by all visuals, speeds up
 * repeated lookups by key and is cleared on removal.
 */
#include "engine/display/texteffects.h"

#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/base/vec3.h"
#include "engine/display/colour.h"
#include "engine/display/effecthooks.h"
#include "engine/display/geometry.h"
#include "engine/display/textvisual.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace
{
// Shared by all visuals, so a key does not repeat from one visual to another until the counter
// wraps.
std::uint32_t g_nextKey = 0;
// Points into some visual's effects array or is null. Removal moves entries between slots, so it
// must be cleared there.
DISP_LetterEffect* g_cached = nullptr;

// Fills the gap with the last entry, so order is not kept: removing slot 1 of A B C D leaves A D
// C. A loop that removes must look at the same index again, and pointers to effects held across
// the call may now show another effect.
void RemoveSlot(DISP_TextVisual* visual, int slot)
{
    visual->effects[slot] = visual->effects[visual->effectCount - 1];
    --visual->effectCount;
    g_cached = nullptr;
}

void RemoveAll(DISP_TextVisual* visual)
{
    visual->effectCount = 0;
    g_cached = nullptr;
}

// The quads of the range's letters that this draw wrote, in letter order.
template <class Operation>
void ForQuads(DISP_TextVisual* visual, const DISP_TextString* string, std::int32_t start, std::int32_t count,
              Operation operation)
{
    for (std::int32_t i = start; i < start + count; ++i)
    {
        // A letter without a quad in the current range of quads is skipped, so operations can
        // index the vertices without checks of their own.
        const std::int32_t q = visual->quadNumbers[string->firstLetter + i];
        if (q >= 0 && q < visual->quadCount)
        {
            operation(q);
        }
    }
}

void ColourQuad(DISP_Geometry* g, std::int32_t q, std::uint32_t colour)
{
    for (int i = 0; i < 4; ++i)
    {
        // Colours sit one entry after positions: quad 2 has positions 8 to 11 but colours 9 to 12.
        g->colours[1 + 4 * q + i] = colour;
    }
}

// Adds the frame time to parameter `index`; true once it reached `duration`.
bool Advance(DISP_LetterEffect* e, int index, float duration)
{
    const float elapsed = DISP_LetterEffect_Float(e, index) + TIM_Clock.frameTime;
    DISP_LetterEffect_SetFloat(e, index, elapsed);
    return elapsed >= duration;
}

// elapsed / duration; a zero duration is at its end.
float Fraction(float elapsed, float duration)
{
    return duration != 0.0f ? elapsed / duration : 1.0f;
}
} // namespace

float DISP_LetterEffect_Float(const DISP_LetterEffect* effect, int index)
{
    // The slots hold either colours or floats, so the bits are reinterpreted; a numeric conversion
    // would change them.
    return std::bit_cast<float>(effect->p[index]);
}

void DISP_LetterEffect_SetFloat(DISP_LetterEffect* effect, int index, float value)
{
    effect->p[index] = std::bit_cast<std::uint32_t>(value);
}

// Returns the new key, or -1 when there is no visual or its array is full. The zeroed slots also
// start every timer at 0.0f.
std::int32_t DISP_Text_AddEffect(OBJ_GameObject* object, std::int32_t kind, std::int32_t string, std::int32_t start,
                                 std::int32_t count)
{
    DISP_TextVisual* visual = DISP_ObjGetTextVisual(object);
    if (!visual || visual->effectCount >= visual->effectCapacity)
    {
        return -1;
    }
    DISP_LetterEffect* effect = &visual->effects[visual->effectCount++];
    std::memset(effect, 0, sizeof *effect);
    effect->kind = static_cast<std::uint32_t>(kind);
    effect->key = g_nextKey++;
    effect->string = string;
    effect->start = start;
    effect->count = count;
    g_cached = effect;
    return static_cast<std::int32_t>(effect->key);
}

DISP_LetterEffect* DISP_Text_FindEffect(DISP_TextVisual* visual, std::int32_t key)
{
    if (!visual)
    {
        return nullptr;
    }
    // The cache may belong to another visual, so its place in this array is checked before its key
    // is read.
    const bool cachedHere = g_cached >= visual->effects && g_cached < visual->effects + visual->effectCount;
    if (cachedHere && g_cached->key == static_cast<std::uint32_t>(key))
    {
        return g_cached;
    }
    g_cached = nullptr;
    for (int i = 0; i < visual->effectCount; ++i)
    {
        if (visual->effects[i].key == static_cast<std::uint32_t>(key))
        {
            g_cached = &visual->effects[i];
            break;
        }
    }
    // Null here means not found, since the cache was cleared before the search.
    return g_cached;
}

void DISP_Text_RemoveEffect(OBJ_GameObject* object, std::int32_t key)
{
    DISP_TextVisual* visual = DISP_ObjGetTextVisual(object);
    if (!visual)
    {
        return;
    }
    // A negative key clears the whole visual instead of one effect.
    if (key < 0)
    {
        RemoveAll(visual);
        return;
    }
    for (int i = 0; i < visual->effectCount; ++i)
    {
        if (visual->effects[i].key == static_cast<std::uint32_t>(key))
        {
            RemoveSlot(visual, i);
            return;
        }
    }
    g_cached = nullptr;
}

void DISP_Text_RemoveStringEffects(DISP_TextVisual* visual, std::int32_t string)
{
    for (int i = 0; i < visual->effectCount;)
    {
        if (visual->effects[i].string == string)
        {
            RemoveSlot(visual, i);
        }
        else
        {
            ++i;
        }
    }
    g_cached = nullptr;
}

void DISP_Text_SetEffectParam(OBJ_GameObject* object, std::int32_t key, std::int32_t id, std::int32_t value)
{
    DISP_TextVisual* visual = DISP_ObjGetTextVisual(object);
    if (!visual)
    {
        return;
    }
    // With id -1 the key is a command, not an effect: 0 removes everything, 1 removes the effects
    // of the string given in value.
    if (id == -1)
    {
        if (key == 0)
        {
            RemoveAll(visual);
        }
        else if (key == 1)
        {
            DISP_Text_RemoveStringEffects(visual, value);
        }
        return;
    }
    DISP_LetterEffect* e = DISP_Text_FindEffect(visual, key);
    if (!e)
    {
        return;
    }
    const auto v = static_cast<std::uint32_t>(value);
    switch (id)
    {
    case 0:
        // Replaces bits 16 to 23 with the low byte of value and keeps the rest: 0x102 stores 0x02
        // there.
        e->kind = (e->kind & ~0xFF0000u) | (v & 0xFF) << 16;
        break;
    case 200:
    case 302:
    case 400:
        e->p[2] = v;
        break;
    case 201:
    case 303:
    case 401:
        e->p[3] = v;
        break;
    case 300:
        e->p[0] = v;
        break;
    case 301:
        e->p[1] = v;
        break;
    default:
        break;
    }
}

void DISP_Text_SetEffectParam2(OBJ_GameObject* object, std::int32_t key, std::int32_t id, float value)
{
    DISP_LetterEffect* e = DISP_Text_FindEffect(DISP_ObjGetTextVisual(object), key);
    if (!e)
    {
        return;
    }
    // The hundreds of an id match the kind that reads the slot: 450 sets the duration that kind 4
    // takes from p[0]. Unlisted ids give -1 and change nothing.
    const int index = id == 150 || id == 250 || id == 450 || id == 550 || id == 650 ? 0
                      : id == 551 || id == 651                                      ? 1
                      : id == 552 || id == 652                                      ? 2
                      : id == 553                                                   ? 3
                                                                                    : -1;
    if (index >= 0)
    {
        DISP_LetterEffect_SetFloat(e, index, value);
    }
}

// Returns 1 when the effect is finished and should be removed, 0 to keep it. An effect whose
// string is gone counts as finished.
std::int32_t DISP_Text_UpdateEffect(DISP_TextVisual* visual, DISP_LetterEffect* e)
{
    const DISP_TextString* string = DISP_Text_GetString(visual, e->string);
    if (!string)
    {
        return 1;
    }
    std::int32_t start = 0;
    std::int32_t count = 0;
    if ((string->sflags & (DISP_TS_HIDDEN | DISP_TS_EFFECTS_SUSPENDED)) ||
        !DISP_Text_ResolveRange(visual, string, e->start, e->count, &start, &count))
    {
        // Leaving before the timer advances pauses the effect while its string is hidden or
        // suspended.
        return 0;
    }
    const auto hook = DISP_GetEffectHooks().sharedGeometry;
    DISP_Geometry* g = hook ? hook() : nullptr;
    if (!g || !g->colours)
    {
        return 0;
    }
    const float p0 = DISP_LetterEffect_Float(e, 0);
    switch (e->kind & DISP_LE_KIND)
    {
    case 1:
    {
        // Drawing comes before advancing, so with duration 1 and frames of 0.25 the fractions
        // drawn are 0, 0.25, 0.5 and 0.75, and the fourth call ends the effect.
        const float k = Fraction(DISP_LetterEffect_Float(e, 1), p0);
        ForQuads(visual, string, start, count,
                 [g, k](std::int32_t q) { ColourQuad(g, q, DISP_ColorLerp(g->colours[1 + 4 * q], 0, k)); });
        return Advance(e, 1, p0) ? 1 : 0;
    }
    case 2:
    {
        const bool phase = (e->kind & DISP_LE_PHASE) != 0;
        std::uint32_t colour = phase ? e->p[2] : e->p[3];
        if (e->kind & DISP_LE_SMOOTH)
        {
            // Over a period h runs from -0.5 to 0.5, so l falls from 0.5 to 0 and climbs back. The
            // other phase uses 1 - l, from 0.5 up to 1 and back. Both meet at 0.5, so the colour
            // does not jump when the phase flips.
            const float h = p0 != 0.0f ? (DISP_LetterEffect_Float(e, 1) - p0 / 2.0f) / p0 : 0.0f;
            const float l = 2.0f * h * h;
            colour = DISP_ColorLerp(e->p[2], e->p[3], phase ? 1.0f - l : l);
        }
        ForQuads(visual, string, start, count, [g, colour](std::int32_t q) { ColourQuad(g, q, colour); });
        if (Advance(e, 1, p0))
        {
            // Restarts the timer and swaps the phase, so this kind repeats until it is removed.
            DISP_LetterEffect_SetFloat(e, 1, 0.0f);
            e->kind ^= DISP_LE_PHASE;
        }
        return 0;
    }
    case 3:
    {
        std::int32_t first = -1;
        std::int32_t last = -1;
        ForQuads(visual, string, start, count,
                 [&first, &last](std::int32_t q)
                 {
                     first = first < 0 ? q : first;
                     last = q;
                 });
        if (first < 0)
        {
            return 0;
        }
        // Opposite corners of the first and last quads span the gradient over the whole range, not
        // over each letter.
        const MATH_Vector a = g->positions[4 * first];
        const MATH_Vector b = g->positions[4 * last + 2];
        // Both extents are divisors below, so a flat box is left uncoloured.
        if (b.x - a.x == 0.0f || b.y - a.y == 0.0f)
        {
            return 0;
        }
        ForQuads(visual, string, start, count,
                 [g, e, a, b](std::int32_t q)
                 {
                     for (int i = 0; i < 4; ++i)
                     {
                         const MATH_Vector& p = g->positions[4 * q + i];
                         const float u = (p.x - a.x) / (b.x - a.x);
                         const float v = (p.y - a.y) / (b.y - a.y);
                         // Blends along x on both edges, then along y: p[0] to p[3] are the
                         // colours at (0,0), (1,0), (1,1) and (0,1) in u, v.
                         g->colours[1 + 4 * q + i] = DISP_ColorLerp(DISP_ColorLerp(e->p[0], e->p[1], u),
                                                                    DISP_ColorLerp(e->p[3], e->p[2], u), v);
                     }
                 });
        return 0;
    }
    case 4:
    {
        const std::uint32_t colour = DISP_ColorLerp(e->p[2], e->p[3], Fraction(DISP_LetterEffect_Float(e, 1), p0));
        ForQuads(visual, string, start, count, [g, colour](std::int32_t q) { ColourQuad(g, q, colour); });
        return Advance(e, 1, p0) ? 1 : 0;
    }
    case 5:
    {
        const float speed = DISP_LetterEffect_Float(e, 1);
        const float frequency = DISP_LetterEffect_Float(e, 2);
        const float duration = DISP_LetterEffect_Float(e, 3);
        // The time left drives both wave and height. The height shrinks with its square: p0 of 2
        // with 2 left gives at most 8, with 1 left at most 2.
        const float r = duration - DISP_LetterEffect_Float(e, 4);
        ForQuads(visual, string, start, count,
                 [&](std::int32_t q)
                 {
                     // The centre sets the phase, so letters at different x differ in height while
                     // the four corners of one move together.
                     const float centre = (g->positions[4 * q].x + g->positions[4 * q + 2].x) / 2.0f;
                     const float s = std::fabs(MATH_FastSin(speed * r + frequency * centre));
                     for (int i = 0; i < 4; ++i)
                     {
                         g->positions[4 * q + i].y -= p0 * r * r * s;
                     }
                 });
        return Advance(e, 4, duration) ? 1 : 0;
    }
    case 6:
    {
        const float rangeY = DISP_LetterEffect_Float(e, 1);
        const float duration = DISP_LetterEffect_Float(e, 2);
        // Strength is the square of the remaining fraction, so halfway through the shake is down
        // to a quarter.
        const float left = 1.0f - Fraction(DISP_LetterEffect_Float(e, 3), duration);
        const float m = left * left;
        ForQuads(visual, string, start, count,
                 [&](std::int32_t q)
                 {
                     // Drawn once per quad, outside the corner loop, so a letter jumps as a whole
                     // without being distorted.
                     const float a = MATH_RandRange(-p0, p0);
                     const float b = MATH_RandRange(-rangeY, rangeY);
                     for (int i = 0; i < 4; ++i)
                     {
                         g->positions[4 * q + i].x += m * a;
                         g->positions[4 * q + i].y -= m * b;
                     }
                 });
        return Advance(e, 3, duration) ? 1 : 0;
    }
    default:
        return 0;
    }
}

void DISP_Text_UpdateEffects(DISP_TextVisual* visual)
{
    for (int i = 0; i < visual->effectCount;)
    {
        if (DISP_Text_UpdateEffect(visual, &visual->effects[i]))
        {
            // The index stays put because the last effect, not yet updated in this pass, has moved
            // into this slot.
            RemoveSlot(visual, i);
        }
        else
        {
            ++i;
        }
    }
}
