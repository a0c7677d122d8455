// The render-option zones, gates and proximity blends: block forms, the zone pass (first zone, leaving,
// portals and their weight, locks), the gate's arming and triggers, and the proximity walk.
#include "engine/modifiers/zonemdf.h"

#include "engine/display/displaycontext.h"
#include "engine/modifiers/renderoptionlocks.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "pc/render/renderoptions.h"
#include "platform/dialog.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tests/support/stored_post_effects.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace zonemdf_test
{
using tvm_tools::GateBlock;
using tvm_tools::ProximityBlock;
using tvm_tools::ZoneBlock;

constexpr std::uint32_t kTintBlue = 0x00C08040; // bytes 0x40, 0x80, 0xC0

// Gives each test a world, a display context and a camera of its own, installed through the
// engine's globals. Zones, gates and blends are loaded from written blocks onto objects placed
// with Object; the test then moves the camera or a target, runs the pass and reads the render
// options back. The pass state and the lock bytes outlive a single test, so they are reset on both
// sides of it.
class RenderZones : public ModifierFixture
{
protected:
    void SetUp() override
    {
        ModifierFixture::SetUp();
        m_world = std::make_unique<WOR_World>();
        // The previous world is kept, since the global has to point back to it before the
        // fixture's own world is destroyed.
        m_savedWorld = std::exchange(WOR_CurrentWorld, m_world.get());
        m_context = std::make_unique<DISP_DisplayContext>();
        DISP_CurrentContext = m_context.get();
        Camera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        // The pass remembers whether it has run and which zone it was in. Without the reset the
        // next update would not count as a first pass and would leave the lock bytes alone.
        MDF_Zone_ResetPass();
        // The id -1 addresses the whole lock array, so this unlocks every option.
        MDF_LockRenderOptionBlend(-1, 0);
        PLAT_CaptureDebugOutput(true);
        // The text is read and dropped, so that output left from earlier does not show up in the
        // gate tests, which compare the whole captured string.
        PLAT_CapturedDebugOutput();
    }

    void TearDown() override
    {
        PLAT_CaptureDebugOutput(false);
        // Objects go while the test's world and context are still installed; the globals are let
        // go of afterwards, before the members that own the two are destroyed.
        for (OBJ_GameObject* o : m_others)
        {
            OBJ_GameObject_Remove(o, 0);
        }
        MDF_LockRenderOptionBlend(-1, 0);
        MDF_Zone_ResetPass();
        DISP_CurrentContext = nullptr;
        WOR_CurrentWorld = m_savedWorld;
        ModifierFixture::TearDown();
    }

    void Camera(const MATH_Vector& at, const MATH_Vector& sight)
    {
        MATH_Matrix& m = m_context->camera.placement;
        // Only the sight row and the position row are filled in. Rows 0 and 1 stay those of the
        // identity, so the matrix is no true rotation for most sights, and a zero sight is passed
        // on as it is.
        m = MATH_IdentityMatrix;
        m.m[2][0] = sight.x;
        m.m[2][1] = sight.y;
        m.m[2][2] = sight.z;
        m.m[3][0] = at.x;
        m.m[3][1] = at.y;
        m.m[3][2] = at.z;
    }

    // An object at the position with a box of the given half size around it.
    OBJ_GameObject* Object(const MATH_Vector& at, float half, const MATH_Vector& min = {1, 1, 1})
    {
        OBJ_GameObject* o = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
        o->matrices[0] = MATH_IdentityMatrix;
        o->matrices[0].m[3][0] = at.x;
        o->matrices[0].m[3][1] = at.y;
        o->matrices[0].m[3][2] = at.z;
        // The factors scale the lower corner alone. With half 1 and a factor of 0 along x the box
        // runs from 0 to 1 instead of -1 to 1, which puts its lower face on the object's centre.
        o->volume->min = {-half * min.x, -half * min.y, -half * min.z};
        o->volume->max = {half, half, half};
        m_others.push_back(o);
        return o;
    }

    // Loads the block onto the object (the fixture's own object when null).
    MDF_Modifier* On(OBJ_GameObject* object, std::uint32_t type, const std::vector<std::uint8_t>& block)
    {
        // LoadOne works on m_object, so the target is swapped in for the load and the fixture's
        // own object is put back right after. Returning between the two swaps would leave the
        // fixture on the wrong object.
        std::swap(object, m_object);
        MDF_Modifier* m = LoadOne(type, block);
        std::swap(object, m_object);
        EXPECT_NE(m, nullptr);
        return m;
    }

    MDF_ZoneData* Zone(OBJ_GameObject* object, std::uint32_t flags, std::uint32_t tint = kTintBlue)
    {
        // The values are filled in whatever the flags say; the flags decide which of them the zone
        // carries. A zone made with flags 0 therefore has no tint, even though one is set here.
        ZoneBlock b;
        b.flags = flags;
        b.values.tint = tint;
        b.values.overlay = 0x80FFFFFF;
        b.values.option8 = 0.25f;
        b.values.option22 = 1;
        b.values.option21[0] = 0x7;
        return static_cast<MDF_ZoneData*>(On(object, MDF_TYPE_ZONE, tvm_tools::WriteZoneBlock(b))->data);
    }

    static std::vector<float> Tint()
    {
        // The components come back as byte values in floats, lowest byte first: 0x00C08040 reads
        // as 64, 128, 192.
        return {DISP_GetRenderOptionParam(25, 0), DISP_GetRenderOptionParam(25, 1), DISP_GetRenderOptionParam(25, 2)};
    }

    StoredPostEffects m_effects;
    std::unique_ptr<WOR_World> m_world;
    WOR_World* m_savedWorld = nullptr;
    std::unique_ptr<DISP_DisplayContext> m_context;
    std::vector<OBJ_GameObject*> m_others;
};

TEST_F(RenderZones, LockArray)
{
    // Locking through -1 reaches each id below the count. The call answers the id it was given,
    // and unlocking a single id leaves its neighbours locked.
    EXPECT_EQ(MDF_LockRenderOptionBlend(-1, 1), -1);
    for (int id = 0; id < MDF_RENDER_OPTION_COUNT; ++id)
    {
        EXPECT_EQ(MDF_IsRenderOptionLocked(id), 1) << id;
    }
    EXPECT_EQ(MDF_LockRenderOptionBlend(31, 0), 31);
    EXPECT_EQ(MDF_IsRenderOptionLocked(30), 1);
    EXPECT_EQ(MDF_LockRenderOptionBlend(4, 0), 4);
    EXPECT_EQ(MDF_IsRenderOptionLocked(4), 0);
}

TEST_F(RenderZones, ZoneBlockForms)
{
    struct Row
    {
        const char* name;
        ZoneBlock block;
        std::int64_t bytes;
        std::int32_t portals;
    };
    ZoneBlock narrow;
    narrow.version = 0;
    narrow.flags = 0x11;
    ZoneBlock wide;
    wide.flags = 0x1FF;
    wide.portalKeys = {0, 0xFFFFFFFF};
    ZoneBlock many;
    many.portalKeys.assign(12, 0);
    // The sums follow the block's layout and come to 41, 94 and 50 bytes. The first four bytes are
    // the version, and a portal key takes four: two keys give the closing 8 of the second row, ten
    // give the 40 of the third.
    const Row rows[] = {
        {"version 0: 8-bit flags, old colour", narrow, 4 + 1 + 4 + 24 + 4 + 4, 0},
        // 16-bit flags leave every value unaligned.
        {"version 2: every value", wide, 4 + 2 + 4 + 4 + 4 + 24 + 24 + 12 + 4 + 4 + 8, 2},
        {"twelve portals read as ten", many, 4 + 2 + 4 + 40, 10},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::vector<std::uint8_t> bytes = tvm_tools::WriteZoneBlock(row.block);
        // For the third row this cuts off the two keys after the tenth, so a loader that went on
        // to read them would run out of data. The min keeps a block that is too short from being
        // padded with zeros.
        bytes.resize(std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(row.bytes)));
        MDF_Modifier* m = LoadOne(MDF_TYPE_ZONE, bytes);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(LoadedBytes(), row.bytes);
        EXPECT_EQ(static_cast<MDF_ZoneData*>(m->data)->portalCount, row.portals);
        // The list bit comes with the loaded zone and must go again with its chain, as the check
        // after the destruction shows.
        EXPECT_EQ(m_object->passiveFlags & MDF_LIST_ZONE, MDF_LIST_ZONE);
        MDF_DestroyChain(m_object->extended->modifiers);
        // The object outlives the row, so the pointer to the destroyed chain is cleared before the
        // next block is loaded onto it.
        m_object->extended->modifiers = nullptr;
        EXPECT_EQ(m_object->passiveFlags & MDF_LIST_ZONE, 0);
    }
}

