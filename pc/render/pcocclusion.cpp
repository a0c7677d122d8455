/*
 * Measures how much of each halo is visible and draws it with that fraction. Halos register during
 * the frame through Request, which gives each one a query object; Render then updates and draws
 * them, deletes the objects of halos that did not come back, and swaps the two maps. An object
 * carried over from the last frame is in both maps until that swap, so the code that deletes has
 * to check for sharing. The device must be set before the first request, because the queries are
 * created with the object.
 */
#include "pc/render/pcocclusion.h"

#include "engine/modifiers/halomdf.h"
#include "pc/render/pcsettings.h"
#include "pc/render/renderstatecache.h"

PCOcclusionManager g_PCOcclusionManager;

int DISP_IsHaloPassOn()
{
    return PC_Settings().switches[PC_SWITCH_HALO_OCCLUSION] && PC_HasCapability(PC_CAPS_OCCLUSION_QUERIES) ? 1 : 0;
}

void DISP_HaloPass_Register(MDF_HaloData* halo)
{
    g_PCOcclusionManager.Request(halo);
}

void DISP_HaloPass_Forget(MDF_HaloData* halo)
{
    g_PCOcclusionManager.Forget(halo);
}

float DISP_HaloPass_Visibility(MDF_HaloData* halo)
{
    // After Render the halos just drawn are in the previous map, so both are searched. A halo
    // found but not yet measured gives 0, not -1.
    for (const PCOcclusionManager::Map* map : {g_PCOcclusionManager.current, g_PCOcclusionManager.previous})
    {
        if (const auto found = map->find(halo); found != map->end())
        {
            return found->second->visibility;
        }
    }
    return -1.0f;
}

namespace
{
IDirect3DDevice9* s_queryDevice = nullptr;

// One pass of the sprite between the begin and end of a query.
void Measure(IDirect3DQuery9* query, MDF_HaloData* halo, D3DCMPFUNC test)
{
    s_queryDevice->SetRenderState(D3DRS_ZFUNC, test);
    if (query)
    {
        query->Issue(D3DISSUE_BEGIN);
    }
    // Drawn at scale 0 because the pass is there for the query's count of samples passing the
    // depth test.
    MDF_Halo_DrawScaled(halo, 0.0f);
    if (query)
    {
        query->Issue(D3DISSUE_END);
    }
}
} // namespace

PCOcclusionQuery::PCOcclusionQuery(MDF_HaloData* measured) : halo(measured)
{
    if (!s_queryDevice)
    {
        return;
    }
    for (int i = 0; i < PC_OCCLUSION_RING; ++i)
    {
        s_queryDevice->CreateQuery(D3DQUERYTYPE_OCCLUSION, &total[i]);
        s_queryDevice->CreateQuery(D3DQUERYTYPE_OCCLUSION, &visible[i]);
    }
}

// Clears each pointer, so the destructor can run it again after an explicit call.
void PCOcclusionQuery::Release()
{
    for (int i = 0; i < PC_OCCLUSION_RING; ++i)
    {
        for (IDirect3DQuery9** query : {&total[i], &visible[i]})
        {
            if (*query)
            {
                (*query)->Release();
                *query = nullptr;
            }
        }
    }
}

void PCOcclusionQuery::Issue()
{
    if (!s_queryDevice || !halo)
    {
        return;
    }
    const int i = issueIndex;
    MDF_Halo_SetPointSize(halo, halo->haloSize / 2.0f);
    g_RenderStateCache.SetDepthOffset(-halo->cameraOffset);
    // The same sprite twice: the first pass counts all its pixels, the second those not hidden by
    // the scene. Both go into the same ring slot, so their results are compared as a pair.
    Measure(total[i], halo, D3DCMP_ALWAYS);
    Measure(visible[i], halo, D3DCMP_LESSEQUAL);
    MDF_Halo_SetPointSize(halo, halo->size / 2.0f);
    ++pending;
    issueIndex = (i + 1) % PC_OCCLUSION_RING;
}

void PCOcclusionQuery::Update()
{
    // Issue is held back while all three slots are in flight, as it would restart a query whose
    // result has not been read. The slot being read is the oldest one.
    if (pending < PC_OCCLUSION_RING)
    {
        Issue();
    }
    const int r = readIndex;
    if (pending == 0 || !total[r] || !visible[r])
    {
        return;
    }
    DWORD all = 0;
    DWORD seen = 0;
    // GetData does not wait here. Unless both results are ready the old visibility stays and the
    // same slot is tried on the next update.
    if (total[r]->GetData(&all, sizeof all, 0) != S_OK || visible[r]->GetData(&seen, sizeof seen, 0) != S_OK)
    {
        return;
    }
    // 50 of 200 pixels give 0.25. A sprite that covered no pixels counts as hidden, which also
    // avoids dividing by 0.
    visibility = all ? static_cast<float>(seen) / static_cast<float>(all) : 0.0f;
    --pending;
    readIndex = (r + 1) % PC_OCCLUSION_RING;
}

void PCOcclusionManager::SetDevice(IDirect3DDevice9* newDevice)
{
    device = newDevice;
    s_queryDevice = newDevice;
}

PCOcclusionQuery* PCOcclusionManager::Request(MDF_HaloData* halo)
{
    const auto found = current->find(halo);
    if (found != current->end())
    {
        return found->second;
    }
    PCOcclusionQuery* query = nullptr;
    const auto last = previous->find(halo);
    if (last != previous->end())
    {
        // Keeping the object keeps its last visibility and the measurements still in flight.
        query = last->second;
    }
    else
    {
        query = new PCOcclusionQuery(halo);
    }
    current->emplace(halo, query);
    return query;
}

// The maps are keyed by the raw pointer and Render draws through it, so this has to be called
// before the halo's memory goes.
void PCOcclusionManager::Forget(MDF_HaloData* halo)
{
    PCOcclusionQuery* query = nullptr;
    for (Map* map : {current, previous})
    {
        const auto found = map->find(halo);
        if (found != map->end())
        {
            // This frame's entry may have taken over the previous frame's object: deleted once.
            if (found->second != query)
            {
                delete found->second;
            }
            query = found->second;
            map->erase(found);
        }
    }
}

void PCOcclusionManager::Render()
{
    if (current->empty() || !device)
    {
        return;
    }
    g_RenderStateCache.SetDisplaced(true);
    for (auto& [halo, query] : *current)
    {
        query->Update();
        // Set for each halo, since Update may leave the depth test at LESSEQUAL. The hidden part
        // is already accounted for by the visibility, so the sprite itself is drawn untested.
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        MDF_Halo_DrawScaled(halo, query->visibility);
    }
    g_RenderStateCache.SetDisplaced(false);
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    for (auto& [halo, query] : *previous)
    {
        // A halo present in both frames has handed its object to the current map, which still
        // needs it.
        if (!current->contains(halo))
        {
            delete query;
        }
    }
    std::swap(current, previous);
    current->clear();
}

void PCOcclusionManager::ReleaseAll()
{
    for (auto& [halo, query] : *previous)
    {
        const auto same = current->find(halo);
        // Shared objects are left for the second loop, so each is deleted once.
        if (same == current->end() || same->second != query)
        {
            delete query;
        }
    }
    for (auto& [halo, query] : *current)
    {
        delete query;
    }
    maps[0].clear();
    maps[1].clear();
}
