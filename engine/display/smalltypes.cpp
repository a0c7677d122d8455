/*
 * Implements the load, prepare, render and release callbacks of five small graphic-object types
 * and enters them in the shared type table, through which the display calls them. A loader reads
 * its words from the cursor and returns null on a short stream, after freeing what it had
 * allocated. Child and geometry pointers are filled in later through load requests, so the drawing
 * code has to accept null there. The selector and the element set draw by proxy: they put another
 * object or other elements in place, call that type's Render and then restore what they changed.
 */
#include "engine/display/smalltypes.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/placeholders.h"
#include "engine/display/texture.h"
#include "engine/display/visual.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "engine/world/gameobject.h"

#include <algorithm>
#include <bit>

namespace
{
// Marker: four stored words, drawn as placeholder shape 4 in marker display mode.
DISP_GraphicObject* LoadMarker(DISP_GraphicObject*, LOA_Cursor* cursor, WOR_World*, std::uint32_t)
{
    auto* marker = reinterpret_cast<DISP_Marker*>(DISP_AllocGraphicObject(sizeof(DISP_Marker), DISP_TYPE_MARKER));
    for (std::uint32_t& word : marker->words)
    {
        word = LOA_ReadInt(cursor, 0);
    }
    // One test after the loop is enough, because the overrun mark covers all four reads.
    if (cursor->overrun)
    {
        DISP_FreeGraphicObject(&marker->header);
        return nullptr;
    }
    return &marker->header;
}

std::int32_t PrepareMarker(OBJ_Visual*, DISP_GraphicObject** out)
{
    *out = DISP_GetPlaceholderShape(4);
    return DISP_CurrentContext->displayModes & DISP_MODE_TYPE6_DRAWABLE;
}

// Neither drops a reference nor frees anything, whatever the reference count is.
void ReleaseEmpty(DISP_GraphicObject*) {}

// Level-of-detail selector.
DISP_GraphicObject* LoadSelector(DISP_GraphicObject*, LOA_Cursor* cursor, WOR_World*, std::uint32_t)
{
    DISP_DetailSelectorBlock block;
    // The block is read into a local first, so a failed read has no object to free.
    if (!DISP_ReadDetailSelectorBlock(cursor, &block))
    {
        return nullptr;
    }
    auto* selector = reinterpret_cast<DISP_DetailSelector*>(
        DISP_AllocGraphicObject(sizeof(DISP_DetailSelector), DISP_TYPE_LEVEL_OF_DETAIL));
    selector->count = block.count;
    std::copy(std::begin(block.thresholds), std::end(block.thresholds), selector->thresholds);
    for (int i = 0; i < block.count; ++i)
    {
        // The request is given the address of the child slot, so the selector must stay where it
        // is until the request is resolved.
        LOA_AddLoadRequest(block.keys[i], reinterpret_cast<void**>(&selector->children[i]), DISP_LoadGraphicObject, 0);
    }
    return &selector->header;
}

DISP_DetailSelector* AsSelector(DISP_GraphicObject* object)
{
    return reinterpret_cast<DISP_DetailSelector*>(object);
}

int ChosenChild(const DISP_DetailSelector* selector)
{
    return DISP_DetailChildIndex(selector->thresholds, selector->count, selector->detail);
}

std::int32_t PrepareSelector(OBJ_Visual* visual, DISP_GraphicObject** out)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    DISP_DetailSelector* selector = AsSelector(visual->graphicObject);
    // This replaces the merged flags with the bits that the base flags and the visual share. With
    // base 0xF, visual flags 0x8 leave bit 0x8 set and the selector is drawn, while visual flags
    // 0x7 clear it and the draw is refused.
    context->currentRenderFlags = context->baseRenderFlags & visual->flags;
    // The level is kept in the selector, not in the game object, so the latest Prepare decides
    // which child RenderSelector picks.
    selector->detail = context->currentObject->fadeLevel;
    *out = selector->children[ChosenChild(selector)];
    // A child that is not there gives 0, and the object is then not rendered.
    return *out ? static_cast<std::int32_t>(context->currentRenderFlags & 0x8) : 0;
}

void RenderSelector(OBJ_GameObject* object)
{
    OBJ_Visual* visual = object->base->visual;
    DISP_DetailSelector* selector = AsSelector(visual->graphicObject);
    // Publishes the child in the last used slot, whichever child is chosen: with three children
    // that is slot 2. The lower bound keeps the index at 0 for a selector without children.
    DISP_CurrentContext->currentDetailChild = selector->children[std::max(selector->count - 1, 0)];
    DISP_GraphicObject* child = selector->children[ChosenChild(selector)];
    if (!child || !child->type->Render)
    {
        return;
    }
    // The child's Render looks up its graphic object through the visual, so the child stands there
    // during the call. Restoring the selector matters for deferred drawing too: a sort record
    // names only the game object, and its later draw comes through this selector again.
    visual->graphicObject = child;
    child->type->Render(object);
    visual->graphicObject = &selector->header;
}

