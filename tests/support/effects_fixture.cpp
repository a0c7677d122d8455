/*
 * Sets up the global state that effects code works on, and undoes the parts that would reach the
 * next test. The constructor makes a world and a display context current; the test then installs
 * recording kinds or geometry recording and reads the calls back. The hooks are plain functions
 * without a context argument, so they find the fixture through s_active, which allows one fixture
 * at a time.
 */
#include "tests/support/effects_fixture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/engclock.h"
#include "engine/base/vec3.h"
#include "engine/display/displaycontext.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/sort.h"
#include "engine/display/visual.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/world.h"
#include "platform/crtrand.h"

#include <cstring>

EffectsFixture* EffectsFixture::s_active = nullptr;

EffectsFixture::EffectsFixture(float left, float top, float width, float height)
    : world(WOR_World_New()), m_savedFrameTime(TIM_Clock.frameTime)
{
    DISP_InitTypeTable();
    DISP_RegisterTypes();
    DISP_Sort_Init();
    GFX_InstallDisplayHooks();
    WOR_World_Init(world, 16, true);
    WOR_CurrentWorld = world;
    DISP_CurrentContext = display.get();
    DISP_Camera& camera = display->camera;
    // Orthographic, unit focal length, no offset: a view pixel (x, y) at depth z is the world point (x, y,
    // z).
    camera.flags = 0;
    camera.focalX = camera.focalY = 1.0f;
    camera.centreX = camera.centreY = 0.0f;
    // The origin is a whole number, so a fraction is cut off: a left of 10.5 becomes 10.
    camera.originX = static_cast<std::int32_t>(left);
    camera.originY = static_cast<std::int32_t>(top);
    camera.viewWidth = width;
    camera.viewHeight = height;
    camera.placement = MATH_IdentityMatrix;
    // A fixed seed gives each fixture the same random sequence, whatever ran before.
    crt_srand(1);
    s_active = this;
}

EffectsFixture::~EffectsFixture()
{
    // The world goes first, while the recording rows and s_active are still in place for any
    // release its end may cause.
    WOR_World_Destroy(world);
    WOR_CurrentWorld = nullptr;
    GFX_FreeSharedGeometry();
    // Newest first matters when a kind was installed twice: its second entry holds the first
    // recording row, and its first entry the original, which has to be put back last.
    for (auto it = m_savedRows.rbegin(); it != m_savedRows.rend(); ++it)
    {
        GFX_SetKindRow(it->first, it->second);
    }
    TIM_Clock.frameTime = m_savedFrameTime;
    if (m_savedGeometryRender)
    {
        DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render = m_savedGeometryRender;
    }
    s_active = nullptr;
}

GFX_EffectList* EffectsFixture::automatic() const
{
    return &world->effectLists[GFX_LIST_AUTOMATIC];
}

GFX_EffectList* EffectsFixture::fixed() const
{
    return &world->effectLists[GFX_LIST_FIXED];
}

GFX_EffectList* EffectsFixture::high() const
{
    return &world->effectLists[GFX_LIST_HIGH];
}

bool EffectsFixture::ListsConsistent() const
{
    return GFX_CheckEffectList(automatic(), GFX_LIST_AUTOMATIC) && GFX_CheckEffectList(fixed(), GFX_LIST_FIXED) &&
           GFX_CheckEffectList(high(), GFX_LIST_HIGH);
}

std::vector<int> EffectsFixture::Ids(const GFX_EffectList* list)
{
    std::vector<int> ids;
    for (const GFX_Effect* node = list->head; node; node = node->next)
    {
        ids.push_back(node->id);
    }
    return ids;
}

void EffectsFixture::SetFrameTime(float seconds)
{
    TIM_Clock.frameTime = seconds;
}

// Create is not told its kind, so its records carry the kind installed last; install a kind right
// before creating effects of it.
void EffectsFixture::InstallRecordingKind(int kind, std::uint16_t creationFlags, bool resultUsed)
{
    GFX_KindRow row{};
    row.create = Create;
    row.render = Render;
    row.release = Release;
    row.creationFlags = creationFlags;
    row.creators = GFX_Creators::All;
    row.resultUsed = resultUsed;
    // Has to match the 16 bytes that Create allocates and clears.
    row.dataSize = 16;
    m_savedRows.emplace_back(kind, GFX_SetKindRow(kind, row));
    m_creatingKind = kind;
}

