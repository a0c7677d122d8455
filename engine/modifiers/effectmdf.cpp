/*
 * Runs the effect modifier, one type whose record takes one of several layouts chosen by its kind.
 * Load fills a record from versioned data, Create copies it from a template, and Destroy frees the
 * buffers the kind owns. Apply then advances the place, light, burn, fade and shade kinds, while
 * Unapply adds the glare and closes the shade mode. Burn and fade share a small state machine of
 * start, running, holding, ending and idle, whose saved palette and values let the ending step
 * undo the effect. Scripts reach the same records through numbered words, which Slot maps to
 * fields.
 */
#include "engine/modifiers/effectmdf.h"

#include "engine/ai/natives/aitime.h"
#include "engine/base/matrix.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/glare.h"
#include "engine/display/light.h"
#include "engine/display/lightchoice.h"
#include "engine/display/lightowner.h"
#include "engine/display/material.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/shademode.h"
#include "engine/display/visual.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/effectpalette.h"
#include "engine/modifiers/effectseq.h"
#include "engine/modifiers/glowpass.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierentries.h"
#include "engine/modifiers/particlemdf.h"
#include "engine/modifiers/renderrecord.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objload.h"
#include "engine/world/recorder.h"
#include "platform/addr32.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
constexpr std::uint32_t kVisualHidden = 0x8;
constexpr std::uint32_t kScriptOptionCleared = 0x4;
// Lies just above the low byte, so one word carries both the saved byte (bits 0 to 7) and the mark
// that it has been saved.
constexpr std::uint32_t kType6ByteSaved = 0x100;
constexpr std::uint32_t kRenderRecordType = 6;
constexpr std::uint32_t kFadeEndAlpha = 10;

MDF_EffectData* DataOf(const MDF_Modifier* modifier)
{
    return static_cast<MDF_EffectData*>(modifier->data);
}

OBJ_Visual* VisualOf(const OBJ_GameObject* object)
{
    return object && (object->identityFlags & OBJ_ID_VISUAL) && object->base ? object->base->visual : nullptr;
}

// Reads the fourth row of the object's first matrix; the object must have matrices, as nothing is
// checked here.
MATH_Vector Translation(const OBJ_GameObject* object)
{
    const MATH_Matrix* m = object->matrices;
    return {m->m[3][0], m->m[3][1], m->m[3][2]};
}

// Where word n of the record lives: a plain 32-bit field, an object field, or nowhere (pointers to
// buffers and the words the kind leaves unused). Read-only fields take no writes.
struct WordSlot
{
    // At most one of the two pointers is set. With neither set, the word reads as 0 and a write to
    // it is dropped.
    void* plain = nullptr;
    OBJ_GameObject** object = nullptr;
    bool readOnly = false;
};

// Maps the words whose meaning depends on the kind. A number outside the kind's range gets an
// empty slot, so a wrong number from a script touches no memory.
WordSlot KindSlot(MDF_EffectData* d, int n)
{
    switch (d->kind)
    {
    case MDF_EFFECT_SCRIPT:
    {
        MDF_EffectScript& s = d->script;
        if (n == 4)
            return {&s.options};
        if (n == 5)
            return {&s.signalA};
        if (n >= 6 && n <= 9)
            return {nullptr, &s.objects[n - 6]};
        // The subscripts subtract the first word number of each run, so word 12 is matrix[0] and
        // word 31 is matrix[19].
        if (n >= 12 && n <= 31)
            return {&s.matrix[n - 12]};
        if (n >= 32 && n <= 39)
            return {&s.low[n - 32]};
        // The count goes with the array: scripts may read it, never resize the array through it.
        if (n == 40)
            return {&s.entryCount, nullptr, true};
        if (n >= 162 && n <= 184)
            return {&s.high[n - 162]};
        return {};
    }
    case MDF_EFFECT_PLACE:
    {
        MDF_EffectPlace& p = d->place;
        if (n == 4)
            return {&p.request};
        if (n == 21)
            return {&p.requestTime};
        if (n == 22)
            return {&p.delay};
        // Four groups of four words, each an object followed by its offset. Word 10 gives i = 1
        // and j = 1, the x of the second offset; word 9 gives j = 0, the second object.
        if (n >= 5 && n <= 20)
        {
            const int i = (n - 5) / 4;
            const int j = (n - 5) % 4;
            if (j == 0)
                return {nullptr, &p.objects[i]};
            float* offset[3] = {&p.offsets[i].x, &p.offsets[i].y, &p.offsets[i].z};
            return {offset[j - 1]};
        }
        return {};
    }
    case MDF_EFFECT_GLARE:
    {
        MDF_EffectGlare& g = d->glare;
        void* slots[] = {&g.offset.x, &g.offset.y, &g.offset.z, &g.sizeA, &g.sizeB, &g.value, &g.viewScaled};
        return n >= 4 && n <= 10 ? WordSlot{slots[n - 4]} : WordSlot{};
    }
    case MDF_EFFECT_LIGHT:
    {
        MDF_EffectLight& l = d->light;
        void* slots[] = {&l.baseColour, &l.childIndex, &l.lightGroup};
        return n >= 4 && n <= 6 ? WordSlot{slots[n - 4]} : WordSlot{};
    }
    case MDF_EFFECT_BURN:
    {
        MDF_EffectBurn& b = d->burn;
        // The position in the table is the word number less 4. The null entry stands for word 11,
        // which must keep its place or the two keys after it would move down by one.
        void* slots[] = {&b.state,        &b.time,         &b.duration, &b.hold,      &b.lowestAlpha,
                         &b.highestAlpha, &b.textureChild, nullptr,     &b.type30Key, &b.type47Key};
        return n >= 4 && n <= 13 ? WordSlot{slots[n - 4]} : WordSlot{};
    }
    case MDF_EFFECT_FADE:
    {
        MDF_EffectFade& f = d->fade;
        // Word 10 is the null entry here. Adding or removing an entry shifts every later word and
        // must go together with the range check below.
        void* slots[] = {&f.state,      &f.time,      &f.duration,  &f.hold,         &f.firstChild,
                         &f.childCount, nullptr,      &f.type30Key, &f.type30Offset, &f.currentAlpha,
                         &f.startAlpha, &f.type6Byte, &f.childMask};
        return n >= 4 && n <= 16 ? WordSlot{slots[n - 4]} : WordSlot{};
    }
    case MDF_EFFECT_SHADE:
        return n == 4 ? WordSlot{&d->shade.intensity} : n == 5 ? WordSlot{&d->shade.flag} : WordSlot{};
    default:
        return {};
    }
}