void ReleaseSelector(DISP_GraphicObject* object)
{
    // Gives back one reference on each child at every release, even when the selector itself lives
    // on. This mirrors RetainSelector, which takes one on each child. The children go first
    // because their pointers are lost once the selector is freed.
    DISP_DetailSelector* selector = AsSelector(object);
    for (int i = 0; i < selector->count; ++i)
    {
        DISP_ReleaseGraphicObject(selector->children[i]);
    }
    if (DISP_DropReference(object))
    {
        DISP_FreeGraphicObject(object);
    }
}

void RetainSelector(DISP_GraphicObject* object)
{
    DISP_DetailSelector* selector = AsSelector(object);
    ++object->referenceCount;
    for (int i = 0; i < selector->count; ++i)
    {
        DISP_RetainGraphicObject(selector->children[i]);
    }
}

void CollectSelectorTextures(DISP_GraphicObject* object, std::uint8_t* map, DISP_GraphicObject* material)
{
    DISP_DetailSelector* selector = AsSelector(object);
    // Every child is visited, not just the chosen one, since the detail level can change from one
    // draw to the next.
    for (int i = 0; i < selector->count; ++i)
    {
        DISP_GraphicObject* child = selector->children[i];
        if (child && child->type->CollectTextures)
        {
            child->type->CollectTextures(child, map, material);
        }
    }
}

// Element set.
DISP_ElementSet* AsElementSet(DISP_GraphicObject* object)
{
    return reinterpret_cast<DISP_ElementSet*>(object);
}

// Also used on half-loaded sets: the elements not yet read are value-initialised, and a set that
// failed before its allocation has no elements to walk.
void FreeElementSet(DISP_ElementSet* set)
{
    for (std::uint32_t i = 0; set->elements && i < set->elementCount; ++i)
    {
        DISP_Geometry_FreeElement(&set->elements[i]);
    }
    MEM_Free(set->elements);
    DISP_FreeGraphicObject(&set->header);
}

bool ReadSetElement(LOA_Cursor* cursor, std::uint32_t version, DISP_Element* element)
{
    constexpr std::uint64_t kFaceBytes = 16;
    // Version 0 streams carry no material number, so it is set to 0 without moving the cursor.
    element->materialNumber = version ? LOA_ReadInt(cursor, 0) : 0;
    element->faceCount = LOA_ReadInt(cursor, 0);
    // The count is checked against the bytes left before anything is allocated for it. The product
    // is 64 bits wide: 0x10000000 faces times 16 is 0x100000000, which would wrap to 0 in 32 bits
    // and pass.
    if (cursor->overrun || element->faceCount * kFaceBytes > LOA_BytesLeft(cursor))
    {
        // No face array exists yet, so the count goes back to 0 to keep the two in step for
        // FreeElementSet.
        element->faceCount = 0;
        return false;
    }
    DISP_Geometry_AllocFaces(element);
    for (std::uint32_t f = 0; f < element->faceCount; ++f)
    {
        DISP_Geometry_ReadFace(cursor, &element->faces[f]);
    }
    // The element ends with one more word; it is read only to bring the cursor to the next
    // element.
    LOA_ReadInt(cursor, LOA_kStreamedAbsent);
    return !cursor->overrun;
}

DISP_GraphicObject* LoadElementSet(DISP_GraphicObject*, LOA_Cursor* cursor, WOR_World*, std::uint32_t version)
{
    // An element holds at least its face count.
    constexpr std::uint64_t kElementBytes = 4;
    auto* set = AsElementSet(DISP_AllocGraphicObject(sizeof(DISP_ElementSet), DISP_TYPE_ELEMENT_SET));
    set->word = LOA_ReadInt(cursor, 0);
    const std::uint32_t geometryKey = LOA_ReadInt(cursor, 0);
    const std::uint32_t count = LOA_ReadInt(cursor, 0);
    if (cursor->overrun || count * kElementBytes > LOA_BytesLeft(cursor))
    {
        FreeElementSet(set);
        return nullptr;
    }
    if (count)
    {
        set->elements =
            static_cast<DISP_Element*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(DISP_Element) * count));
        // Every element is cleared before the first is read, so that a failure midway can free the
        // whole array.
        std::fill_n(set->elements, count, DISP_Element{});
        set->elementCount = count;
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (!ReadSetElement(cursor, version, &set->elements[i]))
        {
            FreeElementSet(set);
            return nullptr;
        }
    }
    // Queued last, after every failure exit, so no pending request can point into a set that was
    // freed.
    LOA_AddLoadRequest(geometryKey, reinterpret_cast<void**>(&set->geometry), DISP_LoadGraphicObject, 1);
    return &set->header;
}

