// The particle generator natives' entry points on objects showing a generator, and on objects without one.
#include "engine/ai/natives/aipartgen.h"

#include "engine/display/displaycontext.h"
#include "engine/display/gobjtypes.h"
#include "engine/world/gameobject.h"
#include "tests/engine/display/partgen_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace aipartgen_test
{
// The three components differ, so a test that reads one of them back would notice two being
// swapped.
constexpr MATH_Vector kAt = {1.0f, 2.0f, 3.0f};
constexpr MATH_Vector kX = {1.0f, 0.0f, 0.0f};
constexpr MATH_Vector kY = {0.0f, 1.0f, 0.0f};
constexpr MATH_Vector kZ = {0.0f, 0.0f, 1.0f};

class PartGenNativeTest : public ParticleObjectTest
{
protected:
    // Goes through the native with kAt and the unpermuted axes. In the tests below the result is
    // the new entry's key, 0 when the object shows no generator, and -1 when the list is full.
    std::int32_t AddTo(OBJ_GameObject* object) { return AI_PartGen_AddEntry(object, kAt, kX, kY, kZ, nullptr); }
};

TEST_F(PartGenNativeTest, KeysComeFromOneCounterAcrossGenerators)
{
    // A second object with a generator of its own shows that keys are not counted per generator:
    // keys 2 and 3 go to different objects, and the next one on the first object is 4.
    ParticleObject other;
    EXPECT_EQ(AddTo(&m->object), 2);
    EXPECT_EQ(AddTo(&other.object), 3);
    // Asking for the next key does not use it up, as the add that follows still receives 4.
    EXPECT_EQ(DISP_PartGen_GetNextKey(), 4);
    EXPECT_EQ(AddTo(&m->object), 4);
    // The removal goes by key, not by position. The generator held its default entry and the
    // entries with keys 2 and 4, so two are left.
    AI_PartGen_RemoveEntry(&m->object, 2);
    EXPECT_EQ(Instance()->entryCount, 2);
    // Fills the list until an add is refused with -1. The bound of 40 ends the loop even if no add
    // is ever refused.
    for (int i = 0; i < 40 && Instance()->entryCount < Instance()->entryCapacity + 1; ++i)
    {
        if (AddTo(&m->object) == -1)
        {
            break;
        }
    }
    // Taken after the refusals began, so the comparison below shows that a refused add leaves the
    // entry count as it was.
    const std::int32_t count = Instance()->entryCount;
    EXPECT_EQ(AddTo(&m->object), -1) << "a full list that cannot be compacted";
    EXPECT_EQ(Instance()->entryCount, count);
}

TEST_F(PartGenNativeTest, FlagsClearWinsAndTheIdleBitGoesEvenWithoutAGenerator)
{
    const std::uint32_t start = m->generator->flags;
    m->object.thirdFlags = 0x08;
    // The bit 0x200 is in both the set and the clear mask and must end up clear, so 0x100 is the
    // one bit added to the starting flags.
    AI_PartGen_ChangeFlags(&m->object, 0x100 | 0x200, 0x200);
    EXPECT_EQ(m->generator->flags, start | 0x100);
    EXPECT_EQ(m->object.thirdFlags, 0);
    EXPECT_EQ(AI_PartGen_GetFlags(&m->object), static_cast<std::int32_t>(start | 0x100));
    AI_PartGen_ChangeFlags2(&m->object, 0x4, 0);
    EXPECT_NE(m->generator->flags2 & 0x4, 0u);
    OBJ_GameObject plain{};
    // Of the two bits only 0x08 may go, although this object has no generator whose flags could
    // change.
    plain.thirdFlags = 0x08 | 0x01;
    AI_PartGen_ChangeFlags(&plain, 1, 0);
    EXPECT_EQ(plain.thirdFlags, 0x01);
    // No result to compare here: the step passes if the call returns.
    AI_PartGen_ChangeFlags(nullptr, 1, 0);
}

TEST_F(PartGenNativeTest, ParametersReadBackOnlyUpToThirty)
{
    AI_PartGen_SetParam(&m->object, 6, 2.5f);
    EXPECT_EQ(AI_PartGen_GetParam(&m->object, 6), 2.5f);
    // Index 31 can be written but not read: the value lands in the rate, while the getter answers
    // 0.
    AI_PartGen_SetParam(&m->object, 31, 9.0f);
    EXPECT_EQ(AI_PartGen_GetParam(&m->object, 31), 0.0f);
    EXPECT_EQ(m->generator->rate, 9.0f);
    struct Case
    {
        float value;
        std::uint8_t stored;
    };
    // The float is stored as a byte with its fraction cut off, so 7.9 gives 7 and not 8; a NaN,
    // which has no integer value, must give 0.
    const Case cases[] = {{7.9f, 7}, {std::numeric_limits<float>::quiet_NaN(), 0}, {0.2f, 0}};
    for (const Case& c : cases)
    {
        AI_PartGen_SetParam(&m->object, 32, c.value);
        EXPECT_EQ(m->generator->auxByte, c.stored) << c.value;
    }
    // Comparing the whole structure catches a write to any field, not just to the ones next to the
    // valid indices.
    const DISP_ParticleGenerator before = *m->generator;
    AI_PartGen_SetParam(&m->object, 35, 1.0f);
    AI_PartGen_SetParam(&m->object, -1, 1.0f);
    EXPECT_EQ(std::memcmp(&before, m->generator, sizeof before), 0);
    EXPECT_EQ(AI_PartGen_GetParam(&m->object, -1), 0.0f);
}

TEST_F(PartGenNativeTest, MatrixFlagAndPrivateCopy)
{
    // The axes are passed in the order Y, Z, X so that the result differs from an identity matrix:
    // the 1 in m[0][1] shows that the first axis fills row 0, and the position goes to row 3.
    AI_Obj_SetVisualMatrix(&m->object, {4.0f, 5.0f, 6.0f}, kY, kZ, kX);
    const MATH_Matrix& matrix = m->generator->referenceMatrix;
    EXPECT_EQ(matrix.m[0][1], 1.0f);
    EXPECT_EQ(matrix.m[3][2], 6.0f);
    EXPECT_EQ(matrix.m[0][3], 0.0f);
    EXPECT_EQ(matrix.m[3][3], 1.0f);
    AI_Obj_SetGraphicObjectFlag(&m->object);
    EXPECT_NE(m->generator->flags & 0x2000000u, 0u);

    DISP_ParticleGenerator* shared = m->generator;
    // A second use takes the count to 2, so the generator is really shared when the duplicate is
    // asked for.
    DISP_RetainGraphicObject(&shared->header);
    ASSERT_EQ(shared->header.referenceCount, 2);
    AI_Obj_DuplicateGraphicObject(&m->object);
    DISP_GraphicObject* copy = m->visual.graphicObject;
    EXPECT_NE(copy, &shared->header);
    EXPECT_EQ(copy->referenceCount, 1);
    EXPECT_EQ(shared->header.referenceCount, 1) << "the visual's use given back";
    // The fixture releases what it thinks is its generator: hand it the copy, and drop the test's use.
    m->generator = reinterpret_cast<DISP_ParticleGenerator*>(copy);
    // The copy now carries two uses, one for the visual and one for the fixture, and the release
    // after it takes the original's last use.
    DISP_RetainGraphicObject(copy);
    DISP_ReleaseGraphicObject(&shared->header);
}

TEST_F(PartGenNativeTest, ObjectsWithoutAGeneratorReadZeroAndChangeNothing)
{
    OBJ_GameObject plain{};
    // The cast gives both list elements the same pointer type, which the braced list in a range
    // loop needs.
    for (OBJ_GameObject* object : {&plain, static_cast<OBJ_GameObject*>(nullptr)})
    {
        EXPECT_EQ(AddTo(object), 0);
        EXPECT_EQ(AI_PartGen_GetFlags(object), 0);
        EXPECT_EQ(AI_PartGen_GetParam(object, 0), 0.0f);
        AI_PartGen_SetParam(object, 0, 1.0f);
        AI_PartGen_RemoveEntry(object, 2);
        AI_Obj_SetGraphicObjectFlag(object);
        AI_Obj_DuplicateGraphicObject(object);
        AI_Obj_SetVisualMatrix(object, kAt, kX, kY, kZ);
        AI_PartGen_AddEntryEx(object, kAt, kX, kY, kZ, 0x10);
        AI_PartGen_Command(object, 0);
    }
    // The counter still stands at its first key, so the refused adds on both objects took nothing
    // from it.
    EXPECT_EQ(DISP_PartGen_GetNextKey(), 2) << "no key taken";
}

TEST_F(PartGenNativeTest, AddEntryExEmitsOneOrientedParticle)
{
    // Equal bounds leave a single possible lifetime for the new particle.
    m->generator->lifeMin = m->generator->lifeMax = 2.0f;
    m->object.thirdFlags = 0x08;
    AI_PartGen_AddEntryEx(&m->object, kAt, kY, kZ, kX, 0x10);
    const DISP_PartGenEntry& entry = Instance()->entries[0];
    ASSERT_EQ(entry.liveCount, 1);
    const DISP_Particle& p = entry.particles[0];
    EXPECT_EQ(p.pflags & 0x18u, 0x18u) << "the flags with the oriented bit";
    EXPECT_EQ(p.position.x, kAt.x);
    EXPECT_EQ(p.position.z, kAt.z);
    EXPECT_EQ(m->object.thirdFlags, 0) << "the idle bit cleared";
}

TEST_F(PartGenNativeTest, CommandResetsTheGeneratorOnBehalfOfTheObject)
{
    static DISP_DisplayContext context{};
    // The command works through the current display context, so one has to be in place before the
    // rows run.
    DISP_CurrentContext = &context;
    struct Row
    {
        std::int32_t command;
        std::int32_t entriesAfter;
    };
    // -1 only counts; any other command rebuilds the object's entries: only the default one is left.
    const Row rows[] = {{-1, 3}, {0, 1}, {7, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.command);
        // Tops the list up to three entries before each row, since a rebuilding command leaves
        // one. The assertion ends the test if an add is refused, where the loop would otherwise
        // not finish.
        while (Instance()->entryCount < 3)
        {
            ASSERT_GT(AddTo(&m->object), 0);
        }
        // The serial goes up by one for every command in the table, even for -1, which leaves the
        // entries alone.
        const std::int32_t serial = m->generator->serial;
        m->object.thirdFlags = 0x08;
        AI_PartGen_Command(&m->object, row.command);
        EXPECT_EQ(m->generator->serial, serial + 1);
        EXPECT_EQ(Instance()->entryCount, row.entriesAfter);
        EXPECT_EQ(m->object.thirdFlags, 0);
        EXPECT_EQ(context.currentObject, nullptr) << "the current object is given up again";
    }
    // The pointer is global and would otherwise stay set for the tests that follow.
    DISP_CurrentContext = nullptr;
}

TEST_F(PartGenNativeTest, RadialImpulse)
{
    m->generator->entryCapacity = 1;
    DISP_PartGen_AllocEntryParticles(m->generator, Instance(), 0);
    DISP_PartGenEntry& entry = Instance()->entries[0];
    // The distances from the centre are 4, 2, 0 and 1. The third has no direction at all, so
    // scaling by its distance would divide by zero.
    const MATH_Vector places[] = {{4, 0, 0}, {0, 2, 0}, {0, 0, 0}, {0, 0, 1}};
    entry.liveCount = 4;
    for (int i = 0; i < 4; ++i)
    {
        entry.particles[i] = {};
        entry.particles[i].position = places[i];
        entry.particles[i].velocity = {9, 9, 9};
    }
    // The expected speeds fit strength * (distance - rest radius) / distance toward the centre.
    // With strength 3 and rest radius 2, distance 4 gives 3 * 2 / 4 = 1.5 inward, distance 2 gives
    // 0, and distance 1 gives -3, which is 3 outward.
    struct Row
    {
        float restRadius;
        MATH_Vector velocities[4];
    };
    // Strength 3: rest radius 0 pulls every particle toward the centre at speed 3; a particle at the rest
    // radius stops, one within it is pushed out; the one at the centre keeps no speed.
    const Row rows[] = {
        {0.0f, {{-3, 0, 0}, {0, -3, 0}, {0, 0, 0}, {0, 0, -3}}},
        {2.0f, {{-1.5f, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 3}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.restRadius);
        for (int i = 0; i < 4; ++i)
        {
            // The old velocity must be replaced, not added to, so each row starts from a value
            // that none of the results contain.
            entry.particles[i].velocity = {9, 9, 9};
        }
        // A negative jitter adds nothing.
        AI_PartGen_RadialImpulse(&m->object, MATH_ZeroVector, 3.0f, row.restRadius, -1.0f);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(entry.particles[i].velocity.x, row.velocities[i].x, 1e-5f) << i;
            EXPECT_NEAR(entry.particles[i].velocity.y, row.velocities[i].y, 1e-5f) << i;
            EXPECT_NEAR(entry.particles[i].velocity.z, row.velocities[i].z, 1e-5f) << i;
        }
    }
    entry.liveCount = 0;
}

TEST_F(PartGenNativeTest, FieldsTakeTheValuesBitsForThreeSelectors)
{
    struct Row
    {
        std::int32_t selector;
        std::uint32_t bits;
        std::uint32_t want[3];
    };
    // The rows act on the same generator in turn, so each expectation includes the earlier writes.
    // Selectors 0, 2 and 1 fill the first, third and second word; 3 and -1 change nothing.
    const Row rows[] = {
        {0, 0x3F800000, {0x3F800000, 0, 0}},  {2, 0xFFFFFFFF, {0x3F800000, 0, 0xFFFFFFFF}},
        {1, 7, {0x3F800000, 7, 0xFFFFFFFF}},  {3, 5, {0x3F800000, 7, 0xFFFFFFFF}},
        {-1, 5, {0x3F800000, 7, 0xFFFFFFFF}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.selector);
        AI_PartGen_SetField(&m->object, row.selector, row.bits);
        const float* fields = &m->generator->extraVector.x;
        for (int i = 0; i < 3; ++i)
        {
            std::uint32_t got;
            // Compared as bits because 0xFFFFFFFF is a NaN as a float, and a NaN is not equal even
            // to itself.
            std::memcpy(&got, &fields[i], 4);
            EXPECT_EQ(got, row.want[i]) << i;
        }
    }
    // A visual showing anything else has no such fields.
    OBJ_Visual other{};
    DISP_GraphicObject* light = DISP_NewGraphicObject(DISP_TYPE_LIGHT);
    other.graphicObject = light;
    OBJ_BaseData base{};
    base.visual = &other;
    OBJ_GameObject object{};
    object.identityFlags = OBJ_ID_BASE_DATA | OBJ_ID_VISUAL;
    object.base = &base;
    AI_PartGen_SetField(&object, 0, 0xFFFFFFFF);
    DISP_FreeGraphicObject(light);
}

} // namespace aipartgen_test