// Resolves the words that are the same for every kind first, then leaves the rest to KindSlot.
// GetWord and SetWord both go through here, so reads and writes agree on the layout.
WordSlot Slot(MDF_EffectData* d, int n)
{
    switch (n)
    {
    case 0:
        // The kind chooses the layout of every other word: it is set by the loader only.
        return {&d->kind, nullptr, true};
    case 1:
        return {&d->copyMark};
    case 3:
        return {&d->word3};
    case MDF_EFFECT_KEY_WORD:
        return {&d->key};
    default:
        return KindSlot(d, n);
    }
}

std::int32_t ReadInt(LOA_Cursor* cursor)
{
    return static_cast<std::int32_t>(LOA_ReadInt(cursor, 0));
}

// Kind 0's entries: the count is checked against the bytes left before the array is allocated.
bool ReadScriptEntries(LOA_Cursor* cursor, MDF_EffectScript* s, std::uint32_t version)
{
    // The length is what one entry takes in the data, not in memory. Version 12 has 4 + 24 + 1 + 3
    // = 32 bytes; version 15 has 4 + 56 + 1 + 7 + 1 + 8 = 77. It must change with the reads in the
    // loop below.
    const std::uint32_t count = LOA_ReadInt(cursor, 0);
    const std::uint64_t n = version < 14 ? 3 : 7;
    const std::uint64_t length = 4 + 8 * n + 1 + n + (version > 12 ? 1 : 0) + (version > 14 ? 8 : 0);
    // The product is taken in 64 bits, so a huge count cannot wrap round to a small size and pass.
    // Setting overrun makes the whole load fail.
    if (cursor->overrun || std::uint64_t{count} * length > LOA_BytesLeft(cursor))
    {
        cursor->overrun = 1;
        return false;
    }
    s->entryCount = count;
    if (count == 0)
    {
        return true;
    }
    s->entries = static_cast<MDF_EffectScriptEntry*>(
        MEM_GetDefaultAllocator()->MallocOrThrow(std::size_t{count} * sizeof(MDF_EffectScriptEntry)));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        MDF_EffectScriptEntry& e = s->entries[i];
        e = {};
        // Older versions store only three of the seven bytes, so the others keep 255; the matching
        // places in a and b stay 0.
        std::fill_n(e.g, 7, std::uint8_t{255});
        e.c = LOA_ReadInt(cursor, 0);
        for (std::uint64_t k = 0; k < n; ++k)
            e.a[k] = LOA_ReadInt(cursor, 0);
        for (std::uint64_t k = 0; k < n; ++k)
            e.b[k] = LOA_ReadInt(cursor, 0);
        e.f = LOA_ReadByte(cursor, 0);
        for (std::uint64_t k = 0; k < n; ++k)
            e.g[k] = LOA_ReadByte(cursor, 0);
        if (version > 12)
            e.h = LOA_ReadByte(cursor, 0);
        if (version > 14)
        {
            e.e = LOA_ReadFloat(cursor, 0);
            e.d = LOA_ReadFloat(cursor, 0);
        }
    }
    return true;
}

// Stores the bits of the float, not its converted value: 1.0 becomes 0x3F800000. The words are
// untyped, and GetWord hands the same bits back.
void ReadFloatWord(LOA_Cursor* cursor, std::uint32_t* word)
{
    const float value = LOA_ReadFloat(cursor, 0);
    std::memcpy(word, &value, sizeof value);
}

