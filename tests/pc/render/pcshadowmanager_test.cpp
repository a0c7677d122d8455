/*
 * Checks the shadow manager from the decision whether an object casts, through the choice and
 * fitting of lights, to the drawing of casters into shadow maps and of receivers that sample them.
 * Tests put objects in a fixture-owned store, name a main actor, fill light list B and queue
 * casters, then run the pass and compare the manager's slots with the draw records of the device.
 * The manager, the settings, the render states and the main-actor table are globals shared between
 * tests, so the fixture resets what it relies on. Actor, lights and casters must be in place
 * before the pass runs, because the pass chooses lights from the focus and replays the casters
 * already queued.
 */
#include "pc/render/pcshadowmanager.h"

#include "engine/ai/aiglobals.h"
#include "engine/display/geometry.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/light.h"
#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/animation.h"
#include "engine/world/gameobject.h"
#include "pc/render/pcdriverslots.h"
#include "pc/render/pcrender.h"
#include "pc/render/pctexturemanager.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"
#include "tests/pc/render/renderer_fixture.h"
#include "tests/pc/render/shadow_objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

namespace pcshadowmanager_test
{
using TestObject = ShadowTestObject;

// Gives a test a running renderer plus helpers for objects, lights and queued casters. The helpers
// write into the same global manager and context the renderer uses, so a test that changes them
// inside a loop must restore or clear them for the next row.
class ShadowManagerTest : public RendererTest
{
protected:
    // The base set-up runs first because the lines after it use device_ and context_. Quality 3 is
    // set to 1 since ShouldCast answers 0 at quality 0, and recording must be on or queued casters
    // are dropped.
    void SetUp() override
    {
        RendererTest::SetUp();
        DISP_InitTypeTable();
        PC_Settings().quality[3] = 1;
        AttachForFrame();
        PC_Settings().features |= PC_FEATURE_R5G6B5_TARGETS;
        UseTechnique(PC_ShadowTechnique());
        // An identity placement puts the camera at the origin looking along +z, which the focus
        // tests take as given when they place objects ahead or behind.
        context_->camera.placement = MATH_IdentityMatrix;
        manager_.recording = 1;
        // Strength survives a pass that finds list B empty, so it is reset here to keep one test's
        // fade out of the next.
        manager_.strength = 0.0f;
        manager_.lightCount = 0;
    }

    // The manager outlives the fixture while its casters point at objects in objects_, so the
    // casters are discarded and the main actor cleared before those objects go. The base runs last
    // because the light list is still reached through context_.
    void TearDown() override
    {
        manager_.DiscardCasters();
        manager_.recording = 0;
        manager_.lightCount = 0;
        AI_GlobalObjects[0] = nullptr;
        DISP_LightList_Free(&context_->lightsB);
        RendererTest::TearDown();
    }

    void UseTechnique(int technique) { ShadowTest_UseTechnique(device_, technique); }

    OBJ_GameObject* Object(MATH_Vector position, float radius = 0.5f)
    {
        return ShadowTestObject_Add(objects_, position, radius);
    }

    // Leads from the game object back to the test object around it, whose matrix, volume, visual,
    // light and modifier a test can then edit in place. A change shows in the next manager call
    // without adding a new object.
    TestObject& Parts(OBJ_GameObject* object) { return ShadowTestObject_Parts(object); }

    // A light of the kind in list B; a spot points along minus its second row, here -y turned to `axis`.
    OBJ_GameObject* Light(MATH_Vector position, std::uint32_t kind, float nearRadius, float farRadius)
    {
        OBJ_GameObject* object = ShadowTestObject_AddLight(objects_, context_, position, kind, nearRadius, farRadius);
        Parts(object).light.parameters[0] = 0.3f;
        // This is the full outer angle of a spot, in radians: the cone test later expects a
        // projection scale of 1 / tan(0.5 / 2), about 3.92.
        Parts(object).light.parameters[1] = 0.5f;
        return object;
    }

    // The object's visual holds a shadow modifier with the flag word.
    void GiveShadowModifier(OBJ_GameObject* object, std::uint32_t flags = 0)
    {
        TestObject& t = Parts(object);
        t.modifier.flags = flags;
        // The record sits in the same test object as the visual, so both live equally long. A
        // second call for the same object overwrites the flags rather than adding a modifier.
        t.record.modifier = &t.modifier;
        t.record.owner = object;
        t.visual.shadowModifier = &t.record;
    }

    // One recorded caster: a triangle drawn for `object` under the lighting reference `owner`.
    void RecordCaster(OBJ_GameObject* object, OBJ_GameObject* owner, std::uint32_t mode = 0x8)
    {
        // QueueCaster is not handed the drawn object; it is taken from the context, so this must
        // be set before the call. The owner goes in as an argument, which lets a test make the two
        // differ.
        context_->currentObject = object;
        g_RenderState.SetMode(mode, 0x40, -1);
        // The block is zeroed, so the vertex fields behind the position hold 0. Ownership passes
        // to the manager at QueueCaster, also when it refuses the caster, so nothing here may free
        // or reuse the bytes afterwards.
        auto* bytes = new std::uint8_t[3 * PC_FORMAT9_STRIDE]();
        const float positions[3][3] = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}};
        for (int i = 0; i < 3; ++i)
        {
            std::memcpy(bytes + i * PC_FORMAT9_STRIDE, positions[i], sizeof positions[i]);
        }
        // The last argument counts triangles, not vertices: 1 goes with the three vertices filled
        // above.
        manager_.QueueCaster(owner, nullptr, bytes, 1);
    }

    PCShadowManager& manager_ = g_PCShadowManager;
    // A deque keeps references to its elements valid while it grows at an end. The manager, the
    // light list and the tests hold plain pointers into it, which a vector could break on the next
    // addition.
    std::deque<TestObject> objects_;
    // One triangle facing the camera, as an element without an index list.
    DISP_Face face_{{0, 1, 2}, {0, 0, 0}, 0};
    DISP_Element element_{1, 0, &face_, nullptr, nullptr};
    const MATH_Vector vertices_[3] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
};