TEST_F(RenderZones, InsideSetsTheTintAndLeavingSwitchesOff)
{
    Zone(Object({0, 0, 0}, 2.0f), MDF_RS_TINT);
    MDF_LockRenderOptionBlend(22, 1);
    DISP_SetRenderOption(22, 1);
    MDF_Zone_UpdateRenderOptions(m_world.get());
    EXPECT_EQ(DISP_IsRenderOptionOn(25), 1);
    EXPECT_EQ(Tint(), (std::vector<float>{0x40, 0x80, 0xC0}));
    // The lock bytes are cleared once, at the first pass.
    EXPECT_EQ(MDF_IsRenderOptionLocked(22), 0);
    // Locked again because the first pass has just cleared it; this time the lock has to hold
    // through the pass that leaves the zone.
    MDF_LockRenderOptionBlend(22, 1);
    DISP_SetRenderOption(22, 1);

    Camera({5, 0, 0}, {0, 0, 1});
    // The zone carries only a tint, yet leaving it also resets option 8. Starting from 0.9 shows
    // that the 0.5 below was written by the pass.
    DISP_SetRenderOptionParam(8, 0, 0.9f);
    MDF_Zone_UpdateRenderOptions(m_world.get());
    EXPECT_EQ(DISP_IsRenderOptionOn(25), 0);
    EXPECT_EQ(DISP_GetRenderOptionParam(8, 0), 0.5f);
    EXPECT_EQ(DISP_IsRenderOptionOn(22), 1) << "locked options are left alone";

    // Outside every zone, a later pass changes nothing.
    DISP_SetRenderOption(25, 1);
    MDF_Zone_UpdateRenderOptions(m_world.get());
    EXPECT_EQ(DISP_IsRenderOptionOn(25), 1);
}