// Reads the script kind in the order the data stores it, with each version test adding or skipping
// fields. The reads cannot be reordered, since each one moves the cursor. Subscripts such as 33 -
// 32 keep the word number visible, as used by KindSlot.
bool LoadScript(LOA_Cursor* cursor, MDF_EffectScript* s, std::uint32_t v)
{
    s->options = LOA_ReadInt(cursor, 0) & ~kScriptOptionCleared;
    ReadFloatWord(cursor, &s->low[33 - 32]);
    if (v > 2)
        ReadFloatWord(cursor, &s->low[35 - 32]);
    // Versions 4 to 7 carry a float that is not kept; it is still read so that the fields after it
    // line up.
    if (v >= 4 && v <= 7)
        LOA_ReadFloat(cursor, 0);
    // The slots do not follow the order of the data. In version 3 the second stored key belongs to
    // slot 2, because slot 1 is read only from version 5 on.
    std::uint32_t objectKeys[4] = {LOA_ReadInt(cursor, 0), 0, 0, 0};
    if (v > 4)
        objectKeys[1] = LOA_ReadInt(cursor, 0);
    if (v >= 1)
        objectKeys[2] = LOA_ReadInt(cursor, 0);
    if (v > 5)
    {
        for (int n : {164, 165, 167})
            ReadFloatWord(cursor, &s->high[n - 162]);
    }
    if (v > 6)
    {
        ReadFloatWord(cursor, &s->high[168 - 162]);
        s->high[184 - 162] = LOA_ReadInt(cursor, 0);
    }
    if (v > 7)
    {
        for (int n : {170, 172, 176, 177, 179})
            ReadFloatWord(cursor, &s->high[n - 162]);
    }
    if (v > 9)
    {
        s->low[37 - 32] = LOA_ReadInt(cursor, 0);
        s->low[38 - 32] = v >= 17 ? LOA_ReadInt(cursor, 0) : 0xFFFFFFFFu;
        if (v > 10)
            s->low[39 - 32] = LOA_ReadInt(cursor, 0);
        if (!ReadScriptEntries(cursor, s, v))
            return false;
        if (v > 11)
            ReadFloatWord(cursor, &s->high[0]);
        if (v > 15)
            objectKeys[3] = LOA_ReadInt(cursor, 0);
    }
    // Objects are requested only after everything has been read, so a record that was cut short
    // requests none.
    if (cursor->overrun)
        return false;
    for (int i = 0; i < 4; ++i)
        MDF_RequestObject(objectKeys[i], &s->objects[i]);
    return true;
}

bool LoadPlace(LOA_Cursor* cursor, MDF_EffectPlace* p, std::uint32_t v)
{
    // A braced list is evaluated from left to right, so the three keys are read in their stored
    // order.
    std::uint32_t keys[4] = {LOA_ReadInt(cursor, 0), LOA_ReadInt(cursor, 0), LOA_ReadInt(cursor, 0), 0};
    p->delay = LOA_ReadFloat(cursor, 0);
    if (v > 8)
    {
        for (int i = 0; i < 3; ++i)
            LOA_ReadVector(cursor, &p->offsets[i], 0);
    }
    if (v >= 10)
    {
        keys[3] = LOA_ReadInt(cursor, 0);
        LOA_ReadVector(cursor, &p->offsets[3], 0);
    }
    if (cursor->overrun)
        return false;
    for (int i = 0; i < 4; ++i)
        MDF_RequestObject(keys[i], &p->objects[i]);
    return true;
}

void LoadGlare(LOA_Cursor* cursor, MDF_EffectGlare* g, std::uint32_t v)
{
    LOA_ReadVector(cursor, &g->offset, 0);
    g->sizeA = LOA_ReadFloat(cursor, 0);
    // Older data has a single size, which then serves for both directions.
    g->sizeB = v >= 22 ? LOA_ReadFloat(cursor, 0) : g->sizeA;
    g->value = v >= 23 ? LOA_ReadFloat(cursor, 0) : 0.0f;
    g->viewScaled = v >= 25 ? LOA_ReadInt(cursor, 0) : 0;
}

// Versions 17 and 18 hold values that are read and dropped to keep the cursor in step. A key of -1
// means that no modifier is driven, because SetType30 and SetType47 return at once for negative
// keys.
void LoadBurn(LOA_Cursor* cursor, MDF_EffectBurn* b, std::uint32_t v)
{
    b->state = MDF_EFFECT_IDLE;
    if (v == 17 || v == 18)
        LOA_ReadInt(cursor, 0);
    b->type30Key = -1;
    if (v == 17)
    {
        MATH_Vector unused;
        LOA_ReadVector(cursor, &unused, 0);
    }
    if (v > 17)
    {
        b->duration = LOA_ReadFloat(cursor, 0);
        b->textureChild = ReadInt(cursor);
        b->lowestAlpha = LOA_ReadInt(cursor, 0);
        b->highestAlpha = LOA_ReadInt(cursor, 0);
    }
    if (v >= 19)
        b->type30Key = ReadInt(cursor);
    b->type47Key = v >= 24 ? ReadInt(cursor) : -1;
}

void LoadFade(LOA_Cursor* cursor, MDF_EffectFade* f, std::uint32_t v)
{
    if (v < 19)
        return;
    f->duration = LOA_ReadFloat(cursor, 0);
    f->firstChild = ReadInt(cursor);
    f->childCount = ReadInt(cursor);
    f->type30Key = ReadInt(cursor);
    f->type30Offset = ReadInt(cursor);
    f->startAlpha = v >= 20 ? ReadInt(cursor) : 0;
}