// Matrices here follow the row-vector convention, so the position is in the fourth row and not in
// the fourth column.
MATH_Vector Translation(const MATH_Matrix& m)
{
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

// Each row departs from the plain caster in the inputs its name mentions, so a failing row points
// at one rule. Two rows check precedence: a reference matrix on the caster lifts the veto of a
// disabled modifier, and a material list whose first level is enabled outweighs the hidden bit.
TEST_F(ShadowManagerTest, ShouldCastFollowsItsSixRules)
{
    struct Row
    {
        const char* name;
        int technique;
        bool replaying;
        bool object;
        int quality;
        bool shadowsEnabled;
        bool animatedReference;
        std::uint32_t modifierFlags; // 0xFFFFFFFF: no modifier
        bool referenceMatrix;
        int materialLevelFlags; // -1: no material list
        std::uint32_t secondFlags;
        std::uint8_t expected;
    };
    const Row rows[] = {
        {"plain caster", 1, false, true, 1, true, false, 0xFFFFFFFF, false, -1, 0, 1},
        {"replaying", 1, true, true, 1, true, false, 0xFFFFFFFF, false, -1, 0, 0},
        {"no object", 1, false, false, 1, true, false, 0xFFFFFFFF, false, -1, 0, 0},
        {"quality 0", 1, false, true, 0, true, false, 0xFFFFFFFF, false, -1, 0, 0},
        {"shadows disabled", 1, false, true, 1, false, false, 0xFFFFFFFF, false, -1, 0, 0},
        {"technique 2, still reference", 2, false, true, 1, true, false, 0xFFFFFFFF, false, -1, 0, 0},
        {"technique 2, animated reference", 2, false, true, 1, true, true, 0xFFFFFFFF, false, -1, 0, 1},
        {"modifier disabled", 1, false, true, 1, true, false, 0x02000000, false, -1, 0, 0},
        {"modifier frozen", 1, false, true, 1, true, false, 0x10000000, false, -1, 0, 0},
        {"modifier enabled", 1, false, true, 1, true, false, 0x01000000, false, -1, 0, 1},
        {"disabled modifier, object with reference matrix", 1, false, true, 1, true, false, 0x02000000, true, -1, 0, 1},
        {"material list, first level disabled", 1, false, true, 1, true, false, 0xFFFFFFFF, false, 0x800, 0, 0},
        {"material list decides over the hidden bit", 1, false, true, 1, true, false, 0xFFFFFFFF, false, 0, 0x200000,
         1},
        {"hidden from shadows", 1, false, true, 1, true, false, 0xFFFFFFFF, false, -1, 0x200000, 0},
    };
    for (const Row& row : rows)
    {
        UseTechnique(row.technique);
        PC_Settings().quality[3] = row.quality;
        if (!row.shadowsEnabled)
        {
            PC_Settings().features &= ~PC_FEATURE_SHADOWS;
        }
        // Fresh objects per row keep flags and modifiers of earlier rows out. Reference and caster
        // are separate, since the animated flag and the modifier are read from the reference, but
        // the hidden bit, the matrix flag and the material from the caster.
        OBJ_GameObject* reference = Object({0.0f, 0.0f, 0.0f});
        if (row.animatedReference)
        {
            reference->identityFlags |= OBJ_ID_ANIMATED;
        }
        if (row.modifierFlags != 0xFFFFFFFF)
        {
            GiveShadowModifier(reference, row.modifierFlags);
        }
        OBJ_GameObject* object = Object({0.0f, 0.0f, 0.0f});
        object->secondFlags = row.secondFlags;
        if (row.referenceMatrix)
        {
            object->identityFlags |= OBJ_ID_REFERENCE_MATRIX;
        }
        // These locals last for one pass of the loop while the visual keeps a pointer to the list,
        // so ShouldCast has to be called before the iteration ends.
        MAT_Level level{};
        MAT_Material sub{};
        MAT_MaterialList list{};
        DISP_GraphicObject* children[1] = {&sub.header};
        if (row.materialLevelFlags >= 0)
        {
            level.flags = static_cast<std::uint32_t>(row.materialLevelFlags);
            sub.header.type = &DISP_GraphicObjectTypes[DISP_TYPE_MATERIAL];
            sub.levels = &level;
            // The visual stores just a header, so the type must be set on both the list and its
            // child for the header to be recognised as what it stands for.
            list.header.type = &DISP_GraphicObjectTypes[DISP_TYPE_MATERIAL_LIST];
            list.count = 1;
            list.subMaterials = children;
            Parts(object).visual.material = &list.header;
        }
        manager_.casters.replaying = row.replaying ? 1 : 0;
        EXPECT_EQ(manager_.ShouldCast(row.object ? object : nullptr, reference), row.expected) << row.name;
        // Later rows clear the shadow feature bit but do not set it, and the replay flag blocks
        // casting, so both are put back here. Without this the row after "shadows disabled" would
        // give 0 for the wrong reason.
        manager_.casters.replaying = 0;
        PC_Settings().quality[3] = 1;
        PC_Settings().features |= PC_FEATURE_SHADOWS;
    }
}

// The record goes into the visual, or into the animation record of an animated object; only that record's own
// clear takes it out, and its flag word then vetoes casting for the object as a lighting reference.
TEST_F(ShadowManagerTest, TheShadowModifierLivesInTheVisualOrTheAnimationRecord)
{
    // The identity flags say which store the object claims to have, and base says whether the part
    // holding that store is there. A modifier is held when both agree, so the last row fails
    // despite its visual flag.
    struct Row
    {
        const char* name;
        std::uint32_t identity;
        bool base;
        bool holds;
    };
    const Row rows[] = {
        {"visual", OBJ_ID_EXTENDED_DATA | OBJ_ID_VISUAL, true, true},
        {"animation record", OBJ_ID_EXTENDED_DATA | OBJ_ID_ANIMATED, true, true},
        {"neither", OBJ_ID_EXTENDED_DATA, true, false},
        {"no base part", OBJ_ID_EXTENDED_DATA | OBJ_ID_VISUAL, false, false},
    };
    // Technique 2 refuses a reference that is not animated, which would hide the modifier's effect
    // in the rows without the animated flag.
    UseTechnique(1);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        OBJ_GameObject* reference = Object({0.0f, 0.0f, 0.0f});
        OBJ_GameObject* caster = Object({0.0f, 0.0f, 1.0f});
        TestObject& t = Parts(reference);
        ANI_AnimData animation{};
        // The flags are assigned rather than added, which removes whatever Object set. The same
        // goes for the visual pointer below, so each row has at most one place where the record
        // can go.
        reference->identityFlags = row.identity;
        t.base.visual = nullptr;
        if (row.identity & OBJ_ID_VISUAL)
        {
            t.base.visual = &t.visual;
        }
        if (row.identity & OBJ_ID_ANIMATED)
        {
            t.base.animation = &animation;
        }
        reference->base = row.base ? &t.base : nullptr;
        t.modifier.flags = MDF_FLAG_DISABLED;
        t.record.modifier = &t.modifier;
        t.record.owner = reference;
        // The copy has the same modifier and owner but another address. Clearing with it must
        // fail, which shows that a record is matched by identity and not by content.
        MDF_RenderRecord other = t.record;

        PCShadowManager::SetShadowModifier(reference, &t.record);
        EXPECT_EQ(PC_HasShadowModifier(reference), row.holds);
        EXPECT_EQ(manager_.ShouldCast(caster, reference), row.holds ? 0 : 1) << "the disabled modifier vetoes";
        EXPECT_FALSE(PCShadowManager::ClearShadowModifier(&other)) << "another record of the owner";
        EXPECT_EQ(PC_HasShadowModifier(reference), row.holds);
        EXPECT_EQ(PCShadowManager::ClearShadowModifier(&t.record), row.holds);
        EXPECT_FALSE(PC_HasShadowModifier(reference));
        // With the record gone the caster is accepted again, so the earlier refusal came from the
        // modifier and from nothing else in the row.
        EXPECT_EQ(manager_.ShouldCast(caster, reference), 1);
    }
    // A null object and a null record have to be accepted quietly, and clearing null reports that
    // nothing was removed.
    PCShadowManager::SetShadowModifier(nullptr, nullptr);
    EXPECT_FALSE(PCShadowManager::ClearShadowModifier(nullptr));
}