TEST_F(RenderZones, TheFirstOfTwoOverlappingZonesIsUsed)
{
    Zone(Object({0, 0, 0}, 2.0f), MDF_RS_TINT, 0x00010203);
    Zone(Object({1, 0, 0}, 2.0f), MDF_RS_TINT, 0x00AABBCC);
    // The camera at x = 0 is inside both boxes, -2 to 2 and -1 to 3. The zone made first supplies
    // the tint, and 0x00010203 reads as 3, 2, 1 from the low byte up.
    MDF_Zone_UpdateRenderOptions(m_world.get());
    EXPECT_EQ(Tint(), (std::vector<float>{3, 2, 1}));
}

class ZonePortals : public RenderZones
{
protected:
    // Zone A (with tint) around x = 0 and zone B (without) around x = 4, sharing a portal at x = 2 whose box
    // minimum along x is min.
    void Build(float portalMinX)
    {
        // The zone boxes reach from -2.5 to 2.5 and from 1.5 to 6.5, so a camera at the portal's x
        // = 2 is in both and the two tints are blended.
        a = Zone(Object({0, 0, 0}, 2.5f), MDF_RS_TINT, 0x00FF0000);
        b = Zone(Object({4, 0, 0}, 2.5f), 0);
        portal = Object({2, 0, 0}, 1.0f, {portalMinX, 1, 1});
        On(portal, MDF_TYPE_GATE, tvm_tools::WriteGateBlock(GateBlock{}));
        for (MDF_ZoneData* z : {a, b})
        {
            // The portal array needs its size before the pointer is stored. Both zones refer to
            // the same object, which stays in m_others for removal.
            MDF_Zone_ResizePortals(z, 1);
            z->portals[0] = portal;
        }
    }

