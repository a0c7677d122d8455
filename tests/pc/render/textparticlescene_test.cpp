// A scripted scene drawn by the display layer through the PC driver on the headless device for sixty
// frames: a text object (a boxed, centred string that a number is inserted into, a second centred string,
// a wave and a jitter letter effect) and two particle generators, one deferred to the end of the view and
// one drawing a mesh per particle. The device's draw journal lists, frame by frame, one draw for the text,
// one per mesh particle and one batch for the deferred generator's quads, each with its texture; two runs
// from the same seed give the same journal and the same vertices, and a run from another seed does not.
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/display/camera.h"
#include "engine/display/display.h"
#include "engine/display/driverinterface.h"
#include "engine/display/effecthooks.h"
#include "engine/display/font.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/material.h"
#include "engine/display/mattransform.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/partgensim.h"
#include "engine/display/renderobject.h"
#include "engine/display/sort.h"
#include "engine/display/teximage.h"
#include "engine/display/texteffects.h"
#include "engine/display/textlayout.h"
#include "engine/display/texture.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/sharedgeometry.h"
#include "platform/crtrand.h"
#include "platform/draw_journal.h"
#include "tests/engine/display/partgen_fixture.h"
#include "tests/pc/render/renderer_fixture.h"
#include "tests/pc/render_gl/loaded_texture.h"
#include "tests/pc/render_gl/shown_object.h"
#include "tests/support/child_process.h"
#include "tests/support/draw_journal_reader.h"
#include "tests/support/environment_scope.h"
#include "tests/support/hand_materials.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_rig.h"
#include "tests/support/texture_table.h"
#include "tools/display/fontdescwriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace textparticlescene_test
{
constexpr unsigned kFrames = 60;
constexpr std::uint32_t kFontKey = 0x7000;
// Texture slots, each of its own size so that the journal's names tell them apart.
constexpr std::int32_t kFontTexture = 0;
constexpr std::int32_t kAtlasTexture = 1;
constexpr std::int32_t kMeshTexture = 2;
const std::pair<int, int> kSizes[3] = {{64, 32}, {16, 8}, {8, 4}};
// The frame at which the script inserts the number, and the jitter's life in frames.
constexpr unsigned kInsertFrame = 20;
constexpr unsigned kJitterFrames = 30;
// The mesh generator emits one particle a frame and holds at most this many.
constexpr std::int32_t kMeshParticles = 8;

std::string Name(std::int32_t slot)
{
    return std::to_string(kSizes[slot].first) + "x" + std::to_string(kSizes[slot].second);
}

// One glyph cell per character of the scene, left to right along the font texture's rows.
tvm_tools::FontDesc SceneFont()
{
    tvm_tools::FontDesc desc;
    const std::string characters = "SCOREGO0123456789.#";
    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        const float u = static_cast<float>(i % 8) / 8.0f;
        const float v = static_cast<float>(i / 8) / 4.0f;
        desc.glyphs.push_back({static_cast<std::uint8_t>(characters[i]), {u, v, u + 0.125f, v + 0.25f}});
    }
    return desc;
}

// What a run of the scene left, frame by frame: the journal's draws as "primitive vertices texture"
// lines, the requests, the live particles and what each drawn geometry carried.
struct SceneRun
{
    std::vector<std::vector<std::string>> draws;
    std::vector<std::vector<std::uint32_t>> requests;
    // The deferred generator's live particles, the mesh generator's.
    std::vector<std::pair<std::int32_t, std::int32_t>> live;
    std::vector<std::vector<std::uint64_t>> carried;
};

void (*g_geometryRender)(OBJ_GameObject*) = nullptr;
std::vector<std::uint64_t> g_carried;

std::uint64_t Fnv(std::uint64_t hash, const void* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
    {
        hash = (hash ^ static_cast<const std::uint8_t*>(bytes)[i]) * 0x100000001B3ull;
    }
    return hash;
}

// Passed on to the geometry type's own drawing: a digest of the object's matrix and the geometry's
// positions and colours, which the journal does not list for transformed draws.
void DigestGeometry(OBJ_GameObject* object)
{
    const OBJ_Visual* visual = object->base->visual;
    const auto* g = reinterpret_cast<const DISP_Geometry*>(visual->graphicObject);
    std::uint64_t hash = Fnv(0xCBF29CE484222325ull, g->positions, sizeof(MATH_Vector) * g->vertexCount);
    if (object->matrices)
    {
        hash = Fnv(hash, object->matrices->m, sizeof object->matrices->m);
    }
    for (const std::uint32_t* colours : {g->colours, visual->colourArray})
    {
        if (colours)
        {
            hash = Fnv(hash, colours + 1, sizeof(std::uint32_t) * colours[0]);
        }
    }
    g_carried.push_back(hash);
    g_geometryRender(object);
}