// The transform turns clip coordinates into map coordinates as x * s + s and -y * s + s. With s =
// 0.5 the range -1 to 1 becomes 0 to 1 with y flipped; with s = 0.05 it becomes 0 to 0.1. The
// brightness floor depends on the technique alone: 0.4 for technique 2, 0.2 for the other rows.
TEST_F(ShadowManagerTest, TheMapTransformAndFloorFollowTheSettings)
{
    struct Row
    {
        bool scaling;
        int technique;
        float s;
        float floor;
    };
    for (const Row& row :
         {Row{true, 1, 0.5f, 0.2f}, Row{false, 1, 0.05f, 0.2f}, Row{false, 2, 0.05f, 0.4f}, Row{true, 0, 0.5f, 0.2f}})
    {
        // The scaling bit is settled before UseTechnique because the transform is read straight
        // after that call, with nothing else in between to bring it up to date.
        PC_Settings().features = row.scaling ? PC_Settings().features | PC_FEATURE_SHADOW_SCALING
                                             : PC_Settings().features & ~PC_FEATURE_SHADOW_SCALING;
        UseTechnique(row.technique);
        const D3DMATRIX& m = manager_.mapTransform;
        EXPECT_FLOAT_EQ(m.m[0][0], row.s);
        EXPECT_FLOAT_EQ(m.m[1][1], -row.s);
        EXPECT_FLOAT_EQ(m.m[2][2], 1.0f);
        EXPECT_FLOAT_EQ(m.m[3][0], row.s);
        EXPECT_FLOAT_EQ(m.m[3][1], row.s);
        EXPECT_FLOAT_EQ(m.m[3][3], 1.0f);
        EXPECT_FLOAT_EQ(m.m[0][1] + m.m[0][2] + m.m[1][0] + m.m[2][3] + m.m[3][2], 0.0f);
        EXPECT_FLOAT_EQ(manager_.brightnessFloor, row.floor);
    }
}

