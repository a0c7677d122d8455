// The world display pass on a renderer attached to a headless window: the renderer's passes of the view run
// from the pass, each under its own switches, and what the device draws of an object is read back from its
// journal.
#include "engine/ai/aiglobals.h"
#include "engine/base/engclock.h"
#include "engine/display/geometry.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/watermdf.h"
#include "engine/modifiers/wavemdf.h"
#include "engine/world/world.h"
#include "pc/render/pcdrawlist.h"
#include "pc/render/pcpostprocess.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcsettings.h"
#include "pc/render/pcshadowmanager.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/pcwaterpass.h"
#include "pc/render/renderoptions.h"
#include "pc/render/renderstate.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/pc/render/renderer_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/water_surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace worldframe_device_test
{
class WorldFrameOnDevice : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        AttachForFrame();
        m_world->views[0].context = context_;
    }

    void TearDown() override
    {
        g_PCShadowManager.DiscardCasters();
        g_PCShadowManager.recording = 0;
        AI_GlobalObjects[0] = nullptr;
        RendererTest::TearDown();
    }

    std::vector<PLAT_D3DDrawRecord> Display()
    {
        const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
        WOR_DisplayPass(m_world, context_);
        return DrawsSince(before);
    }

    CurrentWorld m_current;
    WOR_World* m_world = m_current.world;
};

TEST_F(WorldFrameOnDevice, ThePostProcessingChainRunsUnderTheEffectsSwitch)
{
    // Soft glow is on from creation; the brightness pass joins it.
    DISP_SetRenderOption(8, 1);
    DISP_SetRenderOptionParam(8, 0, 0.9f);
    std::size_t draws[2] = {};
    for (const bool effects : {false, true})
    {
        PC_Settings().features =
            effects ? PC_Settings().features | PC_FEATURE_EFFECTS : PC_Settings().features & ~PC_FEATURE_EFFECTS;
        draws[effects] = Display().size();
        // The passes leave no pixel shader behind for the next object draw.
        IDirect3DPixelShader9* shader = nullptr;
        device_->GetPixelShader(&shader);
        EXPECT_EQ(shader, nullptr) << effects;
    }
    // Without the switch only the alpha-mask pass's clear of the alpha channel is drawn.
    EXPECT_EQ(draws[false], 1u);
    EXPECT_GT(draws[true], draws[false]);
    DISP_SetRenderOption(8, 0);
}

TEST_F(WorldFrameOnDevice, TheViewsCastersFillTheShadowMapsAtTheSceneEndAndAreThenLetGo)
{
    PC_Settings().features |= PC_FEATURE_R5G6B5_TARGETS;
    g_PCTextureManager.CreateShadowTargets();
    MATH_Matrix actorMatrix = MATH_IdentityMatrix;
    OBJ_GameObject actor{};
    actor.matrices = &actorMatrix;
    AI_GlobalObjects[0] = &actor;
    g_PCShadowManager.recording = 1;
    struct Row
    {
        const char* name;
        int shadowQuality;
        bool drawn;
    };
    const Row rows[] = {{"shadows off in the settings", 0, false}, {"shadows on", 2, true}};
    for (const Row& row : rows)
    {
        PC_Settings().quality[3] = row.shadowQuality;
        // A caster recorded while the view's objects were drawn.
        DISP_CurrentContext = context_;
        context_->currentObject = &actor;
        g_PCShadowManager.QueueCaster(&actor, nullptr, new std::uint8_t[3 * PC_FORMAT9_STRIDE](), 1);
        ASSERT_EQ(g_PCShadowManager.casters.count, 1u) << row.name;
        const std::vector<PLAT_D3DDrawRecord> draws = Display();
        const bool casterDrawn =
            std::any_of(draws.begin(), draws.end(),
                        [](const PLAT_D3DDrawRecord& d)
                        { return d.call == "DrawPrimitiveUP" && d.primitiveCount == 1 && d.vertexCount == 3; });
        EXPECT_EQ(casterDrawn, row.drawn) << row.name;
        EXPECT_EQ(g_PCShadowManager.casters.count, 0u) << row.name;
    }
}

TEST_F(WorldFrameOnDevice, TheAlphaMaskListIsReplayedAndEmptiedByTheView)
{
    g_RenderState.SetMode(0x8, 0, -1);
    g_PCAlphaMaskList.Add(nullptr, nullptr, new std::uint8_t[3 * PC_FORMAT9_STRIDE](), 1);
    ASSERT_EQ(g_PCAlphaMaskList.count, 1u);
    const std::vector<PLAT_D3DDrawRecord> draws = Display();
    EXPECT_EQ(g_PCAlphaMaskList.count, 0u);
    EXPECT_TRUE(std::any_of(draws.begin(), draws.end(),
                            [](const PLAT_D3DDrawRecord& d)
                            { return d.call == "DrawPrimitiveUP" && d.primitiveCount == 1; }));
}