// Reads the version, the key and the kind, then what the kind adds. Returns the number of bytes
// used, or 0 when the data ran out: a light record gives 20, three words of head and two of its
// own. An unknown kind takes the head alone and gives 12.
std::uint32_t Load(MDF_Modifier* modifier, LOA_Cursor* cursor)
{
    MDF_EffectData* d = DataOf(modifier);
    const std::uint8_t* start = cursor->at;
    const std::uint32_t v = LOA_ReadInt(cursor, 0);
    d->key = ReadInt(cursor);
    d->kind = LOA_ReadInt(cursor, 0);
    bool ok = true;
    switch (d->kind)
    {
    case MDF_EFFECT_SCRIPT:
        ok = LoadScript(cursor, &d->script, v);
        break;
    case MDF_EFFECT_PLACE:
        ok = LoadPlace(cursor, &d->place, v);
        break;
    case MDF_EFFECT_GLARE:
        LoadGlare(cursor, &d->glare, v);
        break;
    case MDF_EFFECT_LIGHT:
        d->light.baseColour = LOA_ReadInt(cursor, 0);
        d->light.childIndex = ReadInt(cursor);
        break;
    case MDF_EFFECT_BURN:
        LoadBurn(cursor, &d->burn, v);
        break;
    case MDF_EFFECT_FADE:
        LoadFade(cursor, &d->fade, v);
        break;
    case MDF_EFFECT_SHADE:
        if (v > 20)
        {
            d->shade.intensity = LOA_ReadInt(cursor, 0);
            d->shade.flag = LOA_ReadInt(cursor, 0);
        }
        // Replaces the key read from the data, whatever the version.
        d->key = MDF_EFFECT_SHADE_KEY;
        break;
    default:
        break;
    }
    if (!ok || cursor->overrun)
    {
        return 0;
    }
    return static_cast<std::uint32_t>(cursor->at - start);
}

// Without a template the data stays as allocated, ready for Load. With one the record is copied
// whole, and then the pointers and running values that must not be shared are replaced.
void Create(OBJ_GameObject*, MDF_Modifier* modifier, const void* templateData)
{
    auto* d = static_cast<MDF_EffectData*>(MDF_AllocData(sizeof(MDF_EffectData)));
    modifier->data = d;
    const auto* from = static_cast<const MDF_EffectData*>(templateData);
    if (!from)
    {
        return;
    }
    *d = *from;
    // Bit 0 marks a record that was made from a template.
    d->copyMark |= 1;
    switch (d->kind)
    {
    case MDF_EFFECT_SCRIPT:
        // Each record owns its entries, so that either may be destroyed first.
        if (from->script.entries)
        {
            const std::size_t bytes = std::size_t{from->script.entryCount} * sizeof(MDF_EffectScriptEntry);
            d->script.entries = static_cast<MDF_EffectScriptEntry*>(MEM_GetDefaultAllocator()->MallocOrThrow(bytes));
            std::memcpy(d->script.entries, from->script.entries, bytes);
        }
        break;
    case MDF_EFFECT_PLACE:
        d->place.request = 0;
        d->place.requestTime = 0.0f;
        break;
    case MDF_EFFECT_BURN:
        // The plain copy would leave two records with the same palette, and Destroy would free it
        // twice.
        d->burn.savedPalette = nullptr;
        break;
    case MDF_EFFECT_FADE:
        d->fade.savedPalette = nullptr;
        // Clears only the mark, so the copy's first fade reads the byte from its own surroundings.
        d->fade.type6Byte &= ~kType6ByteSaved;
        break;
    default:
        break;
    }
}

void Destroy(MDF_Modifier* modifier)
{
    MDF_EffectData* d = DataOf(modifier);
    if (!d)
    {
        return;
    }
    // The buffers go first: the kind and the pointers to them live in the data that the last call
    // releases.
    switch (d->kind)
    {
    case MDF_EFFECT_SCRIPT:
        MEM_Free(d->script.entries);
        break;
    case MDF_EFFECT_BURN:
        MEM_Free(d->burn.savedPalette);
        break;
    case MDF_EFFECT_FADE:
        MEM_Free(d->fade.savedPalette);
        break;
    default:
        break;
    }
    MDF_DestroyDataClear(modifier);
}

// Burn and fade are only moved to their ending state; the next Apply restores the palette and
// switches the driven modifiers off. The place kind hides its owner, which stays hidden until
// Place shows it again.
void Reinit(MDF_Modifier* modifier)
{
    MDF_EffectData* d = DataOf(modifier);
    switch (d->kind)
    {
    case MDF_EFFECT_PLACE:
        if (OBJ_Visual* visual = VisualOf(modifier->owner))
        {
            visual->flags |= kVisualHidden;
        }
        break;
    case MDF_EFFECT_BURN:
        d->burn.state = MDF_EFFECT_ENDING;
        break;
    case MDF_EFFECT_FADE:
        d->fade.state = MDF_EFFECT_ENDING;
        break;
    default:
        break;
    }
}