// The actor wins at 4 behind the camera and at 20 straight ahead, but loses at 6 behind, so
// nearness and direction each suffice. When it loses, a queued caster takes over, and without one
// FindFocus returns false.
TEST_F(ShadowManagerTest, TheFocusIsTheMainActorWhenCloseOrAheadElseTheCasterMostAhead)
{
    // The camera at the origin looks along +z (third row of its placement).
    OBJ_GameObject* actor = Object({0.0f, 0.0f, -4.0f});
    AI_GlobalObjects[0] = actor;
    MATH_Vector focus{};
    ASSERT_TRUE(manager_.FindFocus(context_->camera, &focus)) << "4.0 behind the camera";
    EXPECT_FLOAT_EQ(focus.z, -4.0f);

    Parts(actor).matrix.m[3][2] = 20.0f;
    ASSERT_TRUE(manager_.FindFocus(context_->camera, &focus)) << "far but straight ahead";
    EXPECT_FLOAT_EQ(focus.z, 20.0f);

    Parts(actor).matrix.m[3][2] = -6.0f;
    OBJ_GameObject* aside = Object({10.0f, 0.0f, 1.0f});
    OBJ_GameObject* ahead = Object({1.0f, 0.0f, 10.0f});
    OBJ_GameObject* owner = Object({0.0f, 0.0f, 0.0f});
    // The worse candidate is queued first, so taking the first entry would fail. The cosines to
    // the view direction are 1 / sqrt(101), about 0.10, for this one and 10 / sqrt(101), about
    // 0.995, for the other.
    RecordCaster(aside, owner);
    RecordCaster(ahead, owner);
    ASSERT_TRUE(manager_.FindFocus(context_->camera, &focus));
    EXPECT_FLOAT_EQ(focus.x, 1.0f) << "the caster nearest the view direction";

    manager_.DiscardCasters();
    EXPECT_FALSE(manager_.FindFocus(context_->camera, &focus)) << "the actor far behind, no caster";
    actor->secondFlags |= OBJ_SF_NOT_SHOWN;
    // At 1 ahead of the camera the actor would pass both the distance and the direction test, so
    // the refusal below can come from its hidden flag.
    Parts(actor).matrix.m[3][2] = 1.0f;
    EXPECT_FALSE(manager_.FindFocus(context_->camera, &focus)) << "a hidden actor is no focus";
}

// The focus lies outside the light's range, so the pass uses the fallback light but still derives
// its strength from the light that was missed. The rows fit 1 - beyond / 2 with a lower limit of
// 0.3: 0.5 beyond gives 0.75, 1 gives 0.5, and 10 stops at 0.3.
TEST_F(ShadowManagerTest, WithoutALightInRangeTheFallbackFadesWithTheNearestLight)
{
    struct Row
    {
        float beyond; // how far the focus lies beyond the light's far radius
        float strength;
    };
    for (const Row& row : {Row{1.0f, 0.5f}, Row{10.0f, 0.3f}, Row{0.5f, 0.75f}})
    {
        // A light left over from the previous row could be nearer than the new one and decide the
        // strength, so the list starts empty for each row.
        DISP_LightList_Clear(&context_->lightsB);
        AI_GlobalObjects[0] = Object({0.0f, 0.0f, 0.0f});
        // The actor is at the origin and the far radius is 5, so a height of 5 + beyond leaves the
        // focus exactly that distance out of reach.
        Light({0.0f, 5.0f + row.beyond, 0.0f}, DISP_LIGHT_POINT, 1.0f, 5.0f);
        manager_.RenderShadowMaps();
        ASSERT_EQ(manager_.lightCount, 1);
        EXPECT_EQ(manager_.slots[0].light.flags, 0x80000u) << "the fallback light";
        const MATH_Vector at = Translation(manager_.slots[0].matrix);
        // The fallback light stands 10 above the focus along z, which is the up axis here; the
        // focus is at z = 0.
        EXPECT_FLOAT_EQ(at.z, 10.0f);
        EXPECT_FLOAT_EQ(manager_.slots[0].light.farRadius, 13.0f);
        EXPECT_FLOAT_EQ(manager_.slots[0].brightness, manager_.brightnessFloor);
        EXPECT_NEAR(manager_.strength, row.strength, 1e-6f) << row.beyond;
    }
    DISP_LightList_Clear(&context_->lightsB);
    manager_.strength = 0.625f;
    manager_.RenderShadowMaps();
    EXPECT_EQ(manager_.lightCount, 1);
    EXPECT_FLOAT_EQ(manager_.strength, 0.625f) << "an empty list B keeps the strength";
}

// The camera position takes the place of the missing focus, and the usual height of 10 is added to
// it: the camera's z of 1 gives 11, while x and y are taken over unchanged.
TEST_F(ShadowManagerTest, WithoutAFocusTheFallbackLightStandsAboveTheCamera)
{
    // The actor 7 behind the camera and no caster: nothing gives a focus point.
    context_->camera.placement.m[3][0] = 3.0f;
    context_->camera.placement.m[3][1] = 2.0f;
    context_->camera.placement.m[3][2] = 1.0f;
    AI_GlobalObjects[0] = Object({3.0f, 2.0f, -6.0f});
    MATH_Vector focus{};
    ASSERT_FALSE(manager_.FindFocus(context_->camera, &focus));
    manager_.RenderShadowMaps();
    ASSERT_EQ(manager_.lightCount, 1);
    const MATH_Vector at = Translation(manager_.slots[0].matrix);
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f);
    EXPECT_FLOAT_EQ(at.z, 11.0f);
}

// The lights are added at distances 4, 2 and 3, so neither the order in the list nor its reverse
// gives the right answer. Slot 0 must get the one at 2 and slot 1 the one at 3, and the third is
// dropped although it is in range.
TEST_F(ShadowManagerTest, ThreeLightsInRangeGiveTheTwoNearest)
{
    AI_GlobalObjects[0] = Object({0.0f, 0.0f, 0.0f});
    Light({0.0f, 4.0f, 0.0f}, DISP_LIGHT_POINT, 1.0f, 10.0f);
    Light({2.0f, 0.0f, 0.0f}, DISP_LIGHT_POINT, 1.0f, 10.0f);
    Light({0.0f, 0.0f, 3.0f}, DISP_LIGHT_POINT, 1.0f, 10.0f);
    // A value other than 0 shows that choosing a real light resets the strength, rather than
    // leaving what a fallback pass had put there.
    manager_.strength = 0.7f;
    manager_.RenderShadowMaps();
    ASSERT_EQ(manager_.lightCount, 2);
    EXPECT_FLOAT_EQ(Translation(manager_.slots[0].matrix).x, 2.0f);
    EXPECT_FLOAT_EQ(Translation(manager_.slots[1].matrix).z, 3.0f);
    EXPECT_FLOAT_EQ(manager_.slots[0].focusDistance, 2.0f);
    EXPECT_FLOAT_EQ(manager_.strength, 0.0f) << "a real light was chosen";
}