// The whole chain of a water surface: its first frame draws it from the sorted list, where its first apply
// marks the visual as water; from then on the view's object draw queues it instead of drawing it, and the
// view's water pass draws it (mask quad, scene copy, surface) over the scene. With the water path off the
// marked surface is neither queued nor drawn.
TEST_F(WorldFrameOnDevice, AWaterSurfaceIsQueuedByTheObjectDrawAndDrawnByTheWaterPass)
{
    MDF_RegisterModifierTypes();
    constexpr int kWaterSwitch = 7;
    const std::int32_t savedSwitch = PC_Settings().switches[kWaterSwitch];
    const std::uint32_t savedCapabilities = PC_Settings().capabilities;
    const std::uint32_t savedFeatures = PC_Settings().features;
    PC_Settings().features |= PC_FEATURE_EFFECTS;
    m_world->fadeThreshold = 0xFFFFFFFF;
    struct Row
    {
        const char* name;
        bool waterOn;
    };
    for (const Row row : {Row{"water path on", true}, Row{"water path off", false}})
    {
        SCOPED_TRACE(row.name);
        PC_Settings().switches[kWaterSwitch] = row.waterOn ? 1 : 0;
        PC_Settings().capabilities =
            row.waterOn ? savedCapabilities | PC_CAPS_PIXEL_SHADERS_11 : savedCapabilities & ~PC_CAPS_PIXEL_SHADERS_11;
        // One flat patch: its first apply builds it asleep, drawn as one quad.
        TestWaterSurface water({{-1.0f, -1.0f, 0.5f}, {1.0f, -1.0f, 0.5f}, {-1.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 0.5f}});
        MAT_Material* material = TEST_NewMaterial(nullptr, 0);
        material->elementFlags = 0x40;
        OBJ_Visual* visual = water.object->base->visual;
        visual->material = &material->header;
        water.object->secondFlags |= OBJ_SF_PRESENT;
        MEM_List_Insert(&m_world->displayOrder, water.object);
        std::vector<PLAT_D3DDrawRecord> draws;
        for (int frame = 0; frame < 3; ++frame)
        {
            draws = Display();
        }
        EXPECT_EQ(water.Data()->initialised, 1);
        EXPECT_EQ(visual->flagByte & 0x1, 0x1);
        EXPECT_EQ(g_PCWaterPass.count, row.waterOn ? 1 : 0);
        const auto readsTheScene = [](const PLAT_D3DDrawRecord& d)
        {
            return d.type == D3DPT_TRIANGLESTRIP && d.primitiveCount == 2 && d.textures[1] &&
                   d.textures[1] == g_PCPostProcessManager.targetA.texture;
        };
        EXPECT_EQ(std::count_if(draws.begin(), draws.end(), readsTheScene), row.waterOn ? 1 : 0);
        MEM_List_Remove(&m_world->displayOrder, water.object);
        visual->material = nullptr;
        TEST_FreeMaterial(&material->header);
        g_PCWaterPass.Clear();
    }
    PC_Settings().switches[kWaterSwitch] = savedSwitch;
    PC_Settings().capabilities = savedCapabilities;
    PC_Settings().features = savedFeatures;
}

// The positions a draw read, in draw order, from the vertex buffer its journal record names.
std::vector<MATH_Vector> DrawnPositions(const PLAT_D3DDrawRecord& draw)
{
    const auto position = std::find_if(draw.elements.begin(), draw.elements.end(),
                                       [](const D3DVERTEXELEMENT9& e)
                                       { return e.Usage == D3DDECLUSAGE_POSITION && e.Type == D3DDECLTYPE_FLOAT3; });
    EXPECT_NE(position, draw.elements.end());
    const PLAT_D3DStreamRecord& stream = draw.streams[position == draw.elements.end() ? 0 : position->Stream];
    void* data = nullptr;
    std::vector<MATH_Vector> positions;
    if (position == draw.elements.end() || !stream.buffer ||
        stream.buffer->Lock(0, 0, &data, D3DLOCK_READONLY) != D3D_OK)
    {
        return positions;
    }
    const auto* bytes = static_cast<const BYTE*>(data) + stream.offset;
    for (UINT v = 0; v < draw.vertexCount; ++v)
    {
        MATH_Vector at{};
        std::memcpy(&at, bytes + std::size_t{draw.startVertex + v} * stream.stride + position->Offset, sizeof at);
        positions.push_back(at);
    }
    stream.buffer->Unlock();
    return positions;
}

// The stored vertex displaced as the wave's table gives it, in double precision.
MATH_Vector Waved(MATH_Vector q, int axis, bool sum, float amplitude, float frequency, float phase)
{
    float* c = &q.x;
    const int u = axis == 0 ? 1 : 0;
    const int w = axis == 2 ? 1 : 2;
    if (!sum)
    {
        const double arg = static_cast<double>(c[axis]) * frequency + phase;
        c[u] += static_cast<float>(amplitude * std::sin(arg));
        c[w] += static_cast<float>(amplitude * std::cos(arg));
        return q;
    }
    // Sum mode: the axis coordinate moves by the sines of the two others against the phase.
    const double k = 2.0 * amplitude * std::sin(static_cast<double>(phase));
    c[axis] += static_cast<float>(
        k * (std::sin(static_cast<double>(c[u]) * frequency) + std::sin(static_cast<double>(c[w]) * frequency)));
    return q;
}