// Gives 0 while the loop is stopped or the modifier is frozen, so the burn and fade clocks stand
// still.
float StepTime(const MDF_Modifier* modifier)
{
    return ENG_LoopRunning && !(modifier->flags & MDF_FLAG_FROZEN) ? MDF_GetFrameTime(modifier->owner) : 0.0f;
}

bool PlayingBack()
{
    return ENG_Recorder && VCR_IsPlayingBack(ENG_Recorder);
}

// A request adds one particle entry for each object that has a generator, at the owner's position
// plus that object's offset, and starts the delay. Once the delay has passed, the owner's visual
// is shown.
void Place(MDF_Modifier* modifier)
{
    MDF_EffectPlace& p = DataOf(modifier)->place;
    OBJ_GameObject* owner = modifier->owner;
    const float now = AI_Time_GetGameTime();
    if (p.request)
    {
        p.request = 0;
        const MATH_Vector base = Translation(owner);
        for (int i = 0; i < 4; ++i)
        {
            OBJ_GameObject* object = p.objects[i];
            DISP_ParticleGenerator* generator = VisualOf(object) ? DISP_ObjGetParticleGenerator(object) : nullptr;
            if (generator)
            {
                const MATH_Vector at{base.x + p.offsets[i].x, base.y + p.offsets[i].y, base.z + p.offsets[i].z};
                DISP_PartGen_AddEntry(generator, object, &at, nullptr, nullptr, nullptr, nullptr, 0.0f);
            }
        }
        p.requestTime = now;
    }
    // A request time of 0 means that no delay is running. With a request at 10.0 and a delay of
    // 0.5, the owner appears on the first call later than 10.5.
    if (p.requestTime > 0.0f && now - p.requestTime > p.delay)
    {
        if (OBJ_Visual* visual = VisualOf(owner))
        {
            visual->flags &= ~kVisualHidden;
        }
        p.requestTime = 0.0f;
    }
}

void Glare(MDF_Modifier* modifier)
{
    const MDF_EffectGlare& g = DataOf(modifier)->glare;
    float a = g.sizeA;
    float b = g.sizeB;
    // Scales the first size by how far the X axis still points along the view's x, and the second
    // by how far the Z axis points along its y. An axis turned to give 0.5 halves its size; the
    // absolute value keeps a size positive when the axis is reversed.
    if (g.viewScaled)
    {
        const MATH_Matrix* view = DISP_CurrentContext && DISP_CurrentContext->stack.top ? DISP_CurrentContext->stack.top
                                                                                        : &MATH_IdentityMatrix;
        MATH_Vector x;
        MATH_Vector z;
        MATH_TransformVector(&x, view, &MATH_XAxis);
        MATH_TransformVector(&z, view, &MATH_ZAxis);
        a *= std::fabs(x.x);
        b *= std::fabs(z.y);
    }
    const MATH_Vector base = Translation(modifier->owner);
    const MATH_Vector at{base.x + g.offset.x, base.y + g.offset.y, base.z + g.offset.z};
    DISP_Glare_Add(&at, a, b, g.value);
}

// The material kind 3 colours: the visual's material, or the selector's child at the index when that child
// is a material.
MAT_Material* LitMaterial(const OBJ_GameObject* owner, const OBJ_Visual* visual, std::int32_t childIndex)
{
    if (MAT_Material* material = MAT_AsMaterial(visual->material))
    {
        return material;
    }
    return MDF_Effect_FindChildTexture(owner, childIndex);
}

// Scene lighting: the owner's material takes the ambient under the owner with the lights of list A added
// at the owner, times the base colour.
void Light(MDF_Modifier* modifier)
{
    MDF_EffectLight& l = DataOf(modifier)->light;
    OBJ_GameObject* owner = modifier->owner;
    const OBJ_Visual* visual = (owner->identityFlags & OBJ_ID_VISUAL) && owner->base ? owner->base->visual : nullptr;
    if (!visual || !DISP_CurrentContext)
    {
        return;
    }
    // A visual has no light record of its own: the skeleton it is drawn for holds it.
    const DISP_OwnerLightRecord* record = DISP_Light_OwnerRecordOf(DISP_CurrentContext->animatedOwner);
    OBJ_GameObject* applies = nullptr;
    OBJ_GameObject* under = nullptr;
    std::uint32_t colour = DISP_ComputeAmbient(owner, record, &applies, &under);
    // The group starts as the owner's own light mask and gives way to that of the object found
    // under it, if that one has a visual.
    std::uint32_t group = visual->lightMask;
    if (under)
    {
        if ((under->identityFlags & OBJ_ID_VISUAL) && under->base && under->base->visual)
        {
            group = under->base->visual->lightMask;
        }
        // An owner without an object light keeps the group stored by an earlier call, which is why
        // the group lives in the record and not in a local.
        if (!DISP_ObjectLight(owner))
        {
            group = l.lightGroup;
        }
    }
    l.lightGroup = group & 0xFF;
    // The object that the ambient came from decides the flag passed below, in place of the
    // animated owner's record.
    if (applies)
    {
        record = DISP_Light_OwnerRecordOf(applies);
    }
    const MATH_Vector at = Translation(owner);
    colour = DISP_Light_ColourAtPoint(&at, colour, record ? record->flags & 1 : 0, l.lightGroup);
    if (MAT_Material* material = LitMaterial(owner, visual, l.childIndex))
    {
        // Writes the material's colour directly, so everything else drawn with the same material
        // takes it too.
        DISP_ColorModulateArray(&colour, &l.baseColour, 1, &material->colour);
    }
}