// The spot facing away is the nearer one, 2.0 against 2.1, so distance alone would choose it. It
// drops out because MeasureLight gives a spot whose cone meets no caster a distance beyond its far
// radius.
TEST_F(ShadowManagerTest, ASpotWhoseConeMeetsNoCasterSortsLast)
{
    OBJ_GameObject* actor = Object({0.0f, 0.0f, 0.0f});
    AI_GlobalObjects[0] = actor;
    // Both spots 2 above the actor; the identity matrix's axis is -y, the turned one points down (-z).
    OBJ_GameObject* away = Light({0.0f, 0.0f, 2.0f}, DISP_LIGHT_SPOT, 1.0f, 10.0f);
    OBJ_GameObject* down = Light({0.0f, 0.0f, 2.1f}, DISP_LIGHT_SPOT, 1.0f, 10.0f);
    // The second row becomes +z, so the axis, which is its negative, points to -z and at the
    // actor. The third row is turned along with it to keep the matrix a proper rotation.
    MATH_Matrix& turned = Parts(down).matrix;
    turned.m[1][1] = 0.0f;
    turned.m[1][2] = 1.0f;
    turned.m[2][1] = -1.0f;
    turned.m[2][2] = 0.0f;
    // The cone is tested against queued casters and not against the focus, so without this entry
    // the spot pointing down would count as meeting nothing too.
    RecordCaster(actor, actor);

    PCShadowLight light;
    ASSERT_TRUE(PCShadowManager::TakeLight(away, &light));
    manager_.MeasureLight(light, {0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(light.focusDistance, PC_SHADOW_NO_RECEIVER);
    ASSERT_TRUE(PCShadowManager::TakeLight(down, &light));
    manager_.MeasureLight(light, {0.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(light.focusDistance, 2.1f);

    manager_.RenderShadowMaps();
    ASSERT_EQ(manager_.lightCount, 1) << "the spot that meets nothing is beyond its far radius";
    EXPECT_FLOAT_EQ(Translation(manager_.slots[0].matrix).z, 2.1f);
    // The fitted spot looks along its axis: the actor below it lies on the view's +z.
    const D3DMATRIX& v = manager_.slots[0].view;
    const float viewZ = v.m[3][2]; // the actor at the origin
    EXPECT_NEAR(viewZ, 2.1f, 1e-5f);
    EXPECT_NEAR(manager_.slots[0].projection.m[1][1], 1.0f / std::tan(0.5f / 2.0f), 1e-4f)
        << "the spot's outer angle is the field of view";
}

TEST_F(ShadowManagerTest, TheFittedFieldOfViewIsClampedAtBothEnds)
{
    OBJ_GameObject* owner = Object({0.0f, 0.0f, 0.0f});
    struct Row
    {
        float casterRadius;
        float fov;
    };
    for (const Row& row : {Row{0.01f, PC_SHADOW_MIN_FOV}, Row{50.0f, PC_SHADOW_MAX_FOV}, Row{1.0f, 0.0f}})
    {
        manager_.DiscardCasters();
        // The radius is set on the owner and not on the drawn object, because the fit measures the
        // owner's volume. The drawn object keeps its radius of 0.5, which would give a different
        // angle.
        Parts(owner).volume.max.x = row.casterRadius;
        RecordCaster(Object({0.0f, 0.0f, 0.0f}), owner);
        PCShadowLight light;
        manager_.MakeFallbackLight({0.0f, 0.0f, -5.0f}, &light);
        manager_.FitLight(light, {0.0f, 0.0f, 0.0f});
        // A field of view of 0 in the row means that no limit applies and the angle is worked out
        // from the radius and the distance.
        const float expected = row.fov > 0.0f ? row.fov : 2.0f * std::atan(1.0f / 5.0f);
        EXPECT_NEAR(light.projection.m[1][1], 1.0f / std::tan(expected / 2.0f), 1e-3f) << row.casterRadius;
        EXPECT_FLOAT_EQ(light.projection.m[0][0], light.projection.m[1][1]) << "aspect 1";
        EXPECT_NEAR(light.projection.m[2][2], PC_SHADOW_FAR / (PC_SHADOW_FAR - PC_SHADOW_NEAR), 1e-5f);
    }
}

// Three casters are queued but one is drawn per map: the second lost its owner and the third
// carries a flag that keeps it out. Technique 0 writes depth without colour, technique 1 writes
// both, and technique 2 writes colour without depth and fills a single map although two lights are
// in range.
TEST_F(ShadowManagerTest, ThePassDrawsEachCasterIntoEachMapByTechnique)
{
    // The order of this list fixes the order of draw.states, which the checks below read by index:
    // colour write, depth write, shade mode.
    PLAT_D3D_WatchStates({D3DRS_COLORWRITEENABLE, D3DRS_ZWRITEENABLE, D3DRS_SHADEMODE});
    struct Row
    {
        int technique;
        int maps;
        int shader;
        DWORD colourWrite;
        DWORD depthWrite;
    };
    for (const Row& row : {Row{0, 2, 11, 0x0, 1}, Row{1, 2, 13, 0xF, 1}, Row{2, 1, 11, 0xF, 0}})
    {
        UseTechnique(row.technique);
        manager_.DiscardCasters();
        DISP_LightList_Clear(&context_->lightsB);
        OBJ_GameObject* actor = Object({0.0f, 0.0f, 0.0f});
        actor->identityFlags |= OBJ_ID_ANIMATED;
        AI_GlobalObjects[0] = actor;
        Light({0.0f, 3.0f, 1.0f}, DISP_LIGHT_POINT, 1.0f, 10.0f);
        Light({3.0f, 0.0f, 1.0f}, DISP_LIGHT_POINT, 1.0f, 10.0f);
        RecordCaster(actor, actor);
        OBJ_GameObject* gone = Object({0.0f, 1.0f, 0.0f});
        RecordCaster(gone, gone);
        // Forgetting an owner leaves the entry in the list with its pointers cleared, which is why
        // the count is still 3 after the pass.
        manager_.ForgetOwner(gone);
        OBJ_GameObject* unseen = Object({1.0f, 0.0f, 0.0f});
        unseen->secondFlags |= 0x800000;
        RecordCaster(unseen, unseen);
        const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
        manager_.RenderShadowMaps();
        const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
        ASSERT_EQ(draws.size(), static_cast<std::size_t>(row.maps)) << row.technique;
        for (const PLAT_D3DDrawRecord& draw : draws)
        {
            EXPECT_EQ(draw.call, "DrawPrimitiveUP");
            EXPECT_EQ(draw.primitiveCount, 1u);
            EXPECT_EQ(draw.pixelShader, FixedShaderHandle(row.shader)) << row.technique;
            ASSERT_EQ(draw.states.size(), 3u);
            EXPECT_EQ(draw.states[0].second, row.colourWrite) << row.technique;
            EXPECT_EQ(draw.states[1].second, row.depthWrite) << row.technique;
            EXPECT_EQ(draw.states[2].second, static_cast<DWORD>(D3DSHADE_FLAT));
        }
        EXPECT_EQ(manager_.casters.replaying, 0);
        EXPECT_EQ(manager_.casters.count, 3u) << "the pass keeps the casters until the next frame";
        DWORD shade = 0;
        // The pass switches to flat shading, alpha writes and its own viewport, and must undo
        // these itself, since the main scene is drawn next with the same device.
        device_->GetRenderState(D3DRS_SHADEMODE, &shade);
        EXPECT_EQ(shade, static_cast<DWORD>(D3DSHADE_GOURAUD));
        EXPECT_EQ(g_RenderState.allowAlphaWrites, 0);
        D3DVIEWPORT9 viewport{};
        device_->GetViewport(&viewport);
        EXPECT_EQ(viewport.Width, 64u) << "the main viewport is back";
    }
}

// No caster is queued, so a texel that changes was changed by the clear. The outermost ring of
// texels has to keep its old content, so that the clear covers 1 to z - 2 in both directions.
TEST_F(ShadowManagerTest, EachMapIsClearedInsideItsBorderByTechnique)
{
    struct Row
    {
        int technique;
        bool colourCleared;
        bool depthCleared;
    };
    for (const Row& row : {Row{0, false, true}, Row{1, true, true}, Row{2, true, false}})
    {
        UseTechnique(row.technique);
        DISP_LightList_Clear(&context_->lightsB);
        // Without a main actor the pass does nothing. List B is empty, so the fallback light
        // supplies the one map that is examined.
        AI_GlobalObjects[0] = Object({0.0f, 0.0f, 0.0f});
        // Mark the whole of the first map's surfaces, so that what the pass clears shows.
        g_PCTextureManager.SetShadowTarget(0);
        IDirect3DSurface9* colour = nullptr;
        IDirect3DSurface9* depth = nullptr;
        device_->GetRenderTarget(0, &colour);
        device_->GetDepthStencilSurface(&depth);
        ASSERT_NE(colour, nullptr) << row.technique;
        ASSERT_EQ(depth != nullptr, row.technique != 2) << "technique 2 draws without depth";
        const UINT z = g_PCTextureManager.ShadowSize();
        // Clear is confined to the current viewport, so it is widened to the full surface first;
        // otherwise the marks might not reach the border texels checked later.
        const D3DVIEWPORT9 whole{0, 0, z, z, 0.0f, 1.0f};
        device_->SetViewport(&whole);
        device_->Clear(0, nullptr, depth ? D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER : D3DCLEAR_TARGET, 0xFF204060u, 0.25f, 0);
        // The main target is set again before the pass, so the pass has to select the shadow map
        // itself. The two surface pointers stay valid because the getters each took a reference.
        PCSetRenderTarget(-1, 0);
        const std::vector<BYTE> colourBefore = PLAT_D3D_SurfaceBytes(colour);
        const std::vector<BYTE> depthBefore = depth ? PLAT_D3D_SurfaceBytes(depth) : std::vector<BYTE>{};

        manager_.RenderShadowMaps();
        ASSERT_EQ(manager_.lightCount, 1) << row.technique;

        struct Surface
        {
            const char* name;
            IDirect3DSurface9* surface;
            const std::vector<BYTE>& before;
            bool cleared;
        };
        for (const Surface& s : {Surface{"colour", colour, colourBefore, row.colourCleared},
                                 Surface{"depth", depth, depthBefore, row.depthCleared}})
        {
            if (!s.surface)
            {
                continue;
            }
            const std::vector<BYTE> after = PLAT_D3D_SurfaceBytes(s.surface);
            ASSERT_EQ(after.size(), s.before.size());
            // The texel size comes from the buffer itself, so the check works for 16-bit and
            // 32-bit surfaces alike. A 256 by 256 map of 131072 bytes, for example, gives 2 bytes
            // per texel.
            const std::size_t texel = after.size() / (static_cast<std::size_t>(z) * z);
            auto changed = [&](UINT x, UINT y)
            {
                const std::size_t at = (static_cast<std::size_t>(y) * z + x) * texel;
                return !std::equal(after.begin() + at, after.begin() + at + texel, s.before.begin() + at);
            };
            EXPECT_EQ(changed(1, 1), s.cleared) << row.technique << ' ' << s.name;
            EXPECT_EQ(changed(z - 2, z - 2), s.cleared) << row.technique << ' ' << s.name;
            EXPECT_FALSE(changed(0, 0)) << row.technique << ' ' << s.name << " border";
            EXPECT_FALSE(changed(z - 1, z - 1)) << row.technique << ' ' << s.name << " border";
            EXPECT_FALSE(changed(z - 1, 1)) << row.technique << ' ' << s.name << " border";
        }
        // GetRenderTarget and GetDepthStencilSurface each add a reference that has to be given
        // back; under technique 2 there is no depth surface to release.
        colour->Release();
        if (depth)
        {
            depth->Release();
        }
    }
}

// The fallback light stands at z = 10 over the actor. The caster at 22.5 is 12.5 above it and is
// left out, while the one at 21.5 is 11.5 above and stays, as does the actor 10 below: two draws
// into one map.
TEST_F(ShadowManagerTest, TechniqueTwoLeavesOutCastersFarFromTheFallbackHeight)
{
    UseTechnique(2);
    OBJ_GameObject* actor = Object({0.0f, 0.0f, 0.0f});
    actor->identityFlags |= OBJ_ID_ANIMATED;
    AI_GlobalObjects[0] = actor;
    RecordCaster(actor, actor);
    RecordCaster(Object({0.0f, 0.0f, 22.5f}), actor); // 12.5 above the fallback light
    RecordCaster(Object({0.0f, 0.0f, 21.5f}), actor);
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    manager_.RenderShadowMaps();
    EXPECT_EQ(DrawsSince(before).size(), 2u);
}

TEST_F(ShadowManagerTest, NothingIsRecordedOrDrawnWithoutMainActorOrWhileReplaying)
{
    OBJ_GameObject* object = Object({0.0f, 0.0f, 0.0f});
    RecordCaster(object, object);
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    manager_.RenderShadowMaps();
    EXPECT_EQ(DrawsSince(before).size(), 0u) << "no main actor";

    // While the pass replays casters they go through the drawing code again, so the manager must
    // refuse new entries or the list would grow as it is being read.
    manager_.casters.replaying = 1;
    RecordCaster(object, object);
    manager_.casters.replaying = 0;
    EXPECT_EQ(manager_.casters.count, 1u) << "an element drawn during the replay is not recorded again";

    manager_.recording = 0;
    RecordCaster(object, object); // the copy is freed at once
    EXPECT_EQ(manager_.casters.count, 1u);
}

// One map selects shader 34 and two select 35, and mode bit 0x400 adds 2 to either. Technique 2
// uses a single map, so two lights still give 34 there.
TEST_F(ShadowManagerTest, ReceiversPickTheirShaderAndSampleTheMaps)
{
    struct Row
    {
        int technique;
        int lights;
        std::uint32_t mode;
        int shader;
    };
    for (const Row& row : {Row{1, 1, 0x0, 34}, Row{1, 2, 0x0, 35}, Row{1, 1, 0x400, 36}, Row{1, 2, 0x400, 37},
                           Row{2, 2, 0x0, 34}, Row{0, 2, 0x400, 37}})
    {
        UseTechnique(row.technique);
        // The light count is set by hand instead of running the pass, so the texture matrices,
        // which depend on it, have to be updated before drawing.
        manager_.lightCount = row.lights;
        manager_.UpdateTextureMatrices();
        g_RenderState.SetMode(row.mode, 0, -1);
        const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
        manager_.DrawReceiver(&element_, vertices_, nullptr);
        const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].pixelShader, FixedShaderHandle(row.shader)) << row.technique << ' ' << row.lights;
        EXPECT_EQ(draws[0].textures[1], g_PCTextureManager.Shadow(0).texture);
        const int maps = row.technique == 2 ? 1 : row.lights;
        EXPECT_EQ(draws[0].textures[2], maps == 2 ? g_PCTextureManager.Shadow(1).texture : nullptr);
        IDirect3DBaseTexture9* bound = nullptr;
        device_->GetTexture(1, &bound);
        EXPECT_EQ(bound, nullptr) << "the map stages are unbound afterwards";
    }
}

// Without the colour pass the blend mode is 12 and the light count picks shader 28 or 29. In the
// colour-pass rows blend and vertexColour change together: both false gives mode 10 with shader 30
// or 32, both true gives mode 11 with 31 or 33.
TEST_F(ShadowManagerTest, BlendedReceiversPickTheirShaderAndBlendMode)
{
    struct Row
    {
        int lights;
        bool blend;
        bool colourPass;
        bool vertexColour;
        int shader;
        std::uint32_t blendMode;
    };
    for (const Row& row :
         {Row{1, false, false, false, 28, 12}, Row{2, true, false, true, 29, 12}, Row{1, false, true, false, 30, 10},
          Row{1, true, true, true, 31, 11}, Row{2, false, true, false, 32, 10}, Row{2, true, true, true, 33, 11}})
    {
        manager_.lightCount = row.lights;
        g_RenderState.SetMode(0, 0, -1);
        const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
        manager_.DrawReceiverBlended(&element_, vertices_, nullptr, row.blend, row.colourPass, row.vertexColour);
        const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].pixelShader, FixedShaderHandle(row.shader)) << row.shader;
        // The blend mode occupies bits 16 to 19 of the mode word, so mode 12 appears there as
        // 0x000C0000.
        EXPECT_EQ((g_RenderState.mode >> 16) & 0xF, row.blendMode) << row.shader;
    }
}