class TextParticleScene : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        AttachForFrame();
        DISP_InitTypeTable();
        DISP_RegisterTypes();
        g_geometryRender = DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render;
        DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render = DigestGeometry;
        DISP_Sort_Init();
        GFX_InstallDisplayHooks();
        DISP_ParticleServices services{};
        services.logicRunning = [] { return 1; };
        DISP_SetParticleServices(services);
        context_->camera.fieldOfView = 1.0f;
        context_->camera.viewWidthFraction = 1.0f;
        context_->camera.viewHeightFraction = 1.0f;
        DISP_Camera_SetFromMatrix(&context_->camera, &MATH_IdentityMatrix);
        context_->camera.nearDistance = 0.05f;
        context_->screenWidth = 64;
        context_->screenHeight = 64;

        std::vector<TEX_Texture> textures(3);
        textures[kFontTexture].key = kFontKey;
        TextureTable_Set(textures);
        for (std::int32_t slot = 0; slot < 3; ++slot)
        {
            const auto [w, h] = kSizes[slot];
            ASSERT_EQ(TEST_LoadRgbaTexture(slot, w, h, std::vector<std::uint8_t>(std::size_t(4 * w * h), 0xFF)),
                      D3D_OK);
        }
        TEX_ImageInfo info{};
        info.width = static_cast<std::uint16_t>(kSizes[kFontTexture].first);
        info.height = static_cast<std::uint16_t>(kSizes[kFontTexture].second);
        TEX_RegisterFont(kFontKey, &info);
        const std::vector<std::uint8_t> block = tvm_tools::FontDescBlock(SceneFont(), {});
        ASSERT_EQ(
            TEX_ReadFontDescBytes(TEX_FindFontByKey(kFontKey), block.data(), static_cast<std::uint32_t>(block.size())),
            1);
        for (std::int32_t slot = 0; slot < 3; ++slot)
        {
            levels_[slot].texture = slot;
            levels_[slot].flags = 4u << 13;
            levels_[slot].uWord = levels_[slot].vWord = MAT_NEUTRAL_WORD;
            materials_[slot] = TEST_NewMaterial(&levels_[slot], 1);
            MAT_ComputeFlags(materials_[slot]);
        }
        // The mesh: one textured triangle.
        mesh_ = DISP_Geometry_Create(3, 3, 1, 0);
        const MATH_Vector corners[3] = {{0.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.1f}};
        for (int i = 0; i < 3; ++i)
        {
            mesh_->positions[i] = corners[i];
            mesh_->coordinates[2 * i] = corners[i].x * 10.0f;
            mesh_->coordinates[2 * i + 1] = corners[i].z * 10.0f;
        }
        mesh_->elements[0].faceCount = 1;
        DISP_Geometry_AllocFaces(&mesh_->elements[0]);
        mesh_->elements[0].faces[0] = {{0, 1, 2}, {0, 1, 2}, 0};
        meshObject_.emplace(&mesh_->header, &materials_[kMeshTexture]->header, MATH_IdentityMatrix);
        TIM_Clock.frameTime = 1.0f / 60.0f;
    }

    void TearDown() override
    {
        TIM_Clock.frameTime = 0.0f;
        meshObject_.reset();
        if (mesh_)
        {
            DISP_Geometry_FreeContents(mesh_);
            DISP_FreeGraphicObject(&mesh_->header);
        }
        for (MAT_Material* material : materials_)
        {
            if (material)
            {
                material->levels = nullptr;
                TEST_FreeMaterial(&material->header);
            }
        }
        GFX_FreeSharedGeometry();
        DISP_SetEffectHooks({});
        DISP_SetParticleServices({});
        DISP_ParticlePool_Clear();
        TEX_FreeFonts();
        TEX_FreeTables();
        if (g_geometryRender)
        {
            DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render = g_geometryRender;
        }
        RendererTest::TearDown();
    }

    // Sixty frames of the scene from the seed, each drawn as the world view draws: the objects, then the
    // deferred ones at the end of the view, then the present.
    SceneRun Run(unsigned seed)
    {
        crt_srand(seed);
        TextRig text;
        text.visual.material = &materials_[kFontTexture]->header;
        text.visual.flags = 0x0D2251FF;
        text.object.fadeLevel = 255;
        MATH_Matrix textPlace = context_->camera.placement;
        text.object.matrices = &textPlace;
        DISP_Text_SetString(&text.object, 0, "SCORE");
        DISP_Text_SetStringValue(text.text, 0, DISP_TS_BOX | DISP_TS_CENTRE);
        const MATH_Vector top{0.5f, 0.3f, 0.0f};
        DISP_Text_SetLetterPos(text.text, 0, &top);
        const float boxMin[2] = {0.0f, 0.0f};
        const float boxMax[2] = {0.6f, 0.1f};
        DISP_Text_SetBox(&text.object, 0, boxMin, boxMax);
        DISP_Text_SetBoxGlyph(&text.object, 0, 0, '#');
        DISP_Text_SetString(&text.object, 1, "GO");
        DISP_Text_SetStringValue(text.text, 1, DISP_TS_CENTRE);
        const MATH_Vector below{0.5f, 0.6f, 0.0f};
        DISP_Text_SetLetterPos(text.text, 1, &below);
        const std::int32_t wave = DISP_Text_AddEffect(&text.object, 5, 0, 0, -1);
        DISP_Text_SetEffectParam2(&text.object, wave, 550, 1.0f);
        DISP_Text_SetEffectParam2(&text.object, wave, 551, 1.0f);
        DISP_Text_SetEffectParam2(&text.object, wave, 553, 2.0f);
        const std::int32_t jitter = DISP_Text_AddEffect(&text.object, 6, 1, 0, -1);
        DISP_Text_SetEffectParam2(&text.object, jitter, 650, 0.02f);
        DISP_Text_SetEffectParam2(&text.object, jitter, 651, 0.02f);
        DISP_Text_SetEffectParam2(&text.object, jitter, 652, static_cast<float>(kJitterFrames) / 60.0f);

        // A spray of short-lived particles of random lives, speeds and sizes, drawn after the view.
        ParticleObject spray(100);
        DISP_ParticleGenerator* s = spray.generator;
        s->flags |= 0x1;
        s->baseRate = 120.0f;
        s->lifeMin = 0.1f;
        s->lifeMax = 0.6f;
        s->speedMin = 0.5f;
        s->speedMax = 2.0f;
        s->widthMin = 0.05f;
        s->widthMax = 0.2f;
        s->heightMin = 0.05f;
        s->heightMax = 0.2f;
        s->frameColumns = 4;
        s->frameRows = 2;
        spray.visual.material = &materials_[kAtlasTexture]->header;
        spray.visual.flags = 0x0D2251FF;
        spray.object.fadeLevel = 255;
        spray.matrix = TEST_ShownObject::At({0.0f, -5.0f, 0.0f});

        // One mesh a particle, a particle a frame, of fixed life, each flying off its own way.
        ParticleObject meshes(kMeshParticles);
        DISP_ParticleGenerator* m = meshes.generator;
        m->flags |= 0x10000000;
        m->particleMesh = &meshObject_->object;
        m->baseRate = 60.0f;
        m->lifeMin = m->lifeMax = 1.0f;
        m->speedMin = 0.5f;
        m->speedMax = 1.0f;
        m->widthMin = m->widthMax = 1.0f;
        m->heightMin = m->heightMax = 1.0f;
        meshes.visual.material = &materials_[kMeshTexture]->header;
        meshes.visual.flags = 0x0D2251FF;
        meshes.object.fadeLevel = 255;
        meshes.matrix = TEST_ShownObject::At({0.5f, -4.0f, 0.0f});

        const unsigned presented = PLAT_D3D_PresentCount(device_);
        SceneRun run;
        for (unsigned frame = 1; frame <= kFrames; ++frame)
        {
            if (frame == kInsertFrame)
            {
                DISP_Text_InsertNumber(&text.object, 0, 5, 42.5f, 1);
            }
            DISP_BeginFrame(context_);
            DISP_RenderObject(&text.object);
            DISP_RenderObject(&spray.object);
            DISP_RenderObject(&meshes.object);
            DISP_Sort_FlushAll();
            DISP_EndFrame(context_);
            run.live.emplace_back(Live(spray), Live(meshes));
            run.carried.push_back(std::move(g_carried));
            g_carried.clear();
        }
        m->particleMesh = nullptr;
        text.visual.material = nullptr;
        const std::vector<JournalDraw> draws = ReadDrawJournal(journal_);
        const std::vector<JournalRequest> requests = ReadJournalRequests(journal_);
        for (unsigned frame = presented + 1; frame <= presented + kFrames; ++frame)
        {
            std::vector<std::string>& lines = run.draws.emplace_back();
            for (const JournalDraw& draw : DrawsOfFrame(draws, frame))
            {
                const std::string size = draw.texture.substr(0, draw.texture.find('#'));
                lines.push_back(draw.primitive + " " + std::to_string(draw.vertexCount) + " " + size);
            }
            std::vector<std::uint32_t>& ids = run.requests.emplace_back();
            for (const JournalRequest& request : requests)
            {
                if (request.frame == frame)
                {
                    ids.push_back(request.id);
                }
            }
        }
        return run;
    }

    static std::int32_t Live(const ParticleObject& object)
    {
        std::int32_t count = 0;
        const DISP_PartGenInstance* instance = object.Instance();
        for (std::int32_t e = 0; e < instance->entryCount; ++e)
        {
            count += instance->entries[e].particles ? instance->entries[e].liveCount : 0;
        }
        return count;
    }

    TempDir dir_;
    std::filesystem::path journal_ = dir_.Path() / "draws.txt";
    // Read at the first draw, once a process: set before the fixture attaches the device, and each test
    // runs its scene in a fresh process.
    EnvironmentScope journalFile_{"TVM_DRAW_JOURNAL", journal_.string()};
    MAT_Level levels_[3]{};
    MAT_Material* materials_[3]{};
    DISP_Geometry* mesh_ = nullptr;
    std::optional<TEST_ShownObject> meshObject_;
};