    MDF_ZoneData* a = nullptr;
    MDF_ZoneData* b = nullptr;
    OBJ_GameObject* portal = nullptr;
};

TEST_F(ZonePortals, AZoneWithoutTintBlendsTowardWhiteAndKeepsIt)
{
    Build(1.0f);
    // Looking along y (view term 1 - acos(0)/pi = 0.5) from the portal's middle plane: w = 0.5.
    Camera({2, 0, 0}, {0, 1, 0});
    // Zone A's tint has the bytes 0, 0, 255 and the missing one counts as white. At w = 0.5 the
    // first two come to 127.5 and the third stays 255. White is written into zone B's values while
    // its tint flag stays clear.
    MDF_Zone_UpdateRenderOptions(m_world.get());
    EXPECT_EQ(DISP_IsRenderOptionOn(25), 1);
    EXPECT_EQ(b->values.tint, 0xFFFFFFFFu);
    EXPECT_EQ(b->settingsFlags & MDF_RS_TINT, 0);
    const std::vector<float> tint = Tint();
    EXPECT_NEAR(tint[0], 128.0f, 1.0f);
    EXPECT_NEAR(tint[1], 128.0f, 1.0f);
    EXPECT_EQ(tint[2], 255.0f);
}

// On the middle plane of a portal whose box minimum is 0, the place term would be 0/0: the view term
// alone decides, and no NaN reaches an option.
TEST_F(ZonePortals, WeightOnTheMiddlePlaneOfAFlatPortal)
{
    Build(0.0f);
    struct Row
    {
        MATH_Vector sight;
        // Holds the weight w of zone A rather than a colour: 0.5 makes the expected green 127.5,
        // and 1 makes it 0.
        float red;
    };
    // Lower zone A (x = 0) weighs w; its red 0xFF blends with the upper zone's white 0xFF, so use green.
    const Row rows[] = {
        {{0, 1, 0}, 0.5f},  // sideways: 0.5
        {{1, 0, 0}, 0.0f},  // towards +x: acos(1) = 0, s > 0: w = 0
        {{-1, 0, 0}, 1.0f}, // towards -x: 1 - 0
        {{0, 0, 0}, 0.0f},  // no sight: no view term
    };
    for (const Row& row : rows)
    {
        Camera({2, 0, 0}, row.sight);
        MDF_Zone_UpdateRenderOptions(m_world.get());
        const float green = DISP_GetRenderOptionParam(25, 1);
        EXPECT_FALSE(std::isnan(green));
        // Zone A's green is 0, zone B's 255: green = 255 x (1 - w).
        EXPECT_NEAR(green, 255.0f * (1.0f - row.red), 1.0f) << row.sight.x << row.sight.y;
    }
}

class Gates : public RenderZones
{
protected:
    // Loads the gate onto the fixture's own object and gives it a box from -1 to 1 around the
    // origin, so the x passed to At is also the place relative to the gate's centre.
    MDF_GateData* Gate(const GateBlock& block)
    {
        MDF_Modifier* m = LoadOne(MDF_TYPE_GATE, tvm_tools::WriteGateBlock(block));
        m_object->matrices[0] = MATH_IdentityMatrix;
        m_object->volume->min = {-1, -1, -1};
        m_object->volume->max = {1, 1, 1};
        m_gate = m;
        return static_cast<MDF_GateData*>(m->data);
    }

    // One frame of the gate: the clock is set, the camera moved and apply called directly. The
    // gate keeps its arming and entry side from call to call, so a test is a path and the order of
    // its steps matters.
    void At(float x, float frameTime = 0.1f)
    {
        SetClock(frameTime, 0.0f);
        Camera({x, 0, 0}, {0, 0, 1});
        m_gate->type->apply(m_gate, nullptr);
    }

