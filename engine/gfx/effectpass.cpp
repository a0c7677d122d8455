/*
 * Runs the render and end-of-frame passes over a list of effects. The render pass saves the
 * display context's flags, drops the matrix stack to its base, then ages, removes or draws each
 * node through the row of its kind, and puts the saved state back at the end. Drawn nodes borrow
 * the one shared object, which carries their material for the draw. The node to visit next lives
 * in GFX_Walk rather than in a local: it is fetched before the current node can be deleted, and
 * saved around a pass that starts inside another.
 */
#include "engine/base/engclock.h"
#include "engine/display/displaycontext.h"
#include "engine/display/sort.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectinternal.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/gameobject.h"
#include "pc/render/renderstatecache.h"

#include "engine/display/visual.h"

namespace
{
constexpr std::uint32_t kRenderNoSort = 0x4;
constexpr std::uint32_t kRenderEffectPass = 0x8;
constexpr std::uint32_t kRenderBlended = 0x200;
constexpr std::uint32_t kDrawCleared = 0x10000;
constexpr int kModeScreen = 1;
constexpr int kModeHigh = 2;
constexpr int kKindRedraw = 17;
constexpr int kKindMinimap = 16;

GFX_EffectList* g_passList = nullptr;

// The base transform made current and handed to the driver.
void LoadBaseTransform(DISP_DisplayContext* context)
{
    // The camera and the driver each hold a current matrix, so both are set from the same stack
    // top to keep them in step.
    context->camera.currentMatrix = context->stack.top;
    if (context->driver.v_SetObjectMatrix)
    {
        context->driver.v_SetObjectMatrix(context->stack.top);
    }
}

// Drops the matrix stack to its base for the scope and returns to the depth found.
class BaseLevel
{
public:
    // The initialisers run before the body, so both depths are read before the save can change the
    // stack's fields.
    explicit BaseLevel(DISP_DisplayContext* context)
        : m_context(context), m_depth(context->stack.depth), m_outerSaved(context->stack.savedDepth)
    {
        DISP_MatrixStack_Save(&context->stack);
    }
    ~BaseLevel()
    {
        // The restore goes by savedDepth, so the depth found at entry is put there first. The
        // outer saved depth goes back last, which lets these scopes nest.
        m_context->stack.savedDepth = m_depth;
        DISP_MatrixStack_Restore(&m_context->stack);
        m_context->stack.savedDepth = m_outerSaved;
    }
    BaseLevel(const BaseLevel&) = delete;
    BaseLevel& operator=(const BaseLevel&) = delete;

private:
    DISP_DisplayContext* m_context;
    std::uint16_t m_depth;
    std::uint16_t m_outerSaved;
};

void Remove(GFX_EffectList* list, GFX_Effect* node)
{
    GFX_DeleteEffect(list, node);
}

// Screen and high modes pass the base through. Otherwise, with a base of 0x8, a node without
// GFX_EF_BLEND gets 0x8, one with it 0x208, and one with GFX_EF_BLEND_4 as well 0xC.
// GFX_EF_BLEND_4 alone changes nothing here.
std::uint32_t EffectRenderFlags(int mode, std::uint32_t base, std::uint16_t flags)
{
    if (mode == kModeScreen || mode == kModeHigh)
    {
        return base;
    }
    if (flags & GFX_EF_BLEND)
    {
        return base | ((flags & GFX_EF_BLEND_4) ? kRenderNoSort : kRenderBlended);
    }
    return base & ~kRenderBlended;
}

// The material hangs on the one shared visual, so it has to be set before each draw; otherwise a
// node would be drawn with the material of the node before it.
void InstallMaterial(const GFX_Effect* node)
{
    OBJ_GameObject* shared = GFX_SharedObject();
    shared->base->visual->material = node->material;
}

void RenderNode(GFX_EffectList* list, GFX_Effect* node, int mode, std::uint32_t renderFlags,
                DISP_DisplayContext* context)
{
    // Nodes age here whether they are drawn or not. With 0.02 left and a frame time of 0.03 the
    // lifetime drops to -0.01 and the node is removed, unless GFX_StartGlowFadeOut returns true
    // and lets it go on to the checks below.
    node->lifetime -= TIM_Clock.frameTime;
    if (node->lifetime <= 0.0f && !GFX_StartGlowFadeOut(node))
    {
        Remove(list, node);
        return;
    }
    // A finished node without the remove flag stays in the list undrawn, still ageing by the step
    // above.
    if ((node->flags & GFX_EF_FINISHED) && (node->flags & GFX_EF_REMOVE_WHEN_FINISHED))
    {
        Remove(list, node);
        return;
    }
    if (!(node->flags & GFX_EF_ACTIVE) || (node->flags & GFX_EF_FINISHED))
    {
        return;
    }
    const GFX_KindRow* row = GFX_GetKindRow(node->kind);
    if (!row || !row->render)
    {
        return;
    }
    InstallMaterial(node);
    context->renderStateFlags = EffectRenderFlags(mode, renderFlags, node->flags);
    GFX_SetCurrentEffect(node, list);
    // Copied because the node can be deleted during its own render. After that call the node may
    // be touched only while renderingRemoved is still false.
    const int kind = node->kind;
    GFX_Walk.rendering = node;
    GFX_Walk.renderingRemoved = false;
    const int result = row->render(node, node->data);
    GFX_Walk.rendering = nullptr;
    // This kind's render may leave another matrix current, and the nodes after it count on the
    // base transform.
    if (kind == kKindRedraw)
    {
        LoadBaseTransform(context);
    }
    // A result of 0 finishes the node only for kinds whose row says the result is used. The
    // removal test has to come before the write to the node's flags.
    if (row->resultUsed && result == 0 && !GFX_Walk.renderingRemoved)
    {
        node->flags |= GFX_EF_FINISHED;
    }
}
} // namespace