// Each frame: the fog request; one draw of the text's quads (the box and every letter, the inserted number's
// from its frame on) on the font texture; one draw of the mesh per live mesh particle (one more a frame up
// to the generator's capacity) on the mesh's texture; and, at the end of the view, one batch of the
// deferred generator's quads on the frame atlas (it is asked to draw before the meshes).
TEST_F(TextParticleScene, EachFrameDrawsTheTextTheMeshesAndTheDeferredBatch)
{
    ExpectPassesInFreshProcess(
        [&]
        {
            ASSERT_TRUE(PLAT_DrawJournal_On());
            const SceneRun run = Run(7);
            const unsigned letters = std::strlen("SCORE") + std::strlen("GO");
            for (unsigned f = 0; f < kFrames; ++f)
            {
                SCOPED_TRACE("frame " + std::to_string(f + 1));
                EXPECT_EQ(run.requests[f], std::vector<std::uint32_t>{DISP_REQUEST_FOG});
                const unsigned shown = letters + (f + 1 >= kInsertFrame ? std::strlen("42.5") : 0);
                std::vector<std::string> want = {"TRIANGLELIST " + std::to_string(6 * (1 + shown)) + " " +
                                                 Name(kFontTexture)};
                const auto [sprayed, meshed] = run.live[f];
                EXPECT_EQ(meshed, std::min<std::int32_t>(static_cast<std::int32_t>(f) + 1, kMeshParticles));
                want.insert(want.end(), static_cast<std::size_t>(meshed), "TRIANGLELIST 3 " + Name(kMeshTexture));
                // Two particles a frame, each living 0.1 to 0.6 s (36 frames).
                EXPECT_GT(sprayed, 0);
                EXPECT_LE(sprayed, 2 * std::min(static_cast<std::int32_t>(f) + 1, 37));
                want.push_back("TRIANGLELIST " + std::to_string(6 * sprayed) + " " + Name(kAtlasTexture));
                EXPECT_EQ(run.draws[f], want);
                // The text, the meshes and the quads each went through the geometry drawing once.
                EXPECT_EQ(run.carried[f].size(), want.size());
            }
        });
}

