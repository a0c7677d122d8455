// What a Horde actor runs into: a head-on wall hurts it, a grazing one or the object it aims at does not,
// a material-53 contact is handled without damage; the look direction ignores a near one when asked.
#include "tests/scripts/enemies/horde/horde_fixture.h"

#include "engine/collision/colset.h"
#include "engine/collision/reports.h"
#include "engine/world/world.h"
#include "scripts/enemies/horde/horde_contacts.h"

#include <gtest/gtest.h>

namespace horde_contacts_test
{
using namespace horde_fixture;
// Puts hand-made collision reports in front of the actor and checks how it reacts to them, in hit
// points, answer and look direction. The fixture points the global WOR_CurrentWorld at its own
// world for the length of a test, and Contact appends to that world's report list, which the horde
// calls then work from. Contact never empties the list, so a test sets reportCount to 0 before
// each new situation.
constexpr std::int32_t kWall = 128;
constexpr std::int32_t kFloor = 64;

class HordeContactsTest : public EngagedHordeTest
{
protected:
    void SetUp() override
    {
        EngagedHordeTest::SetUp();
        // Saved so that TearDown can put the global back before the base fixture is torn down.
        m_kept = WOR_CurrentWorld;
        WOR_CurrentWorld = World();
        World()->reportCount = 0;
    }
    void TearDown() override
    {
        World()->reportCount = 0;
        WOR_CurrentWorld = m_kept;
        EngagedHordeTest::TearDown();
    }
    void Contact(std::int32_t flags, OBJ_GameObject* other, const MATH_Vector& normal, COL_SurfaceMaterial* material)
    {
        COL_Report& r = World()->reports[World()->reportCount++];
        // Setting reportCount to 0 leaves old entries in place, so a reused slot is wiped before
        // it is filled.
        r = {};
        r.object = hordeObject;
        r.other = other;
        r.normal = normal;
        r.flags = static_cast<std::uint32_t>(flags);
        // Only the pointer is stored, so the material must outlive the check that reads the
        // report.
        r.material = material;
    }

    WOR_World* m_kept = nullptr;
};

TEST_F(HordeContactsTest, OnlyAHeadOnContactWithSomethingElseCrashesTheActor)
{
    struct Case
    {
        const char* what;
        std::int32_t flags; // 0: no contact
        std::uint16_t material;
        bool target; // the contact's object is the one given
        MATH_Vector normal;
        std::int32_t answer;
        bool hurt;
    };
    // Against the forward (1, 0, 0), the normal (-1, 0, 0) gives a dot product of -1, head on, and
    // (0, -1, 0) gives 0, a graze. The last row reuses the grazing normal and still expects a
    // crash, because the flag is the floor's.
    const Case cases[] = {
        {"no contact", 0, 0, false, {-1.0f, 0.0f, 0.0f}, 0, false},
        {"a wall head on", kWall, 0, false, {-1.0f, 0.0f, 0.0f}, 1, true},
        {"a wall grazed", kWall, 0, false, {0.0f, -1.0f, 0.0f}, 0, false},
        {"the object given", kWall, 0, true, {-1.0f, 0.0f, 0.0f}, 0, false},
        {"material 53", kWall, 53, false, {-1.0f, 0.0f, 0.0f}, 2, false},
        {"a floor, whatever its normal", kFloor, 0, false, {0.0f, -1.0f, 0.0f}, 1, true},
    };
    OBJ_GameObject* target = Plain();
    for (const Case& c : cases)
    {
        World()->reportCount = 0;
        COL_SurfaceMaterial material{};
        material.id = c.material;
        if (c.flags != 0)
        {
            Contact(c.flags, c.target ? target : nullptr, c.normal, &material);
        }
        Set(b, H::mv_Forward, MATH_Vector{1.0f, 0.0f, 0.0f});
        // A crash lowers the hit points, so they return to 50 for each case and the comparison
        // below stays valid.
        Set(b, H::mi_HitPoints, 50);
        // No row expects -1, so a check that left the answer unwritten would fail.
        std::int32_t answer = -1;
        // The row without a contact still asks for walls; its 0 therefore comes from the empty
        // list and not from an empty flag mask.
        H::fni_Wall_CheckCrash(horde, &answer, RefOf(target), 10.0f, c.flags == 0 ? kWall : c.flags, 1);
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(Get(b, H::mi_HitPoints) < 50, c.hurt) << c.what;
    }
}

TEST_F(HordeContactsTest, TheLookDirectionKeepsANearOneOnlyWhenAsked)
{
    Set(b, H::mv_LookDir, MATH_Vector{1.0f, 0.0f, 0.0f});
    // The change is 0.005, under the 0.01 limit; the same vector is stored as given, at length
    // 1.005, once the last argument is 0.
    H::fn_LookDir_Set(horde, {1.005f, 0.0f, 0.0f}, 1);
    EXPECT_FLOAT_EQ(Get(b, H::mv_LookDir).x, 1.0f) << "within 0.01: kept";
    H::fn_LookDir_Set(horde, {1.005f, 0.0f, 0.0f}, 0);
    EXPECT_FLOAT_EQ(Get(b, H::mv_LookDir).x, 1.005f);
    H::fn_LookDir_Set(horde, {0.0f, 1.0f, 0.0f}, 1);
    EXPECT_FLOAT_EQ(Get(b, H::mv_LookDir).y, 1.0f) << "a far one is taken";

    World()->reportCount = 0;
    Contact(kWall, nullptr, {-1.0f, 0.0f, 0.0f}, nullptr);
    Set(b, H::mv_Forward, MATH_Vector{1.0f, 0.0f, 0.0f});
    // The angle is a quarter turn: the normal (-1, 0, 0) becomes (0, 1, 0) or (0, -1, 0), and the
    // check on the absolute y accepts either side.
    H::fn_Wall_Orient(horde, kWall, 1.5707963f, 1.0f);
    const MATH_Vector along = Get(b, H::mv_LookDir);
    EXPECT_NEAR(along.x, 0.0f, 1e-5f) << "along the wall";
    EXPECT_NEAR(std::abs(along.y), 1.0f, 1e-5f);
    EXPECT_EQ(Get(b, H::mi_TurnAllowed), 1);
}

} // namespace horde_contacts_test