    MDF_Modifier* m_gate = nullptr;
};

TEST_F(Gates, BlockForms)
{
    struct Row
    {
        std::uint32_t version;
        std::uint32_t flags;
        std::int64_t bytes;
    };
    // Version 1 ends after 5 bytes whatever the flags. Version 2 has two sides of 1 + 16 + 24 = 41
    // bytes, 92 in all; version 3 has 2 + 16 + 24 + 8 = 50 a side, 110 in all.
    const Row rows[] = {{1, 0x4, 5}, {2, 0x4, 6 + 2 * (1 + 16 + 24) + 4}, {3, 0x184, 6 + 2 * (2 + 16 + 24 + 8) + 4}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.version);
        GateBlock b;
        b.version = row.version;
        b.a.flags = b.b.flags = row.flags;
        b.a.option21[1] = 9;
        Gate(b);
        EXPECT_EQ(LoadedBytes(), row.bytes);
        EXPECT_EQ(m_gate->flags, MDF_FLAG_DISPLAY);
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
    }
}

TEST_F(Gates, NeedsAFrameOutsideAndAlternatesSides)
{
    GateBlock b;
    b.a.threshold = -0.5f;
    b.b.threshold = 0.5f;
    Gate(b);
    At(0.9f); // starts inside: not armed
    At(0.0f);
    At(-0.9f);
    // The path from 0.9 to -0.9 has passed both thresholds, but with no frame outside the box
    // nothing is triggered.
    EXPECT_EQ(PLAT_CapturedDebugOutput(), "");
    At(-2.0f); // outside: armed
    At(-0.9f);
    At(0.0f); // entered from the negative side and past side A's threshold
    At(2.0f);
    At(0.9f);
    At(0.0f); // entered from the positive side and below side B's threshold
    EXPECT_EQ(PLAT_CapturedDebugOutput(), "Activation A\nActivation B\n");
}

TEST_F(Gates, CrossingDuringAFadeRestartsTheClock)
{
    GateBlock b;
    b.a.flags = b.b.flags = 0x4;
    b.a.fadeIn = b.b.fadeIn = 1.0f;
    b.a.hold = b.b.hold = 1.0f;
    b.a.fadeOut = b.b.fadeOut = 1.0f;
    MDF_GateData* g = Gate(b);
    At(-2.0f);
    At(-0.5f);
    At(0.5f);
    EXPECT_EQ(g->activeA, 1);
    At(2.0f, 0.5f);
    // The clock holds just this frame's 0.5 s: the 0.1 s of the frame that triggered side A is not
    // counted.
    EXPECT_FLOAT_EQ(g->clock, 0.5f);
    At(0.5f);
    At(-0.5f);
    EXPECT_EQ(g->activeB, 1);
    // Side B takes over well inside side A's three seconds of fade and hold, and the time run up
    // so far is dropped instead of carried on.
    EXPECT_FLOAT_EQ(g->clock, 0.0f);
    EXPECT_EQ(PLAT_CapturedDebugOutput(), "Activation A\nActivation B\n");
}

// A version-1 gate keeps zero thresholds and times: crossed from the negative side past its centre it
// triggers side A and blends nothing.
TEST_F(Gates, VersionOneTriggersAndBlendsNothing)
{
    GateBlock b;
    b.version = 1;
    Gate(b);
    // The 7 is a marker: a blend of any weight towards another value would move it.
    DISP_SetRenderOptionParam(21, 3, 7.0f);
    At(-2.0f);
    At(-0.5f);
    At(0.5f);
    EXPECT_EQ(PLAT_CapturedDebugOutput(), "Activation A\n");
    EXPECT_EQ(DISP_GetRenderOptionParam(21, 3), 7.0f);
}

