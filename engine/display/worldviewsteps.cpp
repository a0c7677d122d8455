// stand-in: see worldviewsteps.h.
#include "engine/display/worldviewsteps.h"

#include "engine/display/camera.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/world/gameobject.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{
std::unordered_map<const OBJ_GameObject*, DISP_DisplayRecord*> g_records;
RND_LightEntry g_lights[RND_MAX_LIGHTS];
constexpr std::int32_t kViewListCapacity = 200;
OBJ_GameObject* g_viewListEntries[3][kViewListCapacity];
DISP_ObjectList g_viewLists[3] = {{kViewListCapacity, 0, g_viewListEntries[0]},
                                  {kViewListCapacity, 0, g_viewListEntries[1]},
                                  {kViewListCapacity, 0, g_viewListEntries[2]}};
int g_lightCount = 0;

MATH_Vector CameraPosition(const DISP_Camera* camera)
{
    return {camera->placement.m[3][0], camera->placement.m[3][1], camera->placement.m[3][2]};
}

float Axis(const MATH_Vector& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}
} // namespace

void DISP_ObjectList_Clear(DISP_ObjectList* list)
{
    list->count = 0;
}

void DISP_ObjectList_Push(DISP_ObjectList* list, OBJ_GameObject* object)
{
    if (list->count < list->capacity)
    {
        list->entries[list->count++] = object;
    }
}

DISP_ObjectList* DISP_GetViewList(DISP_DisplayContext* context, DISP_ViewList which)
{
    return &g_viewLists[which];
}

DISP_DisplayRecord* DISP_GetDisplayRecord(const OBJ_GameObject* object)
{
    const auto found = g_records.find(object);
    return found == g_records.end() ? nullptr : found->second;
}

void DISP_SetDisplayRecord(const OBJ_GameObject* object, DISP_DisplayRecord* record)
{
    if (record)
    {
        g_records[object] = record;
    }
    else
    {
        g_records.erase(object);
    }
}

float DISP_LightBoxDistance(const DISP_Camera* camera, const OBJ_GameObject* light)
{
    const DISP_DisplayRecord* record = DISP_GetDisplayRecord(light);
    if (!record)
    {
        return 0.0f;
    }
    const MATH_Vector c = CameraPosition(camera);
    const MATH_Matrix& m = light->matrices[0];
    float squared = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float v = Axis(c, i) - m.m[3][i];
        const float below = Axis(record->boxMin, i) - v;
        const float above = v - Axis(record->boxMax, i);
        const float outside = std::max({below, above, 0.0f});
        squared += outside * outside;
    }
    return std::sqrt(squared);
}

float DISP_LightZoneDistance(const DISP_Camera* camera, const OBJ_GameObject* light)
{
    const DISP_DisplayRecord* record = DISP_GetDisplayRecord(light);
    if (!record || record->zonePointCount == 0)
    {
        return DISP_LightBoxDistance(camera, light);
    }
    const MATH_Vector c = CameraPosition(camera);
    const MATH_Matrix& m = light->matrices[0];
    float nearest = -1.0f;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(record->zonePointCount, 8); ++i)
    {
        const MATH_Vector& p = record->zonePoints[i];
        const float dx = c.x - (p.x + m.m[3][0]);
        const float dy = c.y - (p.y + m.m[3][1]);
        const float dz = c.z - (p.z + m.m[3][2]);
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        nearest = nearest < 0.0f ? d : std::min(nearest, d);
    }
    return nearest;
}

void RND_ClearLightList()
{
    g_lightCount = 0;
}

bool RND_AddLight(std::uint32_t colour, float range)
{
    if (g_lightCount >= RND_MAX_LIGHTS)
    {
        return false;
    }
    g_lights[g_lightCount++] = {colour, range, false};
    return true;
}

RND_LightEntry* RND_GetLights(int* count)
{
    *count = g_lightCount;
    return g_lights;
}

void DISP_ClearDepth(DISP_DisplayContext* context) {}

void DISP_ParticleGridStep(DISP_DisplayContext* context) {}

void DISP_DrawTriangleBatches(DISP_DisplayContext* context) {}

void RND_PostProcessPasses(DISP_DisplayContext* context) {}

void RND_SceneEnd() {}

void RND_EndView() {}

void DISP_FlushTextLayer() {}

namespace
{
DISP_FogRecord g_viewFog[DISP_VIEW_FOG_ENTRIES];
int g_viewFogIndex = -1;
} // namespace

DISP_FogRecord* DISP_ViewFogEntry(int index)
{
    return index >= 0 && index < DISP_VIEW_FOG_ENTRIES ? &g_viewFog[index] : nullptr;
}

int DISP_ViewFogIndex()
{
    return g_viewFogIndex;
}

void DISP_SetViewFogIndex(int index)
{
    g_viewFogIndex = index;
}
