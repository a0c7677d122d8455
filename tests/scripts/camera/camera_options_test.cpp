// The universe options the camera reads: the two inversions hold only for 1, the interface for any value
// but 0, and a value other than 0 and 1 is reported.
#include "engine/world/engglobals.h"
#include "scripts/camera/camera_options.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace scripts;

namespace camera_options_test
{
// Writes a value into a universe actor's variable, calls the matching camera query and compares
// both the answer and the diagnostics. The queries find the universe through the global
// ENG_UniverseInstance, which the test points at its own actor and the fixture clears again
// afterwards.
class CameraOptionsTest : public ScriptTest
{
protected:
    void TearDown() override
    {
        // Cleared before the base tear-down, so that the global does not go on pointing at this
        // test's actor.
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
};

TEST_F(CameraOptionsTest, EachOptionReadsItsUniverseWord)
{
    using Query = void (*)(ObjRef, std::int32_t*);
    struct Case
    {
        const char* variable;
        Query query;
        std::int32_t value;
        std::int32_t answer;
        const char* report; // null: none
    };
    // The out-of-range values show the difference: 2 and -1 answer 0 for an inversion, while 7
    // answers 1 for the interface.
    const Case cases[] = {
        {"Univ_Inverse_Rotation", Camera::fnb_Univ_GetInverseRotation, 0, 0, nullptr},
        {"Univ_Inverse_Rotation", Camera::fnb_Univ_GetInverseRotation, 1, 1, nullptr},
        {"Univ_Inverse_Rotation", Camera::fnb_Univ_GetInverseRotation, 2, 0,
         "Univ_Inverse_Rotation is neither TRUE or FALSE"},
        {"Univ_Inverse_FreeLook", Camera::fnb_Univ_GetInverseFreeLook, 1, 1, nullptr},
        {"Univ_Inverse_FreeLook", Camera::fnb_Univ_GetInverseFreeLook, -1, 0,
         "Univ_Inverse_FreeLook is neither TRUE or FALSE"},
        {"mb_InterfaceEnabled", Camera::fnb_Univ_GetInterfaceEnabled, 0, 0, nullptr},
        {"mb_InterfaceEnabled", Camera::fnb_Univ_GetInterfaceEnabled, 1, 1, nullptr},
        {"mb_InterfaceEnabled", Camera::fnb_Univ_GetInterfaceEnabled, 7, 1,
         "mb_InterfaceEnabled is neither TRUE or FALSE"},
    };
    OpenScene({&Universe::kModel});
    OBJ_GameObject* universe = QuietActor(Universe::kModel);
    ENG_UniverseInstance = AI_InstanceOfObject(universe);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.variable << " " << c.value);
        setVar<std::int32_t>(universe, c.variable, c.value);
        m_diagnostics.clear();
        // No case expects -1, so a query that writes no answer fails.
        std::int32_t answer = -1;
        // No object is passed, yet the answer follows the universe's variable.
        c.query(kNoObject, &answer);
        EXPECT_EQ(answer, c.answer);
        // The null test comes first because a std::string must not be built from a null pointer.
        const bool reported = c.report && std::find(m_diagnostics.begin(), m_diagnostics.end(),
                                                    std::string(c.report)) != m_diagnostics.end();
        EXPECT_EQ(reported, c.report != nullptr);
        EXPECT_EQ(m_diagnostics.empty(), c.report == nullptr);
    }
}

} // namespace camera_options_test