std::int64_t EffectsFixture::LiveBlocks()
{
    return MEM_GetDefaultAllocator()->LiveCount().blocks;
}

void* EffectsFixture::Create(OBJ_GameObject*)
{
    // Written down before the failure check, so a refused creation also appears, with null data.
    // On success the block's address is filled in afterwards.
    s_active->m_calls.push_back({"create", s_active->m_creatingKind, 0, 0, nullptr});
    if (s_active->createFails)
    {
        return nullptr;
    }
    void* data = MEM_GetDefaultAllocator()->MallocOrThrow(16);
    std::memset(data, 0, 16);
    s_active->m_calls.back().data = data;
    return data;
}

int EffectsFixture::Render(GFX_Effect* effect, void* data)
{
    s_active->m_calls.push_back(
        {"render", effect->kind, effect->id, DISP_CurrentContext ? DISP_CurrentContext->renderStateFlags : 0, data});
    // Runs after the record is made, so calls the callback sets off follow this one in the list.
    if (s_active->onRender)
    {
        s_active->onRender(effect);
    }
    return s_active->renderResult;
}

// Only notes the call; the data block is left as it is.
void EffectsFixture::Release(GFX_Effect* effect, void* data)
{
    s_active->m_calls.push_back({"free", effect->kind, effect->id, 0, data});
}

void EffectsFixture::RecordGeometryDraws()
{
    // A second call must not save the recording function as the original, or the destructor would
    // put that back.
    if (!m_savedGeometryRender)
    {
        m_savedGeometryRender = DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render;
    }
    DISP_GraphicObjectTypes[DISP_TYPE_GEOMETRY].Render = [](OBJ_GameObject* object)
    {
        GeometryDraw draw{object, {}, object->fadeLevel, object->secondFlags, {}, {}, 0, 0, {}};
        // Row 3 of the first matrix is the translation. An object without matrices keeps the place
        // (0, 0, 0).
        if (object->matrices)
        {
            const float* t = object->matrices[0].m[3];
            draw.place = {t[0], t[1], t[2]};
        }
        const DISP_Geometry* g = GFX_SharedGeometry();
        // Other geometry objects are recorded too, but with empty arrays and zero counts, because
        // the shared geometry is not theirs.
        if (object == GFX_SharedObject() && g)
        {
            draw.positions.assign(g->positions, g->positions + g->vertexCount);
            if (g->colours)
            {
                draw.colours.assign(g->colours + 1, g->colours + 1 + g->vertexCount);
            }
            draw.material = g->elements[0].materialNumber;
            draw.triangles = g->elements[0].faceCount;
            for (std::uint32_t f = 0; f < draw.triangles; ++f)
            {
                const std::uint16_t* v = g->elements[0].faces[f].vertices;
                // Three indices for each face, so 2 triangles give 6.
                draw.indices.insert(draw.indices.end(), v, v + 3);
            }
        }
        s_active->m_geometryDraws.push_back(std::move(draw));
    };
}

// Links the members to one another by address, object to base to visual, so the owner has to stay
// where it is for as long as an effect uses its object.
EffectOwner::EffectOwner(MATH_Vector place)
{
    MATH_MatrixSetIdentity(&matrix);
    MATH_SetTranslation(&matrix, &place);
    visual.graphicObject = DISP_NewGraphicObject(DISP_TYPE_GEOMETRY);
    visual.flags = 0x0D2251FF;
    base.visual = &visual;
    object.identityFlags = OBJ_ID_BASE_DATA | OBJ_ID_VISUAL;
    object.matrices = &matrix;
    object.base = &base;
    object.extended = &extended;
    object.fadeLevel = 255;
}

EffectOwner::~EffectOwner()
{
    DISP_FreeGraphicObject(visual.graphicObject);
}
