/*
 * Checks the minimap panel effect at two depths. One fixture works on the panel's record alone:
 * which objects it tracks, and how parameter writes move it between closed, opening, open and
 * closing. The other renders the panel with hand-made levels, textures and a palette, then reads
 * back the recorded draws, the level offsets and the palette colours. Tracked objects and numbered
 * parameters go in through the effect functions, while other state is written straight into the
 * panel record. The texture tables and the main actor are global, so the drawing fixture sets up
 * the first, clears both at its end and takes its effect away before the tables.
 */
#include "engine/ai/aiglobals.h"
#include "engine/base/vec3.h"
#include "engine/display/mattransform.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/minimap.h"
#include "engine/world/gameobject.h"
#include "tests/support/effect_draws.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/hand_materials.h"
#include "tests/support/recording_driver.h"
#include "tests/support/texture_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace minimap_test
{
// Both fixtures create the panel under this fixed id, so a test can look it up again; 13 and 14
// serve as ids of something else and of nothing.
constexpr std::int32_t kId = 12;

// Holds a panel (effect kind 16) and twenty objects, four more than it can track, so the tests can
// run past the limit.
class MinimapObjects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(GFX_CreateEffectWithId(fx.fixed(), 16, kId, nullptr), kId);
        for (OBJ_GameObject*& object : objects)
        {
            object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
        }
    }
    void TearDown() override
    {
        // The panel goes first, while the objects it points to still exist.
        GFX_DestroyAllEffects(fx.fixed(), 0);
        for (OBJ_GameObject* object : objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
    }

    // Passes an object by its number, with a negative number standing for null. Mode 0 sets the
    // main entry, 1 appends, -1 removes; value becomes the entry's icon. The result is the panel,
    // or null when the call is refused.
    GFX_MinimapPanel* Set(int object, std::int32_t mode, std::int32_t value = 0)
    {
        return GFX_SetMinimapObject(fx.fixed(), kId, object < 0 ? nullptr : objects[object], mode, value);
    }
    // The tracked objects by number, -1 for null.
    std::vector<int> Tracked() const
    {
        const auto* panel = static_cast<const GFX_MinimapPanel*>(GFX_FindEffect(fx.fixed(), kId)->data);
        std::vector<int> out;
        for (std::int32_t i = 0; i < panel->trackedCount; ++i)
        {
            int n = -1;
            for (int k = 0; k < 20; ++k)
            {
                // A pointer that matches none of the twenty, null included, leaves n at -1.
                n = panel->tracked[i] == objects[k] ? k : n;
            }
            out.push_back(n);
        }
        return out;
    }

    EffectsFixture fx;
    OBJ_GameObject* objects[20] = {};
};