// The division is reached only with t between 0 and d. A duration of 0 therefore gives 1 for a
// time of 0 or more and never divides by zero.
float Fraction(float t, float d)
{
    return t >= d ? 1.0f : t <= 0.0f ? 0.0f : t / d;
}

// The end of a running burn or fade: the hold from the duration on (with the overshoot), the end at 0 or
// below (a rewind runs it backward). True when the hold was reached.
bool RunningEnds(std::uint32_t* state, float time, float* hold, float duration)
{
    // With a duration of 2.0 and a time of 2.1 the hold starts at 0.1, so no time is lost between
    // the two states. This test comes first, so a duration of 0 goes to the hold.
    if (time >= duration)
    {
        *state = MDF_EFFECT_HOLDING;
        *hold = time - duration;
        return true;
    }
    if (time <= 0.0f)
    {
        *state = MDF_EFFECT_ENDING;
    }
    return false;
}

// A hold that a rewind takes below 0 returns to running at the duration less the overshoot.
void Hold(std::uint32_t* state, float* time, float* hold, float duration, float step)
{
    *hold += step;
    // A hold of 0.1 with a step of -0.3 becomes -0.2, and running resumes at 1.8 for a duration of
    // 2.0.
    if (*hold <= 0.0f)
    {
        *state = MDF_EFFECT_RUNNING;
        *time = duration + *hold;
    }
}

// Steps the burn once for each Apply. The start state saves the palette before anything is
// recoloured, running recolours from that saved copy, and the ending state puts it back and
// switches off what the start switched on.
void Burn(MDF_Modifier* modifier)
{
    MDF_EffectBurn& b = DataOf(modifier)->burn;
    OBJ_GameObject* owner = modifier->owner;
    const float step = StepTime(modifier);
    switch (b.state)
    {
    case MDF_EFFECT_START:
        MDF_Effect_SavePalette(owner, b.textureChild, &b.savedPalette);
        b.time = 0.0f;
        b.state = MDF_EFFECT_RUNNING;
        MDF_Effect_SetType30(owner, b.type30Key, true, 0, 255);
        MDF_Effect_SetType47(owner, b.type47Key, true);
        break;
    case MDF_EFFECT_RUNNING:
        b.time += step;
        if (b.savedPalette)
        {
            // Works from the saved palette on every step, so changes do not add up and a rewind
            // can run through the same looks backward. It comes before RunningEnds, so the step
            // that reaches the duration still applies a fraction of 1, which the hold then leaves
            // in place.
            MDF_Effect_RecolourPalette(MDF_Effect_FindChildTexture(owner, b.textureChild), Fraction(b.time, b.duration),
                                       b.lowestAlpha, b.highestAlpha, b.savedPalette);
        }
        if (PlayingBack())
        {
            // Asked for again on every step of a playback; a sequence that is already running is
            // left alone by SetType47.
            MDF_Effect_SetType47(owner, b.type47Key, true);
        }
        RunningEnds(&b.state, b.time, &b.hold, b.duration);
        break;
    case MDF_EFFECT_HOLDING:
        if (PlayingBack())
        {
            MDF_Effect_SetType47(owner, b.type47Key, true);
        }
        Hold(&b.state, &b.time, &b.hold, b.duration, step);
        break;
    case MDF_EFFECT_ENDING:
        MDF_Effect_RestorePalette(MDF_Effect_FindChildTexture(owner, b.textureChild), b.savedPalette);
        MDF_Effect_SetType30(owner, b.type30Key, false, 0, 0);
        MDF_Effect_SetType47(owner, b.type47Key, false);
        b.state = MDF_EFFECT_IDLE;
        break;
    default:
        break;
    }
}

// Bit i for each child first + i (within the selector) whose first level is not marked opaque.
// The child first + i of the selector when it is a material.
MAT_Material* ChildOf(DISP_GraphicObject* selector, std::int32_t first, std::int32_t i)
{
    // Added in 64 bits, since first comes from the data and the sum could pass the 32-bit range.
    // Such an index gives null, as does a negative one.
    const std::int64_t c = std::int64_t{first} + i;
    return c >= 0 && c <= INT32_MAX ? MAT_AsMaterial(MAT_GetSubMaterial(selector, static_cast<std::int32_t>(c)))
                                    : nullptr;
}

// With children 3, 4 and 5 and the flag set on 4, the mask is binary 101. Children beyond the 32nd
// have no bit and are left out of the fade.
std::uint32_t SelectorMask(DISP_GraphicObject* selector, std::int32_t first, std::int32_t count)
{
    std::uint32_t mask = 0;
    for (std::int32_t i = 0; i < count && i < 32; ++i)
    {
        const MAT_Material* child = ChildOf(selector, first, i);
        if (child && !(child->levels && (child->levels->flags & MAT_LEVEL_DISABLED)))
        {
            mask |= 1u << i;
        }
    }
    return mask;
}