// An index must be below its count: with 100 vertices 99 fits and 100 does not. Coordinate indices
// are not tested when the geometry has no coordinates.
bool FaceFits(const DISP_Face& face, const DISP_Geometry* geometry)
{
    for (int i = 0; i < 3; ++i)
    {
        if (face.vertices[i] >= geometry->vertexCount ||
            (geometry->coordinateCount && face.coordinates[i] >= geometry->coordinateCount))
        {
            return false;
        }
    }
    return true;
}

// The faces index a geometry that is only known once the set draws: faces outside it are dropped once.
void CheckFaces(DISP_ElementSet* set)
{
    // Set before the work so the pass runs once per set; a second pass would find the same faces.
    set->facesChecked = 1;
    std::uint32_t dropped = 0;
    for (std::uint32_t i = 0; i < set->elementCount; ++i)
    {
        DISP_Element& element = set->elements[i];
        DISP_Face* const end = element.faces ? element.faces + element.faceCount : nullptr;
        // The faces that fit move to the front in their old order. Of five faces with two outside,
        // three remain, and the count becomes 3.
        DISP_Face* const kept =
            std::remove_if(element.faces, end, [&](const DISP_Face& face) { return !FaceFits(face, set->geometry); });
        dropped += static_cast<std::uint32_t>(end - kept);
        if (element.faces)
        {
            element.faceCount = static_cast<std::uint32_t>(kept - element.faces);
            // Writes an end mark just behind the last kept face. When nothing was dropped this is
            // the slot after the original count, so the face array must have room for one face
            // more than it counts.
            element.faces[element.faceCount].word = 0xFFFFFFFF;
        }
    }
    if (dropped)
    {
        DISP_LogPrintf("DISP_ElementSet: %u faces outside geometry of %u vertices dropped\n", dropped,
                       set->geometry->vertexCount);
    }
}

std::int32_t PrepareElementSet(OBJ_Visual*, DISP_GraphicObject** out)
{
    *out = nullptr;
    // The set is drawn only when bit 0x8 is in the flags merged for the current object.
    return static_cast<std::int32_t>(DISP_CurrentContext->currentRenderFlags & 0x8);
}

void RenderElementSet(OBJ_GameObject* object)
{
    OBJ_Visual* visual = object->base->visual;
    DISP_ElementSet* set = AsElementSet(visual->graphicObject);
    DISP_Geometry* geometry = set->geometry;
    // The key may name another kind of object: only a geometry takes the set's elements.
    if (!set->elementCount || !geometry || geometry->header.type != &DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY] ||
        !geometry->header.type->Render)
    {
        return;
    }
    if (!set->facesChecked)
    {
        CheckFaces(set);
    }
    DISP_GraphicObjectType* type = geometry->header.type;
    // The geometry is shared, so its own elements are remembered here and put back after the draw.
    // While Render runs, the geometry borrows the set's array and must not keep or free it.
    DISP_Element* const ownElements = geometry->elements;
    const std::uint32_t ownCount = geometry->elementCount;
    visual->graphicObject = &geometry->header;
    geometry->elements = set->elements;
    geometry->elementCount = set->elementCount;
    // Geometry drawing reads the index to know that it draws for an element set.
    type->index = DISP_TYPE_ELEMENT_SET;
    type->Render(object);
    // The type record serves all geometries, so the index has to return to its usual value before
    // another one is drawn.
    type->index = DISP_TYPE_GEOMETRY;
    geometry->elements = ownElements;
    geometry->elementCount = ownCount;
    visual->graphicObject = &set->header;
}

void ReleaseElementSet(DISP_GraphicObject* object)
{
    if (DISP_DropReference(object))
    {
        FreeElementSet(AsElementSet(object));
    }
}

// Two-texture parameter object: it holds a reference on each of its textures, given back when it is freed.
std::uint16_t AddTexture(std::uint32_t key)
{
    // A key of all ones means no texture. It becomes 0xFFFF, the value the release loop skips.
    if (key == 0xFFFFFFFF)
    {
        return 0xFFFF;
    }
    const std::int32_t index = TEX_AddTexture(key, false);
    TEX_AddRef(index);
    return static_cast<std::uint16_t>(index);
}

void ReleaseTwoTexture(DISP_GraphicObject* object)
{
    if (DISP_DropReference(object))
    {
        // The texture references are returned first, because their indices are stored in the
        // object about to be freed.
        for (std::uint16_t texture : reinterpret_cast<DISP_TwoTexture*>(object)->textures)
        {
            if (texture != 0xFFFF)
            {
                TEX_ReleaseTexture(texture);
            }
        }
        DISP_FreeGraphicObject(object);
    }
}