TEST_F(MinimapObjects, ModesSetAppendAndRemove)
{
    ASSERT_NE(Set(0, 0, 3), nullptr);
    EXPECT_EQ(Tracked(), (std::vector<int>{0}));
    Set(1, 0, 4);
    EXPECT_EQ(Tracked(), (std::vector<int>{1})) << "mode 0 replaces the main object";
    // Eighteen appends follow the one main entry. The first fifteen, objects 2 to 16, fill the
    // sixteen places, so index 15 holds object 16 and objects 17 to 19 are dropped.
    for (int k = 2; k < 20; ++k)
    {
        Set(k, 1, k);
    }
    EXPECT_EQ(Tracked().size(), 16u) << "registrations past 16 are ignored";
    EXPECT_EQ(Tracked()[15], 16);
    // Object 19 was one of those dropped, so there is nothing to remove.
    Set(19, -1);
    EXPECT_EQ(Tracked().size(), 16u) << "removing an absent object does nothing";
    // Object 3 stands at index 2; object 16, the last entry, moves there and the count falls to
    // 15.
    Set(3, -1);
    std::vector<int> expected = {1, 2, 16, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(Tracked(), expected) << "the last entry takes the removed one's place";
    const auto* panel = static_cast<const GFX_MinimapPanel*>(GFX_FindEffect(fx.fixed(), kId)->data);
    // The icon must move along with its object: 16 was appended with icon 16. Index 0 still has
    // the 4 given with object 1.
    EXPECT_EQ(panel->trackedIcons[2], 16);
    EXPECT_EQ(panel->trackedIcons[0], 4);
}

TEST_F(MinimapObjects, OnlyAMinimapTakesObjects)
{
    // Id 13 is an effect of another kind and id 14 does not exist; both are refused, as is a null
    // list.
    ASSERT_EQ(GFX_CreateEffectWithId(fx.fixed(), 25, 13, nullptr), 13);
    EXPECT_EQ(GFX_SetMinimapObject(fx.fixed(), 13, objects[0], 1, 0), nullptr);
    EXPECT_EQ(GFX_SetMinimapObject(fx.fixed(), 14, objects[0], 1, 0), nullptr);
    EXPECT_EQ(GFX_SetMinimapObject(nullptr, kId, objects[0], 1, 0), nullptr);
    EXPECT_NE(Set(0, 5), nullptr) << "an unknown mode answers the panel and changes nothing";
    EXPECT_TRUE(Tracked().empty());
}

TEST_F(MinimapObjects, RemovedObjectsAreForgotten)
{
    Set(0, 0);
    Set(1, 1);
    Set(2, 1);
    // Mode 1 does not look for duplicates, so object 1 now stands at indices 1 and 3 and both
    // entries have to go.
    Set(1, 1);
    Set(3, 1);
    // From {0, 1, 2, 1, 3}, object 3 fills index 1, giving {0, 3, 2, 1}, and the trailing 1 is
    // then cut. A removal loop that stepped past the refilled index could miss a duplicate moved
    // into it.
    GFX_ForgetObject(objects[1]);
    EXPECT_EQ(Tracked(), (std::vector<int>{0, 3, 2}));
    // Index 0 is reserved for the main object, so it is nulled in place and the others keep their
    // indices.
    GFX_ForgetObject(objects[0]);
    EXPECT_EQ(Tracked(), (std::vector<int>{-1, 3, 2})) << "the main entry stays, null";
}

TEST_F(MinimapObjects, DefaultsOpeningClosingAndModes)
{
    auto* panel = static_cast<GFX_MinimapPanel*>(GFX_FindEffect(fx.fixed(), kId)->data);
    EXPECT_EQ(GFX_GetEffectFloatParam(fx.fixed(), kId, 16002), 0.2f);
    EXPECT_EQ(GFX_GetEffectIntParam(fx.fixed(), kId, 16103), -1);
    EXPECT_EQ(panel->flashingBlock, 255) << "no block flashes";
    EXPECT_EQ(panel->appliedMask, -1);
    EXPECT_EQ(panel->flashTimer, 2.0f);
    // As the rows below show, 0x04 is closed, 0x08 opening, 0x10 closing, 0x20 the variant and
    // 0x40 fixed mode. The panel therefore starts closed with the variant on; open has none of the
    // first three bits.
    EXPECT_EQ(panel->panelFlags, 0x24u);
    // One parameter write, with the flags and the remaining time before and after it.
    struct Row
    {
        std::int32_t number, value;
        std::uint32_t flagsBefore;
        float leftBefore;
        std::uint32_t flagsAfter;
        float leftAfter;
    };
    // Turning round part way replaces the time left by 0.2 minus it: with 0.05 s of opening left,
    // 0.15 s has been used, and closing takes that long. The scale of the panel then carries on
    // without a jump.
    const Row rows[] = {
        {16100, 1, 0x24, 0, 0x28, 0.2f},      // closed: opens over the whole time
        {16100, 0, 0x28, 0.05f, 0x30, 0.15f}, // opening: closes over the time it had opened
        {16100, 1, 0x30, 0.05f, 0x28, 0.15f}, // closing: opens over the time it had closed
        {16100, 0, 0x20, 0.0f, 0x30, 0.2f},   // open: closes over the whole time
        {16100, 0, 0x24, 0.0f, 0x24, 0.0f},   // closed stays closed
        {16100, 0, 0x30, 0.1f, 0x30, 0.1f},   // closing goes on
        {16100, 1, 0x20, 0.0f, 0x20, 0.0f},   // open stays open
        {16100, 2, 0x24, 0.0f, 0x24, 0.0f},   // other values do nothing
        {16102, 0, 0x24, 0.0f, 0x68, 0.2f},   // fixed mode, then opening
        {16102, 1, 0x60, 0.0f, 0x24, 0.0f},   // leaving fixed mode closes
        {16102, 1, 0x20, 0.0f, 0x20, 0.0f},   // not in fixed mode: nothing
        {16101, 1, 0x24, 0.0f, 0x04, 0.0f},   // the variant bit
        {16101, 0, 0x04, 0.0f, 0x24, 0.0f},
    };
    for (const Row& row : rows)
    {
        // The state is written straight in, so no row depends on the one before it.
        panel->panelFlags = row.flagsBefore;
        panel->openTimeLeft = row.leftBefore;
        // Any value but -1 would do here: -1 means that no mask has been applied, and makes the
        // next render apply it again.
        panel->appliedMask = 5;
        GFX_SetEffectIntParam(fx.fixed(), kId, row.number, row.value);
        EXPECT_EQ(panel->panelFlags, row.flagsAfter) << row.number << " " << row.value << " " << row.flagsBefore;
        EXPECT_FLOAT_EQ(panel->openTimeLeft, row.leftAfter) << row.number << " " << row.value;
        EXPECT_EQ(panel->appliedMask, row.number == 16101 ? -1 : 5) << "only a variant switch reapplies";
    }
}

// A panel drawn with a material of six levels: the first as the material has it, the map (a palette
// texture whose colour i is 0xFF000000 + i) and four icon levels of textures 1 to 4.
class MinimapDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<std::uint32_t> colours(256);
        for (std::uint32_t i = 0; i < 256; ++i)
        {
            // The low byte of a colour is its own index, so a colour copied elsewhere still tells
            // where it came from.
            colours[i] = 0xFF000000u | i;
        }
        TEX_Texture map{};
        map.kindFlags = TEX_KIND_PALETTISED;
        TEX_Palette palette{};
        palette.flags = TEX_PALETTE_LOADED;
        palette.colours = colours.data();
        TextureTable_Set({map, TEX_Texture{}, TEX_Texture{}, TEX_Texture{}, TEX_Texture{}}, {palette});
        for (int i = 0; i < 6; ++i)
        {
            levels[i] = MAT_Level{};
            // Level 0 gets -1, no texture; level 1 gets texture 0, the map; levels 2 to 5 get the
            // icon textures 1 to 4.
            levels[i].texture = static_cast<std::int16_t>(i - 1);
            levels[i].uWord = levels[i].vWord = MAT_NEUTRAL_WORD;
        }
        levels[0].texture = -1;
        material = TEST_NewMaterial(levels, 6);
        // The fixture keeps a reference of its own, so the material outlives the removal of the
        // effect and TearDown can still use it.
        DISP_RetainGraphicObject(&material->header);
        ASSERT_EQ(GFX_CreateEffectWithId(fx.fixed(), 16, kId, &owner.object), kId);
        GFX_SetEffectMaterial(fx.fixed(), kId, &material->header);
        effect = GFX_FindEffect(fx.fixed(), kId);
        panel = static_cast<GFX_MinimapPanel*>(effect->data);
        for (EffectOwner& o : tracked)
        {
            o.object.world = fx.world;
        }
        GFX_SetMinimapObject(fx.fixed(), kId, &tracked[0].object, 0, 1);
        // Corners are fractions of the 640 x 480 view: these two give (160, 120) and (480, 360),
        // with the depth 0.5 passed through.
        panel->fixedFirst = {0.25f, 0.25f, 0.5f};
        panel->fixedSecond = {0.75f, 0.75f, 0.5f};
        panel->mapOrigin = {0, 0, 0};
        // With the origin at 0 and an extent of 100, a world coordinate of 50 is place 0.5 on the
        // map.
        panel->mapExtent = {100, 100, 0};
        panel->zoom = 1.0f;
        // The effects pass draws without deferral.
        fx.display->renderStateFlags |= 0x8;
        // Drops what the setup sent to the driver, so that a later count of palette uploads starts
        // from nothing.
        RecordingDriver_Take();
    }
    void TearDown() override
    {
        // The tracked objects are members of the fixture, so the global must let go of them before
        // they are destroyed.
        AI_Glob_SetObject(nullptr, 0);
        // Two of the tests have already removed the panel themselves. The removal writes colours
        // back into the palette, so it must come before the tables are freed.
        GFX_RemoveEffectById(fx.fixed(), kId);
        // The levels are an array inside the fixture, not memory that the material owns, so they
        // are detached before the last release.
        material->levels = nullptr;
        DISP_ReleaseGraphicObject(&material->header);
        TEX_FreeTables();
    }

    // Renders the panel directly, without a pass over the effect list, and returns the draws
    // recorded for it. The frame time has to be set first, because the render runs its timers by
    // it.
    std::vector<EffectDraw> Render(float frameTime)
    {
        fx.SetFrameTime(frameTime);
        GFX_RenderMinimapPanel(effect, effect->data);
        return draws.Take();
    }
    static std::uint32_t Colour(int i) { return TEX_GetPalette(0)->colours[i]; }
    // Counts the palette requests since the last call; taking the lines empties the record. A
    // search from position 0 matches the text at the start of a line alone.
    int PaletteUploads()
    {
        int n = 0;
        for (const std::string& line : RecordingDriver_Take())
        {
            n += line.rfind("l_Request(22,", 0) == 0;
        }
        return n;
    }
    static float U(const MAT_Level& level) { return MAT_GetOffset(level.uWord); }
    static float V(const MAT_Level& level) { return MAT_GetOffset(level.vWord); }
    static bool Hidden(const MAT_Level& level) { return level.flags & MAT_LEVEL_DISABLED; }

    EffectsFixture fx;
    EffectDrawRecorder draws;
    EffectOwner owner;
    EffectOwner tracked[4];
    MAT_Level levels[6];
    MAT_Material* material = nullptr;
    GFX_Effect* effect = nullptr;
    GFX_MinimapPanel* panel = nullptr;
};