// Applies one alpha to the masked children that have levels. A negative alpha leaves the level's
// value alone and changes only the flags.
void SetChildAlpha(DISP_GraphicObject* selector, std::int32_t first, std::int32_t count, std::int32_t alpha,
                   std::uint32_t mask)
{
    for (std::int32_t i = 0; i < count && i < 32; ++i)
    {
        MAT_Material* child = ChildOf(selector, first, i);
        if (!child || !child->levels || !(mask & (1u << i)))
        {
            continue;
        }
        MAT_Level& level = *child->levels;
        if (alpha >= 0)
        {
            MAT_SetLevelValue(&level, static_cast<std::uint8_t>(alpha));
        }
        level.flags |= 0x10;
        // At 255 the flag is set, and below that it is cleared. SelectorMask tests this same flag,
        // so the mask has to be taken before a fade changes it.
        level.flags = alpha > 254 ? level.flags | MAT_LEVEL_DISABLED : level.flags & ~MAT_LEVEL_DISABLED;
    }
}

// The owner's material when it is a selector with its first fading child present.
DISP_GraphicObject* FadeSelector(const MDF_Modifier* modifier)
{
    const MDF_EffectFade& f = DataOf(modifier)->fade;
    return MDF_Effect_FindChildTexture(modifier->owner, f.firstChild) ? modifier->owner->base->visual->material
                                                                      : nullptr;
}

void FadeStep(MDF_Modifier* modifier)
{
    MDF_EffectFade& f = DataOf(modifier)->fade;
    OBJ_GameObject* owner = modifier->owner;
    const float fraction = Fraction(f.time, f.duration);
    f.currentAlpha = f.startAlpha + static_cast<std::int32_t>(static_cast<float>(255 - f.startAlpha) * fraction);
    MDF_Effect_SetType30(owner, f.type30Key, true,
                         static_cast<std::uint32_t>(std::max(f.currentAlpha - f.type30Offset, 0)),
                         static_cast<std::uint32_t>(f.currentAlpha));
    MDF_Effect_SetType6Byte(owner,
                            static_cast<std::uint32_t>((1.0f - fraction) * static_cast<float>(f.type6Byte & 0xFF)));
    if (DISP_GraphicObject* selector = FadeSelector(modifier))
    {
        SetChildAlpha(selector, f.firstChild, f.childCount, f.currentAlpha, f.childMask);
        if (f.savedPalette)
        {
            MDF_Effect_GradientPalette(MDF_Effect_FindChildTexture(owner, f.firstChild), f.currentAlpha,
                                       f.currentAlpha + 64, f.savedPalette);
        }
    }
}

void FadeEnd(MDF_Modifier* modifier)
{
    MDF_EffectFade& f = DataOf(modifier)->fade;
    f.currentAlpha = 0;
    MDF_Effect_SetType30(modifier->owner, f.type30Key, false, 0, 0);
    if (f.type6Byte & kType6ByteSaved)
    {
        MDF_Effect_SetType6Byte(modifier->owner, f.type6Byte & 0xFF);
    }
    if (DISP_GraphicObject* selector = FadeSelector(modifier))
    {
        SetChildAlpha(selector, f.firstChild, f.childCount, kFadeEndAlpha, f.childMask);
    }
}

void Fade(MDF_Modifier* modifier)
{
    MDF_EffectFade& f = DataOf(modifier)->fade;
    OBJ_GameObject* owner = modifier->owner;
    const float step = StepTime(modifier);
    switch (f.state)
    {
    case MDF_EFFECT_START:
    {
        MDF_Effect_SavePalette(owner, f.firstChild, &f.savedPalette);
        DISP_GraphicObject* selector = FadeSelector(modifier);
        f.childMask = selector ? SelectorMask(selector, f.firstChild, f.childCount) : 0;
        if (!(f.type6Byte & kType6ByteSaved))
        {
            const OBJ_GameObject* current =
                DISP_CurrentContext && DISP_CurrentContext->currentObject ? DISP_CurrentContext->currentObject : owner;
            const std::int32_t byte = MDF_Effect_GetType6Byte(current);
            f.type6Byte = static_cast<std::uint32_t>(byte < 0 ? 0 : byte) | kType6ByteSaved;
        }
        f.time = 0.0f;
        f.state = MDF_EFFECT_RUNNING;
        break;
    }
    case MDF_EFFECT_RUNNING:
        f.time += step;
        FadeStep(modifier);
        if (RunningEnds(&f.state, f.time, &f.hold, f.duration))
        {
            MDF_Effect_SetType30(owner, f.type30Key, false, 0, 0);
        }
        break;
    case MDF_EFFECT_HOLDING:
        Hold(&f.state, &f.time, &f.hold, f.duration, step);
        break;
    case MDF_EFFECT_ENDING:
        MDF_Effect_RestorePalette(MDF_Effect_FindChildTexture(owner, f.firstChild), f.savedPalette);
        FadeEnd(modifier);
        f.state = MDF_EFFECT_IDLE;
        break;
    default:
        break;
    }
}