class Proximity : public RenderZones
{
protected:
    MDF_ProximityData* Blend(OBJ_GameObject* owner, OBJ_GameObject* target, std::uint32_t tint)
    {
        ProximityBlock b;
        b.flags = MDF_RS_OPTION8;
        b.inner = 1.0f;
        b.outer = 3.0f;
        b.values.option8 = 1.0f;
        b.values.tint = tint;
        auto* data =
            static_cast<MDF_ProximityData*>(On(owner, MDF_TYPE_PROXIMITY, tvm_tools::WriteProximityBlock(b))->data);
        // The target is set by hand after loading, and null is allowed. Only option 8 is flagged,
        // so the tint passed in takes no part in the blend.
        data->target = target;
        return data;
    }
};

TEST_F(Proximity, WeightByDistance)
{
    OBJ_GameObject* owner = Object({0, 0, 0}, 1.0f);
    struct Row
    {
        float distance;
        float option8;
    };
    // The weight is 1 up to the inner distance 1 and 0 from the outer distance 3, linear between
    // them: at 2 it is (3 - 2) / (3 - 1) = 0.5. Option 8 blends from 0 towards 1, so it ends up
    // equal to the weight.
    const Row rows[] = {{3.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 0.5f}, {0.0f, 1.0f}};
    for (const Row& row : rows)
    {
        OBJ_GameObject* target = Object({row.distance, 0, 0}, 1.0f);
        MDF_Modifier* before = owner->extended->modifiers;
        Blend(owner, target, 0);
        DISP_SetRenderOptionParam(8, 0, 0.0f);
        MDF_Proximity_UpdateAll();
        EXPECT_FLOAT_EQ(DISP_GetRenderOptionParam(8, 0), row.option8) << row.distance;
        // The row's blend has to go before the next one is made, because MDF_Proximity_UpdateAll
        // walks every blend on the list and would apply both.
        MDF_DestroyChain(owner->extended->modifiers);
        owner->extended->modifiers = before;
    }
}

// A blend without a target is passed over: the blends filed before it (behind it in the list) still run.
TEST_F(Proximity, ATargetlessBlendNoLongerStopsTheWalk)
{
    OBJ_GameObject* owner = Object({0, 0, 0}, 1.0f);
    OBJ_GameObject* near = Object({0.5f, 0, 0}, 1.0f);
    Blend(owner, near, 0);
    OBJ_GameObject* other = Object({9, 0, 0}, 1.0f);
    Blend(other, nullptr, 0);
    DISP_SetRenderOptionParam(8, 0, 0.0f);
    MDF_Proximity_UpdateAll();
    EXPECT_FLOAT_EQ(DISP_GetRenderOptionParam(8, 0), 1.0f);
}

TEST_F(Proximity, FrozenBlendsRunWithWeightZeroAndCopiesJoinTheList)
{
    OBJ_GameObject* owner = Object({0, 0, 0}, 1.0f);
    OBJ_GameObject* target = Object({0.5f, 0, 0}, 1.0f);
    MDF_ProximityData* data = Blend(owner, target, 0);
    // The target is within the inner distance, so an unfrozen blend would pull option 8 all the
    // way to 1. Weight 0 leaves it at 0.3.
    data->modifier->flags |= MDF_FLAG_FROZEN;
    DISP_SetRenderOptionParam(8, 0, 0.3f);
    MDF_Proximity_UpdateAll();
    EXPECT_FLOAT_EQ(DISP_GetRenderOptionParam(8, 0), 0.3f);

    // Built from the first blend's data, the copy belongs to the object it is created on. It is
    // not frozen like its source, so the next walk moves option 8 to 1.
    MDF_Modifier* copy = MDF_CreateModifier(target, MDF_TYPE_PROXIMITY, data);
    auto* copied = static_cast<MDF_ProximityData*>(copy->data);
    EXPECT_EQ(copied->owner, target);
    copied->target = owner;
    MDF_Proximity_UpdateAll();
    EXPECT_FLOAT_EQ(DISP_GetRenderOptionParam(8, 0), 1.0f);
    MDF_DestroyModifier(copy);
}

} // namespace zonemdf_test