TEST_F(ShadowManagerTest, ReceiversWithoutAMapAreDrawnPlainly)
{
    manager_.lightCount = 0;
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    manager_.DrawReceiver(&element_, vertices_, nullptr);
    manager_.DrawReceiverBlended(&element_, vertices_, nullptr, false, true, false);
    const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
    ASSERT_EQ(draws.size(), 1u) << "the blended shadow pass adds nothing without a map";
    EXPECT_EQ(draws[0].textures[1], nullptr);
}

// View and projection are plain scalings by 2 and 3, so their product scales by 6 and the result
// is the map transform times 6. With s = 0.5 that gives 3 and -3 on the diagonal and 3 in the
// translation row.
TEST_F(ShadowManagerTest, TextureMatricesChainViewProjectionAndMapTransform)
{
    manager_.lightCount = 1;
    manager_.slots[0].view = D3DMATRIX{};
    manager_.slots[0].projection = D3DMATRIX{};
    for (int i = 0; i < 4; ++i)
    {
        manager_.slots[0].view.m[i][i] = 2.0f;
        manager_.slots[0].projection.m[i][i] = 3.0f;
    }
    manager_.UpdateTextureMatrices();
    const D3DMATRIX& m = manager_.textureMatrices[0];
    // The factor is read from the manager rather than written as a number, so the test holds with
    // the scaling feature on or off.
    const float s = manager_.mapTransform.m[0][0];
    EXPECT_FLOAT_EQ(m.m[0][0], 6.0f * s);
    EXPECT_FLOAT_EQ(m.m[1][1], -6.0f * s);
    EXPECT_FLOAT_EQ(m.m[3][0], 6.0f * s);
    EXPECT_FLOAT_EQ(manager_.textureMatrices[1].m[3][0], 0.0f) << "the unused slot is the identity";
    EXPECT_FLOAT_EQ(manager_.textureMatrices[1].m[2][2], 1.0f);
}

