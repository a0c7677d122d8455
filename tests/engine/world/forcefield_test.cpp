/*
 * Checks how force sources push on objects: how strongly by distance, in which direction, how
 * receivers hold on to sources, how a source is loaded from bytes and how its strength varies over
 * time. The fixture creates the shared manager, places an owner object at the origin and sets the
 * global game clock to zero. Its tests then register sources with the manager, ask it for the
 * force on an object and move objects or the clock between calls. Use counts are part of what is
 * checked, since a receiver takes its own reference to a source. The last two tests need no
 * manager and work on a bare ForceSource.
 */
#include "engine/world/forcefield.h"

#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/loading/readers.h"
#include "engine/modifiers/forcesourcemdf.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "tests/engine/collision/collision_world.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace forcefield_test
{
// The caller has to remove the returned object; the fixture does so for its own in TearDown.
OBJ_GameObject* At(const MATH_Vector& position, float radius = 0.5f)
{
    return PlaceSphere(position, radius);
}

// Writes just the translation row of the first matrix, so rotation rows and flags set earlier stay
// as they were.
void MoveTo(OBJ_GameObject* object, const MATH_Vector& position)
{
    object->matrices[0].m[3][0] = position.x;
    object->matrices[0].m[3][1] = position.y;
    object->matrices[0].m[3][2] = position.z;
}

// The manager for one test, with sources that it releases at the end.
class ForceFields : public testing::Test
{
protected:
    void SetUp() override
    {
        ForceFieldManager::Create();
        m_manager = ENG_GetForceFieldManager();
        m_owner = At({0.0f, 0.0f, 0.0f});
        // The clock is a global that varying sources and zone receivers read, so each test starts
        // from a known time and TearDown puts it back to zero.
        TIM_Clock.gameTimeSeconds = 0.0f;
    }

    void TearDown() override
    {
        // Sources go first, while the manager they are registered with and the owner they point at
        // both still exist. Some tests have already removed a source by then, so this relies on
        // RemoveSource accepting one that is no longer registered. Release then gives back the
        // reference that Create handed out.
        for (ForceSource* source : m_sources)
        {
            m_manager->RemoveSource(source);
            source->Release();
        }
        for (OBJ_GameObject* object : m_objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        OBJ_GameObject_Remove(m_owner, 0);
        ForceFieldManager::Destroy();
        TIM_Clock.gameTimeSeconds = 0.0f;
    }

    // A point source of the owner pushing along +x.
    ForceSource* Point(float inner, float outer, std::uint32_t radial = 0, std::uint32_t fixed = 0)
    {
        ForceSource* source = ForceSource::Create();
        source->AttachToObject(m_owner);
        source->force = {1.0f, 0.0f, 0.0f};
        // Deliberately different from the length of force, which is 1: a directional source pushes
        // with force as it stands, a radial one with strength, so an expected 1 or 3 shows which
        // value was used.
        source->strength = 3.0f;
        source->innerRadius = inner;
        source->outerRadius = outer;
        source->radial = radial;
        source->fixedDirection = fixed;
        m_manager->AddSource(source);
        m_sources.push_back(source);
        return source;
    }

    OBJ_GameObject* Object(const MATH_Vector& position)
    {
        m_objects.push_back(At(position));
        return m_objects.back();
    }

    // Asks the manager for the combined push on the object, starting from a zero vector. The
    // return value goes to reached when the caller wants it. The NaN check runs on every call, so
    // each test also covers divisions by a zero distance or a zero falloff range.
    MATH_Vector Sum(OBJ_GameObject* object, int* reached = nullptr)
    {
        MATH_Vector out = {0.0f, 0.0f, 0.0f};
        const int r = m_manager->SumNearbySources(object, &out);
        if (reached)
        {
            *reached = r;
        }
        EXPECT_FALSE(std::isnan(out.x) || std::isnan(out.y) || std::isnan(out.z));
        return out;
    }

    // Declared first, so it is constructed before the other members and destroyed after them,
    // including the two vectors.
    AllocBalance m_balance;
    ForceFieldManager* m_manager = nullptr;
    OBJ_GameObject* m_owner = nullptr;
    // Holds one reference for each entry, the one from Create; registering with the manager adds
    // none, as a freshly added source still has a use count of 1.
    std::vector<ForceSource*> m_sources;
    std::vector<OBJ_GameObject*> m_objects;
};

// The weight is (outer² - r²) / (outer² - inner²). For radii 2 and 4 at distance 3 that is (16 -
// 9) / (16 - 4) = 7/12. The fixed direction keeps the in-front test out of the result, and as
// force is 1 along x, the x component is the weight itself.
TEST_F(ForceFields, WeightFollowsTheSquaredDistanceBetweenTheRadii)
{
    struct Row
    {
        float inner, outer, r;
        // Separate from the weight, because an object exactly at the outer radius is still
        // reached, though with weight 0.
        int reached;
        float weight;
    };
    const Row rows[] = {
        {2.0f, 4.0f, 1.0f, 1, 1.0f},         // strictly inside the inner radius
        {2.0f, 4.0f, 2.0f, 1, 1.0f},         // at the inner radius: the falloff's own 1
        {2.0f, 4.0f, 3.0f, 1, 7.0f / 12.0f}, // between
        {2.0f, 4.0f, 4.0f, 1, 0.0f},         // at the outer radius
        {2.0f, 4.0f, 5.0f, 0, 0.0f},         // beyond: skipped
        {2.0f, 2.0f, 2.0f, 1, 0.0f},         // equal radii, at them: no 0 / 0
        {2.0f, 2.0f, 1.0f, 1, 1.0f},         // equal radii, inside
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.inner << " " << row.outer << " r " << row.r);
        ForceSource* source = Point(row.inner, row.outer, 0, 1);
        int reached = -1;
        const MATH_Vector force = Sum(Object({row.r, 0.0f, 0.0f}), &reached);
        EXPECT_EQ(reached, row.reached);
        EXPECT_FLOAT_EQ(force.x, row.weight);
        // Without this the next row would sum this source as well. The source stays in m_sources,
        // which still has to release it.
        m_manager->RemoveSource(source);
    }
}

// Each position lies within the inner radius of 5, so the weight is 1 and the result shows
// direction alone. Beside the source the position has no component along the force, and this still
// counts as in front. Radial sources push along the line from the owner with length 3, and at the
// owner's own place, where that line has no direction, they give zero.
TEST_F(ForceFields, DirectionalSourcesPushOnlyInFrontUnlessFixedAndRadialOnesPushAway)
{
    struct Row
    {
        const char* name;
        std::uint32_t radial, fixed;
        MATH_Vector at;
        MATH_Vector expected;
    };
    const Row rows[] = {
        {"in front", 0, 0, {1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"behind", 0, 0, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"behind, fixed", 0, 1, {-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"beside", 0, 0, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {"radial", 1, 0, {0.0f, 2.0f, 0.0f}, {0.0f, 3.0f, 0.0f}},
        {"radial, behind", 1, 0, {-2.0f, 0.0f, 0.0f}, {-3.0f, 0.0f, 0.0f}},
        {"radial, at the owner's place", 1, 0, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ForceSource* source = Point(5.0f, 10.0f, row.radial, row.fixed);
        const MATH_Vector force = Sum(Object(row.at));
        EXPECT_FLOAT_EQ(force.x, row.expected.x);
        EXPECT_FLOAT_EQ(force.y, row.expected.y);
        EXPECT_FLOAT_EQ(force.z, row.expected.z);
        m_manager->RemoveSource(source);
    }
}

TEST_F(ForceFields, ASourceNeverPushesItsOwnerAndIsRegisteredOnce)
{
    ForceSource* source = Point(5.0f, 10.0f, 1);
    // Point has already registered it, so this second call must leave the list at one entry.
    m_manager->AddSource(source);
    EXPECT_EQ(m_manager->points.usedCount, 1u);
    EXPECT_EQ(m_manager->zones.usedCount, 0u);
    int reached = -1;
    // The owner is at distance 0, well within the radius, so it is skipped for being the owner and
    // not for its distance.
    Sum(m_owner, &reached);
    EXPECT_EQ(reached, 0);
}

TEST_F(ForceFields, FollowMotionAddsTheOwnersMoveTimesTheFactor)
{
    ForceSource* source = Point(5.0f, 10.0f, 0, 1);
    source->followMotion = 1;
    source->followFactor = 0.5f;
    OBJ_GameObject* object = Object({1.0f, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(Sum(object).y, 0.0f); // the first use only stores the owner's place
    MoveTo(m_owner, {0.0f, 2.0f, 0.0f});
    // The object moves along with the owner, which keeps their offset at (1, 0, 0) and the weight
    // at 1. The extra y is then purely the owner's move: 2 * 0.5 = 1.
    MoveTo(object, {1.0f, 2.0f, 0.0f});
    const MATH_Vector moved = Sum(object);
    EXPECT_FLOAT_EQ(moved.x, 1.0f);
    EXPECT_FLOAT_EQ(moved.y, 1.0f);
    EXPECT_FLOAT_EQ(Sum(object).y, 0.0f); // the owner stood still since
}

TEST_F(ForceFields, AZoneReceiverTestsOneZonePerDistinctGameTime)
{
    CurrentWorld current;
    ForceSource* zones[2];
    for (int i = 0; i < 2; ++i)
    {
        zones[i] = ForceSource::Create();
        zones[i]->zone = 1;
        zones[i]->AttachToObject(m_owner);
        // Forces of 2 and 4 along x make each combination distinct: 2 for the first zone, 3 for
        // the average of both, 4 for the second alone.
        zones[i]->force = {static_cast<float>(2 * i + 2), 0.0f, 0.0f};
        m_manager->AddSource(zones[i]);
        m_sources.push_back(zones[i]);
    }
    EXPECT_EQ(m_manager->zones.usedCount, 2u);
    // Five units above the owner, so above the base plane and inside both zones.
    OBJ_GameObject* object = Object({0.0f, 5.0f, 0.0f});
    auto* receiver = new ForceZoneReceiver;
    MATH_Vector out;
    TIM_Clock.gameTimeSeconds = 1.0f;
    EXPECT_EQ(m_manager->ComputeForce(object, receiver, &out), 1);
    EXPECT_FLOAT_EQ(out.x, 2.0f);
    // The same time again tests nothing.
    m_manager->ComputeForce(object, receiver, &out);
    EXPECT_FLOAT_EQ(out.x, 2.0f);
    TIM_Clock.gameTimeSeconds = 1.5f;
    m_manager->ComputeForce(object, receiver, &out);
    EXPECT_FLOAT_EQ(out.x, 3.0f); // the average of both
    // Out of the zones (below the base plane): one zone leaves per distinct time.
    MoveTo(object, {0.0f, -5.0f, 0.0f});
    TIM_Clock.gameTimeSeconds = 2.0f;
    m_manager->ComputeForce(object, receiver, &out);
    EXPECT_FLOAT_EQ(out.x, 4.0f);
    TIM_Clock.gameTimeSeconds = 2.5f;
    // The second zone has now left too, so no source remains and the call reports 0.
    EXPECT_EQ(m_manager->ComputeForce(object, receiver, &out), 0);
    receiver->Destroy();
}

// The receiver has two slots, filled from index 1 down, and AddZone returns the index or -1 when
// both are taken. Adding a source already held returns its slot without counting it again, so a
// has 2 uses: one from Create and one from the receiver. RemoveZone and Destroy each give back
// what the receiver took. The sources here are plain point sources; AddZone takes them all the
// same.
TEST_F(ForceFields, ZoneReceiverSlotsKeepTheirSourceAndRefuseAThird)
{
    ForceSource* a = Point(1.0f, 2.0f);
    ForceSource* b = Point(1.0f, 2.0f);
    ForceSource* c = Point(1.0f, 2.0f);
    auto* receiver = new ForceZoneReceiver;
    EXPECT_EQ(receiver->AddZone(a), 1); // the last free slot first
    EXPECT_EQ(receiver->AddZone(a), 1);
    EXPECT_EQ(a->useCount, 2);
    EXPECT_EQ(receiver->AddZone(b), 0);
    EXPECT_EQ(receiver->AddZone(c), -1);
    EXPECT_EQ(c->useCount, 1);
    receiver->RemoveZone(a);
    EXPECT_EQ(a->useCount, 1);
    EXPECT_EQ(receiver->Slot(1), nullptr);
    receiver->Destroy();
    EXPECT_EQ(b->useCount, 1);
}

TEST_F(ForceFields, ASingleSourceReceiverTakesOnlyASourceAModifierOwns)
{
    OBJ_GameObject* followed = Object({0.0f, 0.0f, 0.0f});
    MDF_Modifier* plain = AddModifier(followed, 3, 0);
    ForceSource* source = Point(1.0f, 2.0f);
    source->force = {0.0f, 0.0f, 7.0f};
    // Lives on the stack, so both modifiers must drop their pointer to it before the test returns;
    // TearDown removes the followed object afterwards.
    MDF_ForceSourceData holder = {source};
    // The data would yield a valid source, so it is the modifier's type that makes Refresh pass it
    // over.
    plain->data = &holder;
    auto* receiver = new ForceSingleSourceReceiver;
    *receiver->FollowedSlot() = followed;
    receiver->Refresh();
    EXPECT_EQ(receiver->Source(), nullptr); // the first modifier is not a force source's
    MDF_Modifier* owning = AddModifier(followed, MDF_TYPE_FORCE_SOURCE, 0);
    owning->data = &holder;
    plain->data = nullptr;
    // Linked by hand, so the order does not depend on where AddModifier puts a new entry.
    followed->extended->modifiers = owning; // the force source's modifier first
    owning->next = plain;
    plain->next = nullptr;
    receiver->Refresh();
    ASSERT_EQ(receiver->Source(), source);
    EXPECT_EQ(source->useCount, 2);
    MATH_Vector out;
    // The object is 50 units away and the outer radius is 2, yet the full force comes back: this
    // receiver applies its source without falloff.
    EXPECT_EQ(m_manager->ComputeForce(Object({50.0f, 0.0f, 0.0f}), receiver, &out), 1);
    EXPECT_FLOAT_EQ(out.z, 7.0f);
    receiver->Destroy();
    EXPECT_EQ(source->useCount, 1);
    owning->data = nullptr;
}

// Builds a record in which word i holds the float i + 0.5, so a loaded value names the word it
// came from: 14.5 is word 14. Word 0 is then overwritten with the version and words 11 and 15 with
// an integer 1, as they are flags. The size checks keep those writes inside shorter blocks.
std::vector<std::uint8_t> SourceBlock(std::uint32_t version, std::size_t words)
{
    std::vector<std::uint8_t> bytes(words * 4);
    for (std::size_t i = 0; i < words; ++i)
    {
        const float value = static_cast<float>(i) + 0.5f;
        std::memcpy(&bytes[i * 4], &value, 4);
    }
    std::memcpy(bytes.data(), &version, 4);
    const std::uint32_t one = 1;
    if (words > 11)
    {
        std::memcpy(&bytes[11 * 4], &one, 4); // zone flag
    }
    if (words > 15)
    {
        std::memcpy(&bytes[15 * 4], &one, 4); // fixed-direction flag
    }
    return bytes;
}

// Versions 0 to 3 take 11, 15, 16 and 18 words. Zone, outer radius and follow factor become 0 when
// the version lacks them, whereas the fixed flag keeps its earlier value. The short rows are one
// word below their version's size, so 17 words marked version 3 are refused and not read as
// version 2.
TEST_F(ForceFields, LoadReadsEachVersionsFieldsAndKeepsAnAbsentFixedFlag)
{
    struct Row
    {
        std::uint32_t version;
        std::size_t words;
        std::int64_t length;
        std::uint32_t zone, fixed;
        float outer, followFactor;
    };
    const Row rows[] = {
        {0, 11, 44, 0, 7, 0.0f, 0.0f},   {1, 15, 60, 1, 7, 14.5f, 0.0f}, {2, 16, 64, 1, 1, 14.5f, 0.0f},
        {3, 18, 72, 1, 1, 14.5f, 17.5f}, {0, 10, -1, 9, 7, 9.0f, 9.0f}, // short: refused, nothing changed
        {3, 17, -1, 9, 7, 9.0f, 9.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "version " << row.version << ", " << row.words << " words");
        ForceSource source;
        source.Init();
        // Values that neither Init nor the record would give, so a field that was kept can be told
        // from one that was read or zeroed.
        source.fixedDirection = 7;
        source.zone = 9;
        source.outerRadius = 9.0f;
        source.followFactor = 9.0f;
        const std::vector<std::uint8_t> bytes = SourceBlock(row.version, row.words);
        LOA_Cursor cursor = LOA_MakeCursor(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        EXPECT_EQ(source.Load(&cursor), row.length);
        EXPECT_EQ(source.zone, row.zone);
        EXPECT_EQ(source.fixedDirection, row.fixed);
        EXPECT_FLOAT_EQ(source.outerRadius, row.outer);
        EXPECT_FLOAT_EQ(source.followFactor, row.followFactor);
        if (row.length > 0)
        {
            EXPECT_FLOAT_EQ(source.minStrength, 1.5f);
            EXPECT_FLOAT_EQ(source.angleFrequency, 10.5f);
            EXPECT_EQ(cursor.at, bytes.data() + row.length);
        }
        else
        {
            // Still the default from Init, and the cursor has not moved, so a refused load leaves
            // both source and cursor untouched.
            EXPECT_FLOAT_EQ(source.maxStrength, 1.0f);
            EXPECT_EQ(cursor.at, bytes.data());
        }
    }
}

TEST_F(ForceFields, AVaryingSourceTakesItsStrengthFromTheNoiseAndTurnsWithItsOwner)
{
    // The owner turned a quarter turn about z: its x axis is the world's y.
    m_owner->matrices[0].m[0][0] = 0.0f;
    // Matrix rows are the axes: row 0 becomes (0, 1, 0) and row 1 becomes (-1, 0, 0).
    m_owner->matrices[0].m[0][1] = 1.0f;
    m_owner->matrices[0].m[1][0] = -1.0f;
    m_owner->matrices[0].m[1][1] = 0.0f;
    m_owner->matrices[0].flags |= MATH_MF_ROTATION;
    ForceSource source;
    source.Init();
    source.minStrength = 2.0f;
    source.maxStrength = 6.0f;
    source.strengthFrequency = 0.25f;
    source.UpdateVarying();
    EXPECT_FLOAT_EQ(source.strength, 0.0f); // no owner yet: nothing changes
    source.AttachToObject(m_owner);
    TIM_Clock.gameTimeSeconds = 2.0f; // the wave's middle: half the range
    source.UpdateVarying();
    // Time 2 * frequency 0.25 = 0.5, and 2 + 0.5 * (6 - 2) = 4. The force is the owner's x axis
    // times this strength, hence 4 along y.
    EXPECT_FLOAT_EQ(source.strength, 4.0f);
    EXPECT_NEAR(source.force.x, 0.0f, 1e-6f);
    EXPECT_NEAR(source.force.y, 4.0f, 1e-5f);
    // A record that names a target keeps its direction.
    source.radial = 1;
    source.force = {0.0f, 0.0f, 1.0f};
    TIM_Clock.gameTimeSeconds = 0.0f;
    source.UpdateVarying();
    // At time 0 the wave is at its minimum, so strength is still updated for a radial source; just
    // the force vector is left alone.
    EXPECT_FLOAT_EQ(source.strength, 2.0f);
    EXPECT_FLOAT_EQ(source.force.z, 1.0f);
}

TEST(ForceSourceInit, GivesTheDefaults)
{
    ForceSource source;
    // Fills the source with a non-zero pattern, so that a field Init forgets cannot pass by
    // happening to be zero.
    std::memset(static_cast<void*>(&source), 0xAB, sizeof source);
    source.Init();
    EXPECT_EQ(source.kind, 1u);
    EXPECT_FLOAT_EQ(source.halfWidth, 10.0f);
    EXPECT_FLOAT_EQ(source.halfHeight, 10.0f);
    EXPECT_FLOAT_EQ(source.minStrength, 0.0f);
    EXPECT_FLOAT_EQ(source.maxStrength, 1.0f);
    EXPECT_FLOAT_EQ(source.strengthFrequency, 1.0f);
    EXPECT_FLOAT_EQ(source.angleFrequency, 1.0f);
    EXPECT_EQ(source.owner, nullptr);
    EXPECT_EQ(source.useCount, 0);
    EXPECT_FLOAT_EQ(source.inverseOwner.m[0][0], 0.0f);
}

// The zone is a box standing on the owner's base plane, here y = 0, reaching 10 to each side. An
// object inside it passes if nothing lies between it and that plane: the floor at y = 2 blocks one
// at height 5 but not one at height 1. The distance is the height above the plane and is reported
// even when the floor blocks.
TEST(ForceSourceZone, PassesInsideTheBoxOnlyWhenNothingLiesBelow)
{
    struct Row
    {
        const char* name;
        MATH_Vector at;
        bool wall;
        int result;
        // A negative value is a marker for "no distance", not a height, even in the row where the
        // object is at y = -1.
        float distance;
    };
    const Row rows[] = {
        {"inside, free", {1.0f, 5.0f, 1.0f}, false, 1, 5.0f},
        {"inside, a wall between", {1.0f, 5.0f, 1.0f}, true, 0, 5.0f},
        {"inside, below the wall", {1.0f, 1.0f, 1.0f}, true, 1, 1.0f},
        {"below the base plane", {1.0f, -1.0f, 1.0f}, false, 0, -1.0f},
        {"beside the box", {11.0f, 5.0f, 0.0f}, false, 0, -1.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CollisionWorld world;
        if (row.wall)
        {
            // A floor at y = 2 across the zone, faces toward +y.
            world.Add({MakeMeshElement({{-5, 2, -5}, {-5, 2, 5}, {5, 2, -5}, {5, 2, 5}}, {{{0, 1, 2}, {1, 3, 2}}})},
                      MATH_IdentityMatrix);
        }
        OBJ_GameObject* owner = At({0.0f, 0.0f, 0.0f});
        OBJ_GameObject* object = At(row.at, 0.5f);
        ForceSource source;
        source.Init();
        source.AttachToObject(owner);
        // Starts at 0, so the huge value expected outside the box has to be written by TestZone
        // itself.
        float distance = 0.0f;
        EXPECT_EQ(source.TestZone(object, &distance), row.result);
        if (row.distance >= 0.0f)
        {
            EXPECT_FLOAT_EQ(distance, row.distance);
        }
        else
        {
            EXPECT_GT(distance, 3.0e38f);
        }
        // There is no fixture here, so each row removes its own objects, while its collision world
        // is still alive.
        OBJ_GameObject_Remove(object, 0);
        OBJ_GameObject_Remove(owner, 0);
    }
}

} // namespace forcefield_test
