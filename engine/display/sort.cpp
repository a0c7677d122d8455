/*
 * Collects objects whose drawing is put off and draws them later in depth order. Deferring takes a
 * node and a record from two fixed pools and links the node into a list chosen by the selected
 * bucket and a key made from the reciprocal depth. Flushing walks the keys upwards, so far objects
 * come before near ones, and the buckets from the highest to the lowest. The nodes stay in use
 * until DISP_Sort_Reset hands the pools back, so a reset must come after the lists have been drawn
 * or may be discarded.
 */
#include "engine/display/sort.h"

#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/effecthooks.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/visual.h"
#include "engine/world/gameobject.h"
#include "pc/render/renderstatecache.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace
{
// Leaves the top 14 bits of the float: sign, exponent and five mantissa bits, which gives 32 keys
// for each doubling of the value.
constexpr std::uint32_t kKeyShift = 18;
// While flushing: no deferral and no alpha sorting.
constexpr std::uint32_t kRenderStateFlushing = 0x10004;
constexpr std::uint32_t kRenderStateDeferredPass = 0x400;
constexpr std::uint32_t kWorkFlagClearedPerObject = 0x1;
constexpr std::int32_t kBatchVertices = 768;
constexpr std::int32_t kBatchFaces = 256;

DISP_SortBucket g_buckets[DISP_SORT_BUCKETS];
DISP_SortBucket* g_current = &g_buckets[0];
DISP_SortNode g_nodes[DISP_SORT_NODES];
DISP_SortRecord g_records[DISP_SORT_RECORDS];
int g_nodesUsed = 0;
int g_recordsUsed = 0;
bool g_disabled = false;

bool Drawable(std::uint32_t type)
{
    return type == DISP_TYPE_GEOMETRY || type == DISP_TYPE_LEVEL_OF_DETAIL || type == DISP_TYPE_PARTICLE_GENERATOR ||
           type == DISP_TYPE_ELEMENT_SET;
}

void DrawNode(DISP_DisplayContext* context, const DISP_SortNode& node)
{
    // The record holds a plain pointer, so the object must still exist when its bucket is flushed.
    OBJ_GameObject* object = node.record->object;
    if ((object->identityFlags & OBJ_ID_AI) && object->extended && object->extended->ai)
    {
        DISP_RaiseObjectEvent(object, 0);
    }
    // Restores the flags and matrix captured at deferral, since by now the context describes some
    // other object.
    context->currentRenderFlags = node.renderFlags;
    DISP_MatrixStack_Push(&context->stack, &node.record->matrix);
    context->camera.currentMatrix = context->stack.top;
    context->driver.v_SetObjectMatrix(context->stack.top);
    context->work->workFlags &= ~kWorkFlagClearedPerObject;
    context->currentObject = object;
    OBJ_Visual* visual = (object->identityFlags & OBJ_ID_VISUAL) && object->base ? object->base->visual : nullptr;
    if (visual)
    {
        // Set afresh for each node that has a visual, so one object's override does not reach the
        // next.
        context->overlayMaterial = static_cast<DISP_GraphicObject*>(object->base->materialOverride);
        DISP_GraphicObject* graphic = visual->graphicObject;
        if (graphic && Drawable(graphic->type->index) && graphic->type->Render)
        {
            graphic->type->Render(object);
        }
    }
    context->renderStateFlags &= ~kRenderStateDeferredPass;
    DISP_MatrixStack_Drop(&context->stack);
}

void Defer(DISP_DisplayContext* context, float depth, OBJ_GameObject* object)
{
    // An object that defers several times during one draw gets a single record.
    if (context->renderStateFlags & DISP_RS_DEFERRED)
    {
        return;
    }
    if (DISP_SortNode* node = DISP_Sort_AddObjectRecord(depth))
    {
        node->record->object = object;
        // Copied by value, because the stack slot is reused as soon as the object's draw ends.
        node->record->matrix = *context->stack.top;
        node->renderFlags = context->currentRenderFlags;
    }
    // Marked even when the pools were full, so later calls in the same draw do not try again.
    context->renderStateFlags |= DISP_RS_DEFERRED;
}
} // namespace

void DISP_Sort_Init()
{
    std::fill(std::begin(g_buckets), std::end(g_buckets), DISP_SortBucket{});
    DISP_Sort_Reset();
}

void DISP_Sort_Reset()
{
    for (DISP_SortBucket& bucket : g_buckets)
    {
        // Only keys inside the used range can hold a head; a stale head would be linked behind a reused node.
        for (std::uint32_t key = bucket.lowestKey; key <= bucket.highestKey && key < DISP_SORT_KEYS; ++key)
        {
            bucket.heads[key] = nullptr;
        }
        // A lowest key above the highest marks an empty bucket, and the key loops then do not run.
        bucket.lowestKey = DISP_SORT_KEYS;
        bucket.highestKey = 0;
    }
    g_current = &g_buckets[0];
    g_nodesUsed = 0;
    g_recordsUsed = 0;
}

