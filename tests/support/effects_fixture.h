// The effects fixture: a current world with its three effect lists, a display context over the recording
// driver with a camera whose view pixels are world points, the engine clock's frame time, a seeded C
// generator, recording kinds for spare rows of the kind table and the engine allocator's live blocks.
// Tests that use it link the display fixture (tests/engine/display/display_fixture.cpp).
#pragma once

#include "engine/display/visual.h"
#include "engine/gfx/effect.h"
#include "engine/world/gameobject.h"
#include "tests/engine/display/display_fixture.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct WOR_World;

// An effect's owner object built field by field: shown, at a place, with a visual holding a fresh
// geometry graphic object (freed with the owner).
struct EffectOwner
{
    explicit EffectOwner(MATH_Vector place = {0, 0, 0});
    ~EffectOwner();
    EffectOwner(const EffectOwner&) = delete;
    EffectOwner& operator=(const EffectOwner&) = delete;

    MATH_Matrix matrix{};
    OBJ_Visual visual{};
    OBJ_BaseData base{};
    OBJ_ExtendedData extended{};
    OBJ_GameObject object{};
};

// One call to a recording kind.
struct KindCall
{
    std::string step; // "create", "render" or "free"
    int kind;
    std::uint16_t id;
    std::uint32_t renderFlags;
    void* data;
};

// One draw of a geometry graphic object: the object drawn, where and how it stood, and what the shared
// effect geometry held then.
struct GeometryDraw
{
    OBJ_GameObject* object;
    MATH_Vector place;
    std::uint8_t display;
    std::uint32_t secondFlags;
    std::vector<MATH_Vector> positions;
    std::vector<std::uint32_t> colours;
    std::uint32_t material;
    std::uint32_t triangles;
    std::vector<std::uint16_t> indices; // three vertices a triangle
};

class EffectsFixture
{
public:
    explicit EffectsFixture(float left = 0, float top = 0, float width = 640, float height = 480);
    ~EffectsFixture();
    EffectsFixture(const EffectsFixture&) = delete;
    EffectsFixture& operator=(const EffectsFixture&) = delete;

    GFX_EffectList* automatic() const;
    GFX_EffectList* fixed() const;
    GFX_EffectList* high() const;
    // True when every list agrees with its in-use bitmap.
    bool ListsConsistent() const;
    // The ids of a list, head first.
    static std::vector<int> Ids(const GFX_EffectList* list);

    void SetFrameTime(float seconds);
    // The kind's row becomes a recording kind until the fixture ends: create gives a zeroed block of 16
    // bytes (null while createFails), render answers renderResult and may run onRender.
    void InstallRecordingKind(int kind, std::uint16_t creationFlags = GFX_EF_ACTIVE, bool resultUsed = true);
    std::vector<KindCall>& calls() { return m_calls; }
    int renderResult = 1;
    bool createFails = false;
    std::function<void(GFX_Effect*)> onRender;

    // From now until the fixture ends each draw of a geometry graphic object is written down instead of
    // drawn.
    void RecordGeometryDraws();
    std::vector<GeometryDraw>& geometryDraws() { return m_geometryDraws; }

    // Blocks of the engine allocator alive now.
    static std::int64_t LiveBlocks();

    WOR_World* world;
    DisplayContextScope display;

private:
    static EffectsFixture* s_active;
    static void* Create(OBJ_GameObject* owner);
    static int Render(GFX_Effect* effect, void* data);
    static void Release(GFX_Effect* effect, void* data);

    std::vector<std::pair<int, GFX_KindRow>> m_savedRows;
    std::vector<KindCall> m_calls;
    std::vector<GeometryDraw> m_geometryDraws;
    void (*m_savedGeometryRender)(OBJ_GameObject*) = nullptr;
    int m_creatingKind = 0;
    float m_savedFrameTime;
};
