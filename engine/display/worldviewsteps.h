// stand-in: the world's view pass keeps no fog table yet, the display layer's display records and the
// renderer's per-view steps are not built yet. The view's fog table holds 16 entries and its current fog index is -1 (no fog) until a test sets one. A game object's display record
// (the light of its extended part) is kept here by object; the context's three object lists of a view are
// kept here for the one context; the steps and the drawing do nothing; the renderer's light list holds the
// zone lights that the world's view pass files, up to 16.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;
struct DISP_Camera;
struct DISP_DisplayContext;

// Display record flag bits.
inline constexpr std::uint32_t DISP_RECORD_KIND_MASK = 0xF;
inline constexpr std::uint32_t DISP_RECORD_LISTED = 0x200000;
inline constexpr std::uint32_t DISP_RECORD_ZONE_LIGHT_KIND = 3;

struct DISP_DisplayRecord
{
    std::uint32_t flags; // bits 0-3 the kind
    std::uint32_t colour;
    float range;
    // The box, relative to the object's position.
    MATH_Vector boxMin;
    MATH_Vector boxMax;
    std::uint32_t zonePointCount; // at most 8
    MATH_Vector zonePoints[8];
    // Shown while the squared distance is below it; none when below 1 or -1.
    float displayRadius;
    bool switchedOn;
};

// A bounded list of game objects: a push past the capacity is ignored.
struct DISP_ObjectList
{
    std::int32_t capacity;
    std::int32_t count;
    OBJ_GameObject** entries;
};
void DISP_ObjectList_Clear(DISP_ObjectList* list);
void DISP_ObjectList_Push(DISP_ObjectList* list, OBJ_GameObject* object);
// The context's lists of a view, 200 entries each.
enum DISP_ViewList
{
    DISP_LIST_LIGHT_RECEIVERS,
    DISP_LIST_LATE,
    DISP_LIST_MASKS,
};
DISP_ObjectList* DISP_GetViewList(DISP_DisplayContext* context, DISP_ViewList which);

// The record the object displays with; null when none. Tests and loaders attach one (null detaches).
DISP_DisplayRecord* DISP_GetDisplayRecord(const OBJ_GameObject* object);
void DISP_SetDisplayRecord(const OBJ_GameObject* object, DISP_DisplayRecord* record);

// The camera's distance to a zone light: to its box, or to the nearest of its zone points; 0 inside.
float DISP_LightBoxDistance(const DISP_Camera* camera, const OBJ_GameObject* light);
float DISP_LightZoneDistance(const DISP_Camera* camera, const OBJ_GameObject* light);

// The fade measurement's factors of the display context: object size and fade level.
inline float DISP_FadeSizeFactor = 1.0f;
inline float DISP_FadeLevelFactor = 1.0f;
// The display settings' mask mode (0 or 1 lets masks be listed).
inline int DISP_MaskMode = 0;

// The renderer's light list of the view.
inline constexpr int RND_MAX_LIGHTS = 16;
struct RND_LightEntry
{
    std::uint32_t colour;
    float range;
    bool lit;
};
void RND_ClearLightList();
// False, and nothing filed, when the list is full.
bool RND_AddLight(std::uint32_t colour, float range);
RND_LightEntry* RND_GetLights(int* count);

void DISP_ClearDepth(DISP_DisplayContext* context);
void DISP_ParticleGridStep(DISP_DisplayContext* context);
void DISP_DrawTriangleBatches(DISP_DisplayContext* context);
void RND_PostProcessPasses(DISP_DisplayContext* context);
void RND_SceneEnd();
void RND_EndView();
void DISP_FlushTextLayer();

struct DISP_FogRecord;

inline constexpr int DISP_VIEW_FOG_ENTRIES = 16;
// The entry of the view's fog table, null outside it.
DISP_FogRecord* DISP_ViewFogEntry(int index);
// The fog index of the view being drawn; -1 when its objects are not fogged.
int DISP_ViewFogIndex();
void DISP_SetViewFogIndex(int index);