void DISP_Sort_SelectBucket(int bucket)
{
    // Bucket numbers out of range go to the nearest end instead of failing.
    g_current = &g_buckets[std::clamp(bucket, 0, DISP_SORT_BUCKETS - 1)];
}

int DISP_Sort_CurrentBucket()
{
    return static_cast<int>(g_current - g_buckets);
}

int DISP_Sort_BucketOfLayer(std::int8_t layer)
{
    return std::clamp(layer + DISP_SORT_DEFAULT_BUCKET, 0, DISP_SORT_BUCKETS - 1);
}

std::uint32_t DISP_Sort_Key(float depth)
{
    // For non-negative floats the bit pattern grows with the value, so the shifted bits sort like
    // the depth. At distance 10 the reciprocal 0.1 gives key 3955 and at distance 2 the reciprocal
    // 0.5 gives 4032, so the farther object is drawn first. Values below zero and NaN get key 0.
    return depth >= 0.0f ? std::bit_cast<std::uint32_t>(depth) >> kKeyShift : 0;
}

DISP_SortNode* DISP_Sort_AddObjectRecord(float depth)
{
    // Callers must expect null: either pool may be used up, or recording may be disabled.
    if (g_nodesUsed >= DISP_SORT_NODES || g_disabled || g_recordsUsed >= DISP_SORT_RECORDS)
    {
        return nullptr;
    }
    const std::uint32_t key = DISP_Sort_Key(depth);
    g_current->lowestKey = std::min(g_current->lowestKey, key);
    g_current->highestKey = std::max(g_current->highestKey, key);
    DISP_SortNode* node = &g_nodes[g_nodesUsed++];
    *node = {g_current->heads[key], &g_records[g_recordsUsed++], 0, 0};
    // New nodes go to the front, so objects with equal keys are drawn in reverse order of
    // deferral.
    g_current->heads[key] = node;
    return node;
}

void DISP_Sort_DeferObject(DISP_DisplayContext* context, OBJ_GameObject* object)
{
    Defer(context, 1.0f / context->stack.top->m[3][2], object);
}

void DISP_Sort_DeferObjectAtDepth(DISP_DisplayContext* context, float d, OBJ_GameObject* object)
{
    // A depth of exactly zero avoids the division and lands on key 0, ahead of the other keys in
    // its bucket.
    Defer(context, d == 0.0f ? 0.0f : 1.0f / d, object);
}

void DISP_Sort_SetDisabled()
{
    g_disabled = true;
}

void DISP_Sort_SetEnabled()
{
    g_disabled = false;
}

void DISP_Sort_FlushBucket()
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    const std::uint32_t renderFlags = context->currentRenderFlags;
    const std::uint32_t renderStateFlags = context->renderStateFlags;
    // These bits last for this flush only; the saved flags are put back after the walk.
    context->renderStateFlags |= kRenderStateFlushing;
    DISP_SortBucket& bucket = *g_current;
    for (std::uint32_t key = bucket.lowestKey; key <= bucket.highestKey && key < DISP_SORT_KEYS; ++key)
    {
        // A node that is its own successor ends its list.
        for (const DISP_SortNode* node = bucket.heads[key]; node; node = node->next == node ? nullptr : node->next)
        {
            if (node->record)
            {
                DrawNode(context, *node);
            }
        }
        // Unlinking the list means that a second flush of the bucket draws nothing twice.
        bucket.heads[key] = nullptr;
    }
    context->currentRenderFlags = renderFlags;
    context->renderStateFlags = renderStateFlags;
}

void DISP_Sort_FlushAll()
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    g_RenderStateCache.Reset();
    // Taken as a copy, because the reset on the next line clears the stack that holds it; the
    // stack is rebuilt from this copy after the draws.
    const MATH_Matrix base = context->stack.slots[0];
    DISP_MatrixStack_Reset(&context->stack, nullptr);
    // The batched drawing fills the shared effect geometry; without it the buckets are still emptied.
    if (DISP_GetEffectHooks().reserveShared)
    {
        DISP_GetEffectHooks().reserveShared(kBatchVertices, kBatchVertices, 1, kBatchFaces, true);
    }
    for (int bucket = DISP_SORT_BUCKETS - 1; bucket >= 0; --bucket)
    {
        DISP_Sort_SelectBucket(bucket);
        DISP_Sort_FlushBucket();
    }
    DISP_MatrixStack_Reset(&context->stack, &base);
    // Comes last, once no list refers to the pools any more, and leaves bucket 0 selected.
    DISP_Sort_Reset();
}
