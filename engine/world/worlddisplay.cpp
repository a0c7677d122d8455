// The world display pass: per view, the camera and frustum, the zone lights and the object lists filed
// from the world's display records, then the display steps in their fixed order; the fade measurement
// and the drawing of the objects in display order.
#include "engine/ai/airun.h"
#include "engine/base/fasttables.h"
#include "engine/collision/frustum.h"
#include "engine/collision/ripple.h"
#include "engine/collision/volume.h"
#include "engine/display/camera.h"
#include "engine/display/colour.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/fogtable.h"
#include "engine/display/glare.h"
#include "engine/display/laterdraw.h"
#include "engine/display/light.h"
#include "engine/display/partgenrender.h"
#include "engine/display/renderobject.h"
#include "engine/display/sort.h"
#include "engine/display/textrender.h"
#include "engine/display/zonelight.h"
#include "engine/gfx/effect.h"
#include "engine/modifiers/effectmdf.h"
#include "engine/modifiers/glowpass.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierpasses.h"
#include "engine/modifiers/renderrecord.h"
#include "engine/modifiers/ribbonmdf.h"
#include "engine/modifiers/spritefield.h"
#include "engine/modifiers/watermdf.h"
#include "engine/modifiers/zonemdf.h"
#include "engine/world/anipasses.h"
#include "engine/world/gameobject.h"
#include "engine/world/passjournal.h"
#include "engine/world/rooms.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "pc/render/renderstatecache.h"
#include "pc/render/worldframe.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// On an object this bit forces fade level 0 and keeps it undrawn, and it keeps the object's light
// out of lists A, B and C. A listed zone light is still filed, because its branch in FileObjects
// comes before the test.
constexpr std::uint32_t kSuppressed = 0x20000;
// Render flag of the screen-space effect pass.
constexpr std::uint32_t kRenderScreenPass = 0x800;
constexpr std::uint32_t kFadedToFirstView = 0x10000000;
constexpr std::uint8_t kLeftOutOfFade = 0x8;
// A world whose fadeThreshold is this value skips the faint-object test in MeasureObject.
constexpr std::uint32_t kNoThreshold = 0xFFFFFFFF;
// Light flags that file a light: 0x200000 at all, then into list B, A or C.
constexpr std::uint32_t kListed = 0x200000;
constexpr std::uint32_t kListB = 0x80000;
constexpr std::uint32_t kListA = 0x200;
constexpr std::uint32_t kListC = 0x800000;
// This bit overrides kListC: a light with both bits stays out of list C.
constexpr std::uint32_t kListCExcluded = 0x400000;
constexpr std::uint32_t kListAExcludedKind = 5;
constexpr int kEventBeforeSkeleton = 0;
constexpr int kEventAfterSkeleton = 1;