// Goes in through the driver's draw entry, not through the manager, to check the routing. The
// visual flag, the shadow modifier and the material's element flag together mark the receiver; one
// draw must result, while the alpha mask and the caster list each get their own entry.
TEST_F(ShadowManagerTest, AReceiverIsDrawnOnlyByTheShadowManagerAndStillReachesTheLists)
{
    OBJ_GameObject* object = Object({0.0f, 0.0f, 0.0f});
    Parts(object).visual.flags = 0x10000;
    GiveShadowModifier(object);
    MAT_Material material{};
    material.elementFlags = 0x200;
    context_->currentObject = object;
    // The lighting reference becomes the owner of the queued caster, and its modifier is what
    // allows the cast.
    context_->lightingReference = object;
    context_->currentMaterial = &material;
    manager_.lightCount = 1;
    manager_.UpdateTextureMatrices();
    g_RenderState.SetMode(0x8, 0, -1); // writes alpha: the alpha mask takes a copy
    const std::size_t before = PLAT_D3D_CurrentFrame(device_).size();
    context_->driver.v_DrawElement(&element_, vertices_, nullptr, 3);
    const std::vector<PLAT_D3DDrawRecord> draws = DrawsSince(before);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].pixelShader, FixedShaderHandle(34));
    EXPECT_EQ(g_PCAlphaMaskList.count, 1u);
    EXPECT_EQ(manager_.casters.count, 1u);
    EXPECT_EQ(manager_.casters.entries[0]->owner, object);
    EXPECT_EQ(manager_.casters.entries[0]->triangleCount, 1u);
    // The mask list is global and is not emptied by this fixture's TearDown, so the test discards
    // the entries its draws have added.
    g_PCAlphaMaskList.Discard();

    // Without its shadow modifier the reference casts nothing; an inactive manager frees the copy at once.
    Parts(object).visual.shadowModifier = nullptr;
    context_->driver.v_DrawElement(&element_, vertices_, nullptr, 3);
    EXPECT_EQ(manager_.casters.count, 1u);
    GiveShadowModifier(object);
    manager_.recording = 0;
    context_->driver.v_DrawElement(&element_, vertices_, nullptr, 3);
    EXPECT_EQ(manager_.casters.count, 1u);
    g_PCAlphaMaskList.Discard();

    // A texture-coordinate mode other than 0 makes it an ordinary element.
    g_RenderStateCache.SetTexCoordMode(1);
    const std::size_t plain = PLAT_D3D_CurrentFrame(device_).size();
    context_->driver.v_DrawElement(&element_, vertices_, nullptr, 3);
    // The cache is shared with later tests, so the mode is set back as soon as the draw is done.
    g_RenderStateCache.SetTexCoordMode(0);
    const std::vector<PLAT_D3DDrawRecord> ordinary = DrawsSince(plain);
    ASSERT_EQ(ordinary.size(), 1u);
    EXPECT_EQ(ordinary[0].textures[1], nullptr);
    g_PCAlphaMaskList.Discard();
}

// The two pointers of an entry are cleared independently. Forgetting the drawn object leaves the
// owner in entry 0, while forgetting the owner clears both pointers of entry 1, where it played
// both parts. Entries keep their index, so code that walks the list has to expect null in either
// field.
TEST_F(ShadowManagerTest, ARemovedObjectIsForgottenAsOwnerAndAsDrawnObject)
{
    OBJ_GameObject* owner = Object({0.0f, 0.0f, 0.0f});
    OBJ_GameObject* drawn = Object({0.0f, 0.0f, 2.0f});
    RecordCaster(drawn, owner);
    RecordCaster(owner, owner);
    manager_.ForgetOwner(drawn);
    EXPECT_EQ(manager_.casters.entries[0]->owner, owner);
    EXPECT_EQ(manager_.casters.entries[0]->currentObject, nullptr);
    manager_.ForgetOwner(owner);
    EXPECT_EQ(manager_.casters.entries[1]->owner, nullptr);
    EXPECT_EQ(manager_.casters.entries[1]->currentObject, nullptr);
    MATH_Vector focus;
    EXPECT_FALSE(manager_.FindFocus(context_->camera, &focus)) << "no removed object is read";
}

} // namespace pcshadowmanager_test