void Apply(MDF_Modifier* modifier, void*)
{
    MDF_EffectData* d = DataOf(modifier);
    switch (d->kind)
    {
    case MDF_EFFECT_PLACE:
        Place(modifier);
        break;
    case MDF_EFFECT_LIGHT:
        Light(modifier);
        break;
    case MDF_EFFECT_BURN:
        Burn(modifier);
        break;
    case MDF_EFFECT_FADE:
        Fade(modifier);
        break;
    case MDF_EFFECT_SHADE:
        MDF_GlowPass_CompositePending = 1;
        DISP_BeginShadeMode(d->shade.intensity, d->shade.flag);
        break;
    default:
        break;
    }
}

void Unapply(MDF_Modifier* modifier, void*)
{
    switch (DataOf(modifier)->kind)
    {
    case MDF_EFFECT_GLARE:
        Glare(modifier);
        break;
    case MDF_EFFECT_SHADE:
        DISP_EndShadeMode();
        break;
    default:
        break;
    }
}

std::uintptr_t GetDataWord(const MDF_Modifier* modifier, int n)
{
    return MDF_Effect_GetWord(DataOf(modifier), n);
}

void SetDataWord(MDF_Modifier* modifier, int n, std::uintptr_t value)
{
    MDF_Effect_SetWord(DataOf(modifier), n, static_cast<std::uint32_t>(value));
}

MDF_RenderRecord* FirstRenderRecord(const OBJ_GameObject* owner)
{
    const MDF_Modifier* m = MDF_FindModifier(owner, kRenderRecordType, 1, 0);
    return m ? static_cast<MDF_RenderRecord*>(m->data) : nullptr;
}
} // namespace

void MDF_Effect_Register()
{
    MDF_RegisterType({MDF_TYPE_EFFECT, Create, Destroy, Apply, Unapply, Load, Reinit, nullptr});
    MDF_SetDataWordAccess(MDF_TYPE_EFFECT, GetDataWord, SetDataWord);
    MDF_SetKeyReaders(
        MDF_TYPE_EFFECT, [](const MDF_Modifier* m) { return static_cast<std::int32_t>(DataOf(m)->kind); },
        [](const MDF_Modifier* m) { return DataOf(m)->key; });
}

std::uint32_t MDF_Effect_GetWord(const MDF_EffectData* data, int n)
{
    const WordSlot slot = Slot(const_cast<MDF_EffectData*>(data), n);
    if (slot.object)
    {
        return ADDR32_FromPtr(*slot.object);
    }
    std::uint32_t value = 0;
    if (slot.plain)
    {
        std::memcpy(&value, slot.plain, sizeof value);
    }
    return value;
}

void MDF_Effect_SetWord(MDF_EffectData* data, int n, std::uint32_t value)
{
    const WordSlot slot = Slot(data, n);
    if (slot.readOnly)
    {
        return;
    }
    if (slot.object)
    {
        *slot.object = static_cast<OBJ_GameObject*>(ADDR32_ToPtr(value));
    }
    else if (slot.plain)
    {
        std::memcpy(slot.plain, &value, sizeof value);
    }
}

void MDF_Effect_SetType30(OBJ_GameObject* owner, std::int32_t key, bool on, std::uint32_t value3, std::uint32_t value4)
{
    if (key < 0 || !owner || !owner->extended)
    {
        return;
    }
    for (MDF_Modifier* m = owner->extended->modifiers; m; m = m->next)
    {
        if (m->type->id != MDF_TYPE_EMITTER || static_cast<const MDF_EmitterData*>(m->data)->key != key)
        {
            continue;
        }
        if (on)
        {
            m->flags &= ~MDF_FLAG_DISABLED;
            MDF_SetDataWord4(m, value4);
            MDF_SetDataWord3(m, value3);
        }
        else
        {
            m->flags |= MDF_FLAG_DISABLED;
            if (m->type->reinit)
            {
                m->type->reinit(m);
            }
        }
    }
}

void MDF_Effect_SetType47(OBJ_GameObject* owner, std::int32_t key, bool on)
{
    if (key < 0 || !owner || !owner->extended)
    {
        return;
    }
    for (MDF_Modifier* m = owner->extended->modifiers; m; m = m->next)
    {
        if (m->type->id != MDF_TYPE_EFFECT_SEQUENCE)
        {
            continue;
        }
        MDF_EffectSequence* sequence =
            MDF_EffectSeq_FindSequence(static_cast<MDF_EffectSeqData*>(m->data), static_cast<std::uint32_t>(key));
        if (!sequence)
        {
            return;
        }
        if (!on)
        {
            MDF_EffectSeq_StopSequence(sequence);
        }
        else if (!(sequence->flags & MDF_ES_RUNNING))
        {
            sequence->flags |= MDF_ES_START;
        }
    }
}

std::int32_t MDF_Effect_GetType6Byte(const OBJ_GameObject* owner)
{
    const MDF_RenderRecord* record = FirstRenderRecord(owner);
    return record ? static_cast<std::int32_t>(record->words[1] >> 24) : -1;
}

void MDF_Effect_SetType6Byte(const OBJ_GameObject* owner, std::uint32_t value)
{
    if (MDF_RenderRecord* record = FirstRenderRecord(owner))
    {
        record->words[1] = (value & 0xFF) * 0x01010101u;
    }
}