// The position is the fourth row of the matrix.
MATH_Vector Translation(const MATH_Matrix& m)
{
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

float SquaredDistance(const MATH_Vector& a, const MATH_Vector& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The sphere's radius, or the box's diagonal.
float ObjectSize(const OBJ_GameObject* object)
{
    const OBJ_BoundingVolume* volume = object->volume;
    if (!volume)
    {
        return 0.0f;
    }
    if (COL_GetVolumeKind(volume) != COL_VOLUME_BOX)
    {
        // Volumes of a kind other than the box keep their radius in max.x.
        return volume->max.x;
    }
    return std::sqrt(SquaredDistance(volume->max, volume->min));
}

// The distance runs from the object's own origin, the translation of matrices[0], and not from the
// centre of its bounding volume.
std::uint8_t LevelAt(const OBJ_GameObject* object, const MATH_Vector& viewer, const DISP_DisplayContext* context)
{
    return WOR_FadeLevel(ObjectSize(object), SquaredDistance(Translation(object->matrices[0]), viewer), context);
}

// A false argument changes nothing, so the caller must have set OBJ_SF_NOT_SHOWN beforehand.
void Show(OBJ_GameObject* object, bool shown)
{
    if (shown)
    {
        object->secondFlags &= ~OBJ_SF_NOT_SHOWN;
    }
}

// The first case that matches decides both the fade level and whether the object is drawn in this
// view, so the order of the tests matters: the frustum test comes last, and the cases before it
// skip it. The level lives in the object and not in the view, so each view measured overwrites
// what the one before it left.
void MeasureObject(WOR_World* world, OBJ_GameObject* object, const DISP_DisplayContext* context)
{
    // Hidden until a case below shows it: every early return then leaves the object out of the
    // drawing loop of WOR_DisplayObjects.
    object->secondFlags |= OBJ_SF_NOT_SHOWN;
    if (!(object->secondFlags & OBJ_SF_PRESENT) || (object->thirdFlags & kLeftOutOfFade))
    {
        return;
    }
    if (object->secondFlags & kSuppressed)
    {
        object->fadeLevel = 0;
        return;
    }
    const MATH_Vector viewer = Translation(context->camera.placement);
    // The level comes from view 0's camera, whichever view is being drawn, and the object is shown
    // without a frustum test.
    if (object->secondFlags & kFadedToFirstView)
    {
        object->fadeLevel = LevelAt(object, Translation(world->views[0].camera), context);
        Show(object, true);
        return;
    }
    // The display radius is the float of the object's light after its parameters.
    const DISP_Light* record = DISP_ObjectLight(object);
    if (record && record->value >= 1.0f && record->value != -1.0f)
    {
        object->fadeLevel = LevelAt(object, viewer, context);
        Show(object, SquaredDistance(Translation(object->matrices[0]), viewer) < record->value);
        return;
    }
    // With a threshold of 10 and a stored level of 4, an object now measured at 12 stays hidden in
    // this pass. The stored 12 lets it through this test the next time.
    if (world->fadeThreshold != kNoThreshold && object->fadeLevel < world->fadeThreshold)
    {
        // Too faint last frame: measured again, drawn from the next frame on at the earliest.
        object->fadeLevel = LevelAt(object, viewer, context);
        return;
    }
    // A true result means the bounds lie outside the frustum that DisplayView set. The level
    // becomes 0, so with a threshold above 0 an object coming back into view is first measured
    // again and shown one measurement later.
    if (COL_Frustum_TestObjectBounds(object))
    {
        object->fadeLevel = 0;
        return;
    }
    object->fadeLevel = LevelAt(object, viewer, context);
    Show(object, true);
}

// The driver draws with the context's camera from now on: its viewport and projection, and the matrix
// stack reset onto the camera's world-to-view matrix.
void TellCamera(DISP_DisplayContext* context)
{
    if (context->driver.v_SetCamera)
    {
        context->driver.v_SetCamera(&context->camera);
    }
    DISP_Camera_ComputeViewMatrix(&context->camera);
    // The stack takes its base from worldToView, so the view matrix has to be computed first.
    DISP_MatrixStack_Reset(&context->stack, &context->camera.worldToView);
}

void SetCameraFromView(DISP_DisplayContext* context, const WOR_View& view)
{
    ENG_Journal_Note("DISP_Camera_SetFromMatrix");
    DISP_Camera_SetFromMatrix(&context->camera, &view.camera);
    // The view's scale is the camera's size factor. The world file may hold any float there; only a
    // positive finite one keeps the view's size on the screen finite.
    context->camera.aspectMultiplier = std::isfinite(view.scale) && view.scale > 0.0f ? view.scale : 1.0f;
    context->camera.viewLeft = view.viewport[0];
    context->camera.viewTop = view.viewport[1];
    context->camera.viewWidthFraction = view.viewport[2];
    context->camera.viewHeightFraction = view.viewport[3];
    ENG_Journal_Note("DISP_Camera_ComputeProjection");
    // The projection is computed from the camera, so the size factor and the viewport fractions
    // have to be in place before this call.
    DISP_Camera_ComputeProjection(&context->projection, &context->camera, context->screenWidth, context->screenHeight);
    TellCamera(context);
}

// The zone lights of the view by their fog-table index.
struct ZoneLights
{
    // Both arrays start uninitialised. Only the slots that FileZoneLight fills for the current
    // view may be read, under the same index as the light's fog-table entry.
    const OBJ_GameObject* objects[DISP_FOG_TABLE_ENTRIES];
    float volumes[DISP_FOG_TABLE_ENTRIES];
};

// The world whose zone lights last overflowed the fog table: its overflow is logged once.
const WOR_World* g_overflowLogged = nullptr;

float Distance(const DISP_Camera* camera, const OBJ_GameObject* light)
{
    return DISP_LightHasZonePoints(light) ? DISP_LightZoneDistance(camera, light)
                                          : DISP_LightBoxDistance(camera, light);
}

// Gives the light an entry in the fog table and remembers its object and volume for
// BlendCameraLight. It also keeps the view's fog index on the smallest zone light that holds the
// camera.
void FileZoneLight(DISP_DisplayContext* context, const OBJ_GameObject* object, DISP_Light* light, ZoneLights* zones,
                   const WOR_World* world)
{
    const int index = DISP_FogTable_Add(light->colour, light->nearRadius, light->farRadius);
    if (index < 0)
    {
        // The level data must keep to 16 zone lights a view; further ones are left out.
        light->fogIndex = DISP_NO_FOG_INDEX;
        // Only the last world that overflowed is remembered, so the warning comes again when a
        // different world has overflowed in between.
        if (g_overflowLogged != world)
        {
            g_overflowLogged = world;
            DISP_LogPrintf("[Warning] WOR_DisplayPass() - More than %d zone lights in world %s\n",
                           DISP_FOG_TABLE_ENTRIES, world->name);
        }
        return;
    }
    light->fogIndex = static_cast<std::uint8_t>(index);
    zones->objects[index] = object;
    zones->volumes[index] = DISP_ZoneLightVolume(object);
    const int cameraLight = DISP_ViewFogIndex();
    // A distance of zero or less counts as the camera being inside the zone. Inside zones of
    // volume 1000 and 200 the camera takes the one of 200, in whichever order they are filed; at
    // equal volumes the first one filed stays.
    if (Distance(&context->camera, object) <= 0.0f &&
        (cameraLight < 0 || zones->volumes[index] < zones->volumes[cameraLight]))
    {
        DISP_SetViewFogIndex(index);
    }
}

// The fog each other zone light gives at the camera is blended into the camera's entry.
void BlendCameraLight(const DISP_DisplayContext* context, const ZoneLights& zones)
{
    const int cameraLight = DISP_ViewFogIndex();
    // Without a zone light around the camera there is no entry to blend into.
    if (cameraLight < 0)
    {
        return;
    }
    DISP_FogRecord& camera = *DISP_ViewFogEntry(cameraLight);
    for (int i = 0; i < DISP_FogTable_Count(); ++i)
    {
        const DISP_FogRecord& light = *DISP_ViewFogEntry(i);
        // The camera's own entry must not blend with itself, and an end of zero or less would
        // spoil the division below.
        if (i == cameraLight || light.end <= 0.0f)
        {
            continue;
        }
        const float distance = Distance(&context->camera, zones.objects[i]);
        const float ratio = std::clamp((light.end - distance) / light.end, 0.0f, 1.0f);
        // The factor of 3 completes the blend within the outer third of the range. With an end of
        // 100, a distance of 90 gives ratio 0.1 and t 0.3, and any distance up to about 66 gives t
        // 1. A camera end of 50 then moves to 65 at t 0.3.
        const float t = std::min(3.0f * ratio, 1.0f);
        // The camera's entry is changed in place, so each further light blends onto the result of
        // those before it, and the order of the table affects the final fog.
        camera.colour = DISP_ColorLerp(camera.colour, light.colour, t);
        camera.end += (light.end - camera.end) * t;
    }
}

// The world's displayable objects with lights: zone lights into the fog table, the others into the
// context's light lists A, B and C.
void FileObjects(WOR_World* world, DISP_DisplayContext* context)
{
    ZoneLights zones;
    WOR_Table_ForEach(&world->passive[0],
                      [&](OBJ_GameObject* object)
                      {
                          DISP_Light* light = DISP_ObjectLight(object);
                          if (!(object->secondFlags & OBJ_SF_PRESENT) || !light)
                          {
                              return;
                          }
                          const std::uint32_t kind = light->flags & DISP_LIGHT_KIND_MASK;
                          const bool listed = light->flags & kListed;
                          if (kind == DISP_LIGHT_FOG_VOLUME)
                          {
                              if (listed)
                              {
                                  FileZoneLight(context, object, light, &zones, world);
                              }
                              else
                              {
                                  light->fogIndex = DISP_NO_FOG_INDEX;
                              }
                              return;
                          }
                          if (!listed || (object->secondFlags & kSuppressed))
                          {
                              return;
                          }
                          // List B shuts out the other two: a light with this bit never reaches A
                          // or C, even when the mask mode keeps it out of B as well.
                          if (light->flags & kListB)
                          {
                              if (context->viewPass.maskMode == 0 || context->viewPass.maskMode == 1)
                              {
                                  DISP_LightList_Push(&context->lightsB, object);
                              }
                              return;
                          }
                          // Lists A and C do not exclude each other; a light with both bits goes
                          // into both.
                          if ((light->flags & kListA) && kind != kListAExcludedKind)
                          {
                              DISP_LightList_Push(&context->lightsA, object);
                          }
                          if ((light->flags & (kListC | kListCExcluded)) == kListC)
                          {
                              DISP_LightList_Push(&context->lightsC, object);
                          }
                      });
    // Blending waits until every light is filed, since a later, smaller zone can still take over
    // as the camera's light.
    BlendCameraLight(context, zones);
}

// The order of the steps matters: drawing the objects collects the owners of shade-mode effects
// for the glow pass, which therefore renders and composites only afterwards.
void RunDisplaySteps(WOR_World* world, DISP_DisplayContext* context)
{
    ENG_Journal_Note("ROOM_Cull");
    ROOM_Cull(ROOM_GetManager(), &context->camera, world);
    ENG_Journal_Note("MDF_RenderRecord_FrameStart");
    MDF_RenderRecord_FrameStart(context);
    ENG_Journal_Note("DISP_ParticleGridStep");
    DISP_ParticleGridStep(context);
    ENG_Journal_Note("COL_UpdateActiveRippleSurfaces");
    COL_UpdateActiveRippleSurfaces();
    ENG_Journal_Note("MDF_Water_BeginFrame");
    MDF_Water_BeginFrame();
    DISP_Glare_BeginFrame();
    context->viewPassFlag = 1;
    WOR_DisplayObjects(world, context);
    ENG_Journal_Note("DISP_LaterDraw_Replay");
    DISP_LaterDraw_Replay();
    ENG_Journal_Note("GFX_RenderEffects 0");
    GFX_RenderEffects(&world->effectLists[GFX_LIST_AUTOMATIC], 0);
    ENG_Journal_Note("MDF_GlowPass_Render");
    MDF_GlowPass_Render();
    ENG_Journal_Note("MDF_GlowPass_Composite");
    MDF_GlowPass_Composite();
    ENG_Journal_Note("DISP_Sort_FlushAll");
    DISP_Sort_FlushAll();
    ENG_Journal_Note("MDF_SpriteField_DrawAll");
    MDF_SpriteField_DrawAll();
    ENG_Journal_Note("MDF_Ribbon_DrawAll");
    MDF_Ribbon_DrawAll();
    ENG_Journal_Note("GFX_RenderEffects 2");
    GFX_RenderEffects(&world->effectLists[GFX_LIST_HIGH], 2);
    ENG_Journal_Note("RenderStateCache::Reset");
    g_RenderStateCache.Reset();
    ENG_Journal_Note("RND_PostProcessPasses");
    RND_PostProcessPasses(context);
    ENG_Journal_Note("RND_SceneEnd");
    RND_SceneEnd();
    context->viewPassFlag = 0;
}

// The fixed effect list is drawn in screen space, over everything, unless the context leaves it out.
void RenderScreenEffects(WOR_World* world, DISP_DisplayContext* context)
{
    if ((context->displayModes & DISP_MODE_NO_OVERLAY) || !world->effectLists[GFX_LIST_FIXED].head)
    {
        return;
    }
    // The identity placement makes the effects independent of the view's camera. The saved
    // placement goes back at the end and the driver is told again, so that what follows in the
    // view uses the view's camera.
    const MATH_Matrix saved = context->camera.placement;
    DISP_Camera_SetFromMatrix(&context->camera, &MATH_IdentityMatrix);
    TellCamera(context);
    const std::uint32_t renderFlags = context->renderStateFlags;
    context->renderStateFlags |= kRenderScreenPass;
    WOR_SendDrawRequest(context, WOR_DRAW_SCREEN_PASS_BEGIN);
    ENG_Journal_Note("GFX_RenderEffects 1");
    GFX_RenderEffects(&world->effectLists[GFX_LIST_FIXED], 1);
    WOR_SendDrawRequest(context, WOR_DRAW_SCREEN_PASS_END);
    // The whole flag word is put back, not just the screen-pass bit, so other changes made to it
    // during the pass are dropped too.
    context->renderStateFlags = renderFlags;
    context->camera.placement = saved;
    TellCamera(context);
}

void DisplayView(WOR_World* world, DISP_DisplayContext* context, WOR_View* view, bool first)
{
    world->currentView = view;
    SetCameraFromView(context, *view);
    ENG_Journal_Note("COL_Frustum_SetFromCamera");
    // MeasureObject tests objects against this frustum, so it has to follow the view's camera
    // before the display steps run.
    COL_Frustum_SetFromCamera(&context->camera);
    // Without this clear a later view would be tested against the depths of the view before it.
    // Only depth and stencil go; the picture drawn so far stays.
    if (!first)
    {
        ENG_Journal_Note("v_Clear depth");
        if (context->driver.v_Clear)
        {
            context->driver.v_Clear(DISP_CLEAR_DEPTH_STENCIL, 0);
        }
    }
    // The lists and the fog table are filled anew for each view; without the clearing, lights
    // filed for the previous view would remain.
    for (DISP_LightList* list : {&context->lightsA, &context->lightsB, &context->lightsC})
    {
        DISP_LightList_Clear(list);
    }
    ENG_Journal_Note("DISP_FogTable_Clear");
    DISP_FogTable_Clear();
    FileObjects(world, context);
    RunDisplaySteps(world, context);
    RenderScreenEffects(world, context);
    ENG_Journal_Note("DISP_FlushTextLayer");
    DISP_FlushTextLayer();
    ENG_Journal_Note("RND_EndView");
    RND_EndView();
}
} // namespace

void WOR_SendDrawRequest(DISP_DisplayContext* context, std::uint32_t code)
{
    // The text is built only while a journal is kept, which spares the string work in normal
    // frames.
    if (ENG_JournalList)
    {
        ENG_Journal_NoteSlow(("draw callback " + std::to_string(code)).c_str());
    }
    if (context && context->driver.l_Request)
    {
        context->driver.l_Request(code, 0);
    }
}

// The level falls in proportion to distance. Size 2, size factor 1, fade factor 1000 and squared
// distance 400 give sqrt(4 / 400) * 1000, about 100; at twice the distance it is about 50.
std::uint8_t WOR_FadeLevel(float size, float squaredDistance, const DISP_DisplayContext* context)
{
    if (squaredDistance <= 0.0f)
    {
        return 255;
    }
    const float scaled = size * context->viewPass.sizeFactor;
    const float level = MATH_FastSqrt(scaled * scaled / squaredDistance) * context->viewPass.fadeFactor;
    // Written as a negation so that a NaN also ends at 255, and so that no value too large for a
    // byte reaches the cast.
    if (!(level < 255.0f))
    {
        return 255;
    }
    const auto truncated = static_cast<std::uint8_t>(level);
    // A measured level is at least 1, because MeasureObject uses 0 for suppressed objects and
    // those outside the frustum.
    return truncated == 0 ? 1 : truncated;
}

void WOR_MeasureFade(WOR_World* world, DISP_DisplayContext* context)
{
    for (MEM_ListNode* node = world->displayOrder.head; node; node = node->next)
    {
        MeasureObject(world, static_cast<OBJ_GameObject*>(node->data), context);
    }
}

void WOR_DisplayObjects(WOR_World* world, DISP_DisplayContext* context)
{
    ENG_Journal_Note("WOR_DisplayObjects");
    WOR_MeasureFade(world, context);
    for (MEM_ListNode* node = world->displayOrder.head; node; node = node->next)
    {
        auto* object = static_cast<OBJ_GameObject*>(node->data);
        if (object->secondFlags & OBJ_SF_NOT_SHOWN)
        {
            continue;
        }
        // The display modifiers are applied only around this object's drawing and undone below.
        // Hidden objects are skipped before this point, so the two calls stay paired.
        MDF_ApplyPhase(object, MDF_FLAG_DISPLAY);
        if (OBJ_GetGraphicObject(object) && MDF_FindModifier(object, MDF_TYPE_EFFECT, 0, ~MDF_EFFECT_SHADE))
        {
            // A shade-mode effect draws its owner in the glow pass.
            MDF_GlowPass_AddObject(object);
        }
        else if (OBJ_GetGraphicObject(object))
        {
            ENG_Journal_Note("DISP_RenderObject");
            DISP_RenderObject(object);
        }
        else if ((object->identityFlags & OBJ_ID_ANIMATED) && object->base && object->base->animation)
        {
            AI_RaiseEvent(object, kEventBeforeSkeleton);
            ENG_Journal_Note("ANI_DisplaySkeleton");
            ANI_DisplaySkeleton(object);
            AI_RaiseEvent(object, kEventAfterSkeleton);
        }
        MDF_UnapplyDisplayPass(object);
        context->currentObject = nullptr;
    }
}

void WOR_DisplayPass(WOR_World* world, DISP_DisplayContext* context)
{
    if (!context)
    {
        return;
    }
    DISP_CurrentContext = context;
    ENG_Journal_Note("MDF_Zone_UpdateRenderOptions");
    MDF_Zone_UpdateRenderOptions(world);
    bool first = true;
    // A step may add views, which can move the array: it is read again at every step.
    for (std::uint32_t i = 0; i < world->viewCount; ++i)
    {
        WOR_View* view = &world->views[i];
        // A view is drawn only by the pass of its own context, so one world can hold views for
        // several contexts.
        if (!(view->flags & WOR_VIEW_ACTIVE) || view->context != context)
        {
            continue;
        }
        DisplayView(world, context, view, first);
        // This marks the first view drawn, not index 0: when view 0 is skipped, the next one drawn
        // still goes without the depth clear.
        first = false;
    }
    if (world->viewCount)
    {
        // Whichever view was drawn last, the context's camera is left on view 0, even when that
        // view was skipped.
        DISP_Camera_SetFromMatrix(&context->camera, &world->views[0].camera);
    }
    DISP_CurrentContext = nullptr;
}