// The waving flag as the device sees it: a geometry drawn with a vertex wave hands the device the displaced
// copy of its vertices (the displacement of the stored ones, for every axis and the sum mode), and its stored
// positions are the same after the draw; the next frame displaces from the stored positions again, not from
// the last copy.
TEST_F(WorldFrameOnDevice, AWavedGeometryReachesTheDeviceDisplacedAndStaysStored)
{
    MDF_RegisterModifierTypes();
    m_world->fadeThreshold = 0xFFFFFFFF;
    const float savedFrameTime = TIM_Clock.frameTime;
    // No phase step: the displacement uses the phase as set.
    TIM_Clock.frameTime = 0.0f;
    struct Row
    {
        std::uint32_t flags;
        int axis;
        bool sum;
    };
    for (const Row& row : {Row{MDF_WAVE_AXIS_X, 0, false}, Row{MDF_WAVE_AXIS_Y, 1, false},
                           Row{MDF_WAVE_AXIS_Z, 2, false}, Row{MDF_WAVE_AXIS_Z | MDF_WAVE_SUM, 2, true}})
    {
        SCOPED_TRACE(row.flags);
        constexpr std::uint32_t kVertices = 6;
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
        DISP_Geometry* geometry = DISP_Geometry_Create(kVertices, 0, 1, 0);
        for (std::uint32_t v = 0; v < kVertices; ++v)
        {
            geometry->positions[v] = {0.3f * static_cast<float>(v), 0.5f - 0.2f * static_cast<float>(v),
                                      0.1f * static_cast<float>(v * v)};
        }
        DISP_Element& element = geometry->elements[0];
        element.faceCount = 2;
        DISP_Geometry_AllocFaces(&element);
        element.faces[0] = {{0, 1, 2}, {0, 0, 0}, 0};
        element.faces[1] = {{3, 4, 5}, {0, 0, 0}, 0};
        const std::vector<MATH_Vector> stored(geometry->positions, geometry->positions + kVertices);
        MAT_Material* material = TEST_NewMaterial(nullptr, 0);
        object->base->visual->graphicObject = &geometry->header;
        object->base->visual->material = &material->header;
        object->secondFlags |= OBJ_SF_PRESENT;
        MDF_Modifier* wave = MDF_CreateModifier(object, MDF_TYPE_WAVE, nullptr);
        object->extended->modifiers = wave;
        auto* data = static_cast<MDF_WaveData*>(wave->data);
        data->flags = row.flags;
        data->phase = 0.7f;
        data->currentAmplitude = 0.25f;
        data->currentFrequency = 1.5f;
        MEM_List_Insert(&m_world->displayOrder, object);
        for (int frame = 0; frame < 2; ++frame)
        {
            const std::vector<PLAT_D3DDrawRecord> draws = Display();
            const auto drawn = std::find_if(draws.begin(), draws.end(),
                                            [](const PLAT_D3DDrawRecord& d)
                                            { return d.vertexCount == kVertices && d.primitiveCount == 2; });
            ASSERT_NE(drawn, draws.end()) << "frame " << frame;
            const std::vector<MATH_Vector> handed = DrawnPositions(*drawn);
            ASSERT_EQ(handed.size(), kVertices);
            for (std::uint32_t v = 0; v < kVertices; ++v)
            {
                const MATH_Vector expected = Waved(stored[v], row.axis, row.sum, 0.25f, 1.5f, 0.7f);
                // The wave's sines come from the engine's tables.
                EXPECT_NEAR(handed[v].x, expected.x, 2e-3f) << "vertex " << v << ", frame " << frame;
                EXPECT_NEAR(handed[v].y, expected.y, 2e-3f) << "vertex " << v << ", frame " << frame;
                EXPECT_NEAR(handed[v].z, expected.z, 2e-3f) << "vertex " << v << ", frame " << frame;
                EXPECT_EQ(geometry->positions[v].x, stored[v].x);
                EXPECT_EQ(geometry->positions[v].y, stored[v].y);
                EXPECT_EQ(geometry->positions[v].z, stored[v].z);
            }
        }
        MEM_List_Remove(&m_world->displayOrder, object);
        object->base->visual->graphicObject = nullptr;
        object->base->visual->material = nullptr;
        OBJ_GameObject_Remove(object, 0);
        TEST_FreeMaterial(&material->header);
        DISP_Geometry_FreeContents(geometry);
        DISP_FreeGraphicObject(&geometry->header);
    }
    TIM_Clock.frameTime = savedFrameTime;
}

} // namespace worldframe_device_test