// The particles' lives, sizes, directions and the jitter come from the C library's generator: a second run
// from the same seed draws the same frames, with the same vertices and colours (nothing is carried from one
// run to the next), and a run from another seed does not.
TEST_F(TextParticleScene, TheSameSeedDrawsTheSameFramesAndAnotherSeedOthers)
{
    ExpectPassesInFreshProcess(
        [&]
        {
            ASSERT_TRUE(PLAT_DrawJournal_On());
            const SceneRun first = Run(7);
            const SceneRun second = Run(7);
            const SceneRun other = Run(8);
            unsigned differing = 0;
            for (unsigned f = 0; f < kFrames; ++f)
            {
                SCOPED_TRACE("frame " + std::to_string(f + 1));
                EXPECT_EQ(second.draws[f], first.draws[f]);
                EXPECT_EQ(second.requests[f], first.requests[f]);
                EXPECT_EQ(second.carried[f], first.carried[f]);
                differing += other.draws[f] != first.draws[f];
                // The jitter moves the second string's letters by random amounts while it lasts; nothing else
                // in the text (the first geometry drawn) takes from the generator.
                EXPECT_EQ(other.carried[f].front() != first.carried[f].front(), f < kJitterFrames);
            }
            EXPECT_GT(differing, 0u);
        });
}

} // namespace textparticlescene_test