GFX_PassWalk GFX_Walk = {};

// Null outside a render pass; the end-of-frame pass does not set it.
GFX_EffectList* GFX_CurrentList()
{
    return g_passList;
}

void GFX_RenderEffects(GFX_EffectList* list, int mode)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (!list || !list->head || !context || !GFX_EnsureSharedGeometry())
    {
        return;
    }
    // Kept so that a pass started within another one hands back the outer list and the outer
    // walk's next node.
    GFX_EffectList* outerList = g_passList;
    GFX_Effect* outerNext = GFX_Walk.next;
    g_passList = list;
    const std::uint32_t savedRender = context->renderStateFlags;
    const std::uint32_t savedDraw = context->baseRenderFlags;
    context->baseRenderFlags = savedDraw & ~kDrawCleared;
    {
        // The scope closes before the last LoadBaseTransform below, so that call loads the
        // caller's matrix and not the base.
        BaseLevel level(context);
        LoadBaseTransform(context);
        context->currentObject = GFX_SharedObject();
        context->currentGraphicObject = nullptr;
        std::uint32_t renderFlags;
        if (mode == kModeScreen)
        {
            DISP_Sort_SetDisabled();
            renderFlags = savedRender | kRenderNoSort;
        }
        else if (mode == kModeHigh)
        {
            renderFlags = savedRender | kRenderNoSort;
        }
        else
        {
            context->renderStateFlags |= kRenderEffectPass;
            renderFlags = context->renderStateFlags;
        }
        g_RenderStateCache.Reset();
        // The step reads GFX_Walk.next again after each node, so a change made to it during a
        // render is followed.
        for (GFX_Effect* node = list->head; node; node = GFX_Walk.next)
        {
            GFX_Walk.next = node->next;
            RenderNode(list, node, mode, renderFlags, context);
        }
    }
    // The shared object's visual never keeps an effect's material beyond the pass.
    if (GFX_SharedObject())
    {
        GFX_SharedObject()->base->visual->material = nullptr;
    }
    context->baseRenderFlags = savedDraw;
    context->renderStateFlags = savedRender;
    LoadBaseTransform(context);
    if (mode == kModeScreen)
    {
        DISP_Sort_SetEnabled();
    }
    GFX_Walk.next = outerNext;
    g_passList = outerList;
}

// Unlike the render pass, this neither ages nor removes nodes itself. It calls endFrame for
// active, unfinished nodes of kinds 4 and 5 whose row has one, and sets the camera's matrix
// without handing it to the driver.
void GFX_EndFrameEffects(GFX_EffectList* list)
{
    DISP_DisplayContext* context = DISP_CurrentContext;
    if (!list || !list->head || !context)
    {
        return;
    }
    GFX_Effect* outerNext = GFX_Walk.next;
    {
        BaseLevel level(context);
        context->camera.currentMatrix = context->stack.top;
        for (GFX_Effect* node = list->head; node; node = GFX_Walk.next)
        {
            GFX_Walk.next = node->next;
            const GFX_KindRow* row = GFX_GetKindRow(node->kind);
            if ((node->flags & GFX_EF_ACTIVE) && !(node->flags & GFX_EF_FINISHED) &&
                (node->kind == 4 || node->kind == 5) && row && row->endFrame)
            {
                GFX_SetCurrentEffect(node, list);
                row->endFrame(node, node->data);
            }
        }
    }
    GFX_Walk.next = outerNext;
}

// The kind is tested before the cast, since it decides which record the data points to. A null
// list does nothing.
void GFX_RefreshMinimapEffects(GFX_EffectList* list)
{
    for (GFX_Effect* node = list ? list->head : nullptr; node; node = node->next)
    {
        if (node->kind == kKindMinimap && node->data)
        {
            static_cast<GFX_MinimapPanel*>(node->data)->appliedMask = -1;
        }
    }
}