// Rounds to hundredths, so that small float errors do not upset the exact comparison below.
MATH_Vector Near(const MATH_Vector& v)
{
    return {std::round(v.x * 100) / 100, std::round(v.y * 100) / 100, std::round(v.z * 100) / 100};
}

// Comparison is exact, so computed positions go through Near first. It sits in this namespace,
// where gtest's own templates would not find it; hence the tests compare inside EXPECT_TRUE.
bool operator==(const MATH_Vector& a, const MATH_Vector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST_F(MinimapDraw, OpensAndClosesAboutItsCentre)
{
    EXPECT_TRUE(Render(0.016f).empty()) << "closed";
    EXPECT_NE(panel->panelFlags & GFX_MINIMAP_CAPTURED, 0u) << "the first render captures even when closed";
    // Turns on fixed mode and, as the panel is closed, starts the 0.2 s opening.
    GFX_SetEffectIntParam(fx.fixed(), kId, 16102, 0);
    // Half the opening time: half scale about the centre (320, 240) of the 640 x 480 view.
    std::vector<EffectDraw> d = Render(0.1f);
    ASSERT_EQ(d.size(), 1u);
    ASSERT_EQ(d[0].positions.size(), 4u);
    // The full corners lie 160 and 120 from the centre; at half scale that is 80 and 60, so the
    // first corner is (320 - 80, 240 - 60) = (240, 180).
    const MATH_Vector half[4] = {{240, 180, 0.5f}, {400, 180, 0.5f}, {400, 300, 0.5f}, {240, 300, 0.5f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(Near(d[0].positions[i]) == half[i]) << i;
    }
    // Corner 0, at the smaller x, carries u = 1 and corner 1 carries u = 0, so u runs against x.
    EXPECT_EQ(d[0].coordinates, (std::vector<float>{1, 0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(d[0].faceVertices, (std::vector<std::uint16_t>{0, 1, 2, 2, 3, 0}));
    // Closing from half open takes what the opening had taken: 0.1 s.
    GFX_SetEffectIntParam(fx.fixed(), kId, 16100, 0);
    // Of the 0.1 s to close, 0.05 s is left: 0.05 / 0.2 is a quarter, and (320 - 40, 240 - 30) is
    // (280, 210).
    d = Render(0.05f);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(Near(d[0].positions[0]) == (MATH_Vector{280, 210, 0.5f})) << "quarter scale";
    EXPECT_EQ(Render(0.06f).size(), 1u) << "the frame it closes still draws, at no size";
    EXPECT_NE(panel->panelFlags & GFX_MINIMAP_CLOSED, 0u);
    EXPECT_TRUE(Render(0.016f).empty());
}

TEST_F(MinimapDraw, FixedCornersTurnWithTheRotationByte)
{
    // With none of the closed, opening and closing bits set, the panel is fully open and its
    // corners stand at full size.
    panel->panelFlags = GFX_MINIMAP_FIXED | GFX_MINIMAP_VARIANT | GFX_MINIMAP_CAPTURED;
    panel->cornerRotation = 1;
    const std::vector<EffectDraw> d = Render(0.016f);
    ASSERT_EQ(d.size(), 1u);
    // A rotation of 1 moves the vertices on by one corner: vertex 1 stands where vertex 0 would
    // without it, and vertex 0 takes the place of vertex 3. The texture coordinates stay with
    // their vertices, so the map turns by a quarter.
    EXPECT_TRUE(Near(d[0].positions[1]) == (MATH_Vector{160, 120, 0.5f}));
    EXPECT_TRUE(Near(d[0].positions[2]) == (MATH_Vector{480, 120, 0.5f}));
    EXPECT_TRUE(Near(d[0].positions[0]) == (MATH_Vector{160, 360, 0.5f}));
}

TEST_F(MinimapDraw, NothingWithoutWhatItNeeds)
{
    panel->panelFlags &= ~GFX_MINIMAP_CLOSED;
    GFX_SetMinimapObject(fx.fixed(), kId, &tracked[0].object, -1, 0);
    EXPECT_TRUE(Render(0.016f).empty()) << "nothing tracked";
    // Mode 0 with null still makes an entry, so this differs from the empty list above: the count
    // is 1 but the pointer is null.
    GFX_SetMinimapObject(fx.fixed(), kId, nullptr, 0, 0);
    EXPECT_TRUE(Render(0.016f).empty()) << "a null main object";
    GFX_SetMinimapObject(fx.fixed(), kId, &tracked[0].object, 0, 0);
    // Turning mode with the main actor looking straight down: no heading.
    MATH_MatrixSetIdentity(&tracked[0].matrix);
    // The second row becomes (0, 0, 1). The heading is taken from its x and y, and a zero vector
    // has no direction to turn the panel by.
    tracked[0].matrix.m[1][0] = tracked[0].matrix.m[1][1] = 0;
    tracked[0].matrix.m[1][2] = 1;
    AI_Glob_SetObject(&tracked[0].object, 0);
    EXPECT_TRUE(Render(0.016f).empty()) << "heading (0, 0)";
    // Called directly because Render drops the result, which is 1 even when nothing is drawn.
    EXPECT_EQ(GFX_RenderMinimapPanel(effect, effect->data), 1);
    AI_Glob_SetObject(nullptr, 0);
    effect->material = nullptr;
    EXPECT_TRUE(Render(0.016f).empty()) << "no material";
    effect->material = &material->header;
}

TEST_F(MinimapDraw, TurningPanelFollowsTheMainActor)
{
    // Without the fixed bit the panel uses its turning corners, which are set here to the same
    // fractions as the fixed ones.
    panel->panelFlags = GFX_MINIMAP_VARIANT;
    panel->turningFirst = {0.25f, 0.25f, 0.5f};
    panel->turningSecond = {0.75f, 0.75f, 0.5f};
    // Heading from minus the second row: (0, 1) leaves the corners in place, (1, 0) turns them.
    AI_Glob_SetObject(&tracked[0].object, 0);
    MATH_MatrixSetIdentity(&tracked[0].matrix);
    tracked[0].matrix.m[1][1] = -1;
    std::vector<EffectDraw> d = Render(0.016f);
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(Near(d[0].positions[0]) == (MATH_Vector{160, 120, 0.5f}));
    tracked[0].matrix.m[1][0] = -1;
    tracked[0].matrix.m[1][1] = 0;
    d = Render(0.016f);
    ASSERT_EQ(d.size(), 1u);
    // d = (-160, -120) about (320, 240) becomes (d.y, -d.x).
    EXPECT_TRUE(Near(d[0].positions[0]) == (MATH_Vector{200, 400, 0.5f}));
}

TEST_F(MinimapDraw, IconsScrollBlinkAndHide)
{
    panel->panelFlags = GFX_MINIMAP_VARIANT;
    panel->turningFirst = {0.25f, 0.25f, 0.5f};
    panel->turningSecond = {0.75f, 0.75f, 0.5f};
    panel->iconOffset = {0.125f, 0.25f, 0};
    panel->blinkPeriod = 0.5f;
    panel->blinkTimer = 0.25f;
    // With the map's extent of 100 these are the places (0.5, 0.25), (0.75, 0.25) and (0, 0).
    MATH_Vector places[3] = {{50, 25, 0}, {75, 25, 0}, {0, 0, 0}};
    for (int i = 0; i < 3; ++i)
    {
        MATH_SetTranslation(&tracked[i].matrix, &places[i]);
    }
    AI_Glob_SetObject(&tracked[0].object, 0);
    GFX_SetMinimapObject(fx.fixed(), kId, &tracked[1].object, 1, 2);
    // In 0x13 the bit 0x10 makes the icon blink and the low part, 3, picks the icon.
    GFX_SetMinimapObject(fx.fixed(), kId, &tracked[2].object, 1, 0x13);
    ASSERT_EQ(Render(0.016f).size(), 1u);
    // Main at place (0.5, 0.25): the map scrolls to (0, 0.25); its icon sits centred.
    EXPECT_FLOAT_EQ(U(levels[1]), 0.0f);
    EXPECT_FLOAT_EQ(V(levels[1]), 0.25f);
    // The main icon is placed by the offset less a half, whatever the object's place: 0.125 - 0.5
    // = -0.375 and 0.25 - 0.5 = -0.25.
    EXPECT_FLOAT_EQ(U(levels[2]), -0.375f);
    EXPECT_FLOAT_EQ(V(levels[2]), -0.25f);
    EXPECT_EQ(levels[2].texture, 2) << "icon 1 of the main object: the second icon level's texture";
    // Object 1 at (0.75, 0.25): offset (0 - 0.25 + 0.125, 0.25 - 0.75 + 0.25), icon 2.
    EXPECT_FALSE(Hidden(levels[3]));
    // The axes are crossed: u subtracts the object's y place, 0.25, and v its x place, 0.75, each
    // from the map's scroll.
    EXPECT_FLOAT_EQ(U(levels[3]), -0.125f);
    EXPECT_FLOAT_EQ(V(levels[3]), -0.25f);
    EXPECT_EQ(levels[3].texture, 3);
    EXPECT_TRUE(Hidden(levels[4])) << "a blinking icon out of phase";
    EXPECT_TRUE(Hidden(levels[5])) << "levels past the tracked objects";
    // The timer stood half way through the 0.5 s period; back at its start the icon shows.
    panel->blinkTimer = 0.0f;
    Render(0.016f);
    EXPECT_FALSE(Hidden(levels[4])) << "in phase";
    EXPECT_EQ(levels[4].texture, 4);
    EXPECT_EQ(MAT_GetScale(levels[4].uWord), 1.0f) << "a neutral word keeps scale 1 under an offset";
    // Free gives the icon levels their own textures back.
    GFX_RemoveEffectById(fx.fixed(), kId);
    for (int i = 2; i < 6; ++i)
    {
        EXPECT_EQ(levels[i].texture, i - 1);
    }
}

TEST_F(MinimapDraw, MaskBlocksAndTheFlashingBlock)
{
    panel->panelFlags = GFX_MINIMAP_FIXED | GFX_MINIMAP_VARIANT;
    // The palette is handled as 32 blocks of 8 colours, and bit n stands for block n + 1, so 0x5
    // means blocks 1 and 3. T0, T1 and T2 are the original colours 0 to 7, 8 to 15 and 16 to 23.
    panel->blockMask = 0x5; // blocks 1 and 3 take the third set
    Render(0.016f);
    EXPECT_EQ(Colour(8), 0xFF000010u) << "block 1 = T2";
    EXPECT_EQ(Colour(16), 0xFF000000u) << "block 2 = T0 with the variant";
    EXPECT_EQ(Colour(24 + 7), 0xFF000017u) << "block 3 = T2";
    EXPECT_EQ(Colour(255), 0xFF000007u) << "block 31 = T0";
    EXPECT_EQ(PaletteUploads(), 1);
    EXPECT_EQ(levels[1].flags & 0xE000, 0x8000u);
    EXPECT_EQ(levels[1].flags & 0x40000, 0x40000u) << "fixed mode";
    Render(0.016f);
    EXPECT_EQ(PaletteUploads(), 0) << "an applied mask is not applied again";
    // Turns the variant off and resets the applied mask to -1, which brings one more upload.
    GFX_SetEffectIntParam(fx.fixed(), kId, 16101, 1);
    Render(0.016f);
    // Colour 8 itself already holds 0x10 from the first pass, so the 0x08 found here shows that
    // blocks are filled from the captured colours and not from the live palette.
    EXPECT_EQ(Colour(16), 0xFF000008u) << "without the variant: T1";
    EXPECT_EQ(PaletteUploads(), 1);
    // Block 5 (in T2) flashes to T1 until the 2 s have run out; block 6 stays.
    panel->blockMask = 0x15;
    // Counted from 0 like the mask bits, so 4 means block 5, colours 40 to 47.
    panel->flashingBlock = 4;
    int lit = 0;
    int frames = 0;
    // 2 / 0.0625 is 32 frames to reach exactly 0, and the 33rd goes below it and sets the byte
    // back to 255. The step is a power of two, so the count has no rounding error; 200 merely
    // bounds the loop.
    for (; panel->flashingBlock != 255 && frames < 200; ++frames)
    {
        Render(0.0625f);
        EXPECT_EQ(Colour(48), 0xFF000008u);
        // Both ends of the block are looked at, so a block that is half switched counts as neither
        // state.
        const bool on = Colour(40) == 0xFF000008u && Colour(47) == 0xFF00000Fu;
        EXPECT_TRUE(on || (Colour(40) == 0xFF000010u && Colour(47) == 0xFF000017u)) << frames;
        lit += on;
    }
    EXPECT_EQ(frames, 33) << "the timer runs from 2 s to below 0";
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, frames);
}

TEST_F(MinimapDraw, AFlashingByteBeyondTheBlocksFlashesNothing)
{
    panel->panelFlags = GFX_MINIMAP_FIXED | GFX_MINIMAP_VARIANT;
    panel->blockMask = 0;
    // Block 201 would start at colour 1608, far past the 256 in the palette, so nothing may be
    // written for it.
    panel->flashingBlock = 200;
    Render(0.016f);
    EXPECT_EQ(Colour(255), 0xFF000007u);
    EXPECT_EQ(panel->flashingBlock, 200);
}

TEST_F(MinimapDraw, FreeRestoresTheCapturedColours)
{
    panel->panelFlags = GFX_MINIMAP_FIXED | GFX_MINIMAP_VARIANT;
    panel->blockMask = 0;
    Render(0.016f);
    // Spoils a colour after the capture, so that its return can come from the captured copy alone.
    TEX_GetPalette(0)->colours[3] = 0xDEADBEEF;
    GFX_RemoveEffectById(fx.fixed(), kId);
    EXPECT_EQ(Colour(3), 0xFF000003u);
    // Block 3 was filled from T0, so colour 25 keeps the value 1. Colours beyond the three
    // captured sets of 8 stay as the last render left them.
    EXPECT_EQ(Colour(25), 0xFF000001u) << "only the first 24 colours come back";
}

} // namespace minimap_test