DISP_GraphicObject* LoadTwoTexture(DISP_GraphicObject*, LOA_Cursor* cursor, WOR_World*, std::uint32_t version)
{
    // A version 0 stream has five words and no keys, so both textures stay unset. Later versions
    // have 23 words: 20 go to words[0] to words[19], two are the keys, and the last goes to
    // words[20], which fills the array of 21.
    constexpr int kVersion0Words = 5;
    // One word, four, fourteen and one before the two keys; one after them.
    constexpr int kWordsBeforeKeys = 20;
    auto* object =
        reinterpret_cast<DISP_TwoTexture*>(DISP_AllocGraphicObject(sizeof(DISP_TwoTexture), DISP_TYPE_TWO_TEXTURE));
    std::uint32_t keys[2] = {0xFFFFFFFF, 0xFFFFFFFF};
    if (version == 0)
    {
        for (int i = 0; i < kVersion0Words; ++i)
        {
            object->words[i] = LOA_ReadInt(cursor, 0);
        }
    }
    else
    {
        for (int i = 0; i < kWordsBeforeKeys; ++i)
        {
            object->words[i] = LOA_ReadInt(cursor, 0);
        }
        keys[0] = LOA_ReadInt(cursor, 0);
        keys[1] = LOA_ReadInt(cursor, 0);
        object->words[kWordsBeforeKeys] = LOA_ReadInt(cursor, 0);
    }
    // Tested before any texture is added, so the failure path has no references to give back.
    if (cursor->overrun)
    {
        DISP_FreeGraphicObject(&object->header);
        return nullptr;
    }
    // Five of the ten values are given; the other five are zero.
    const std::uint32_t fixed[DISP_TWO_TEXTURE_FIXED_WORDS] = {0, 1, std::bit_cast<std::uint32_t>(1.0f),
                                                               std::bit_cast<std::uint32_t>(1.0f),
                                                               std::bit_cast<std::uint32_t>(0.5f)};
    std::copy(std::begin(fixed), std::end(fixed), object->fixed);
    object->textures[0] = AddTexture(keys[0]);
    object->textures[1] = AddTexture(keys[1]);
    return &object->header;
}

std::int32_t PrepareTwoTexture(OBJ_Visual*, DISP_GraphicObject** out)
{
    *out = DISP_GetPlaceholderShape(3);
    return 1;
}

// Draws nothing, yet has to be registered: DISP_RenderObjectRaising returns early for a type
// without Render, before Prepare is called and the matrix is set.
void RenderNothing(OBJ_GameObject*) {}

void CollectTwoTextureTextures(DISP_GraphicObject* object, std::uint8_t* map, DISP_GraphicObject*)
{
    for (std::uint16_t texture : reinterpret_cast<DISP_TwoTexture*>(object)->textures)
    {
        // The bound keeps the write inside the caller's map; a larger index is left unmarked.
        if (texture < DISP_TEXTURE_MAP_SIZE)
        {
            map[texture] = 1;
        }
    }
}
} // namespace

// Assigns only the callbacks that these types supply here; the other slots of their table entries
// keep what they had.
void DISP_RegisterSelectorTypes()
{
    DISP_GraphicObjectType& selector = DISP_GraphicObjectTypes[DISP_TYPE_LEVEL_OF_DETAIL];
    selector.Load = LoadSelector;
    selector.Release = ReleaseSelector;
    selector.CollectTextures = CollectSelectorTextures;
    selector.Prepare = PrepareSelector;
    selector.Render = RenderSelector;
    selector.Retain = RetainSelector;
    DISP_GraphicObjectType& marker = DISP_GraphicObjectTypes[DISP_TYPE_MARKER];
    marker.Load = LoadMarker;
    marker.Prepare = PrepareMarker;
    DISP_GraphicObjectTypes[DISP_TYPE_EMPTY].Release = ReleaseEmpty;
}

void DISP_RegisterElementSetTypes()
{
    DISP_GraphicObjectType& set = DISP_GraphicObjectTypes[DISP_TYPE_ELEMENT_SET];
    set.Load = LoadElementSet;
    set.Release = ReleaseElementSet;
    set.Prepare = PrepareElementSet;
    set.Render = RenderElementSet;
    DISP_GraphicObjectType& twoTexture = DISP_GraphicObjectTypes[DISP_TYPE_TWO_TEXTURE];
    twoTexture.Load = LoadTwoTexture;
    twoTexture.Release = ReleaseTwoTexture;
    twoTexture.Prepare = PrepareTwoTexture;
    twoTexture.Render = RenderNothing;
    twoTexture.CollectTextures = CollectTwoTextureTextures;
}
