// The markers the enemies use: throw targets and teleport points, their typed lists and saved numbers.
#include "scripts/objects/io_teleportpoint.h"
#include "scripts/objects/io_throwtarget.h"

#include "engine/ai/airun.h"
#include "engine/world/engglobals.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/objects.h"
#include "scripts/objects/protocol.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace scripts;

namespace io_markers_test
{
// Sets up a live manager and an instance for saved numbers around each test. A marker made here
// registers with that manager, and a later marker with the same mk_owner can take over the numbers
// an earlier one saved.
class MarkerTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_ThrowTarget::kModel, &IO_TeleportPoint::kModel, &IO_Manager::kModel}, {IO_Manager::kObjectKey});
        // The instance holds one array, "state", of 64 ints. It is published through the engine
        // global before the manager gets its first event, so script code that looks for the global
        // finds it from the start.
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        ENG_UniverseInstance = universe;
        manager = Actor(IO_Manager::kModel, false);
        MapObject(IO_Manager::kObjectKey, manager);
        // The manager is mapped and has run both of its events before a marker exists, because
        // markers enter its typed lists while they start.
        AI_RaiseEvent(manager, kEventInit);
        AI_RaiseEvent(manager, kEventStart);
    }
    void TearDown() override
    {
        // The global is cleared before the base class tears the scene down, so it does not keep
        // pointing at an instance of a finished test.
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    // Values are written between creating the actor and raising its events, so its set-up code
    // reads them as if they had come from level data. An owner of -1 means it has none, and an
    // empty list leaves the model's defaults in place.
    OBJ_GameObject* Marker(const ModelDescription& model, std::int32_t owner,
                           std::vector<std::pair<const char*, std::int32_t>> values)
    {
        OBJ_GameObject* marker = Actor(model, false);
        setVar<std::int32_t>(marker, "mk_owner", owner);
        for (const auto& [name, value] : values)
        {
            setVar<std::int32_t>(marker, name, value);
        }
        AI_RaiseEvent(marker, kEventInit);
        AI_RaiseEvent(marker, kEventStart);
        return marker;
    }
    std::int32_t Typed(std::int32_t type)
    {
        // Starts at -1 so that a call that writes nothing can't pass for an empty list, which
        // gives 0.
        std::int32_t count = -1;
        IO_Manager::fn_GetTypedIOCount(RefOf(manager), &count, type);
        return count;
    }
    bool Diagnosed(const std::string& text) const
    {
        // The whole text has to match, so changing a single character of a script's message fails
        // the tests that look for it.
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* manager = nullptr;
};

TEST_F(MarkerTest, ASingleUseTargetSwitchedOffStaysOffAfterACheckpointAndAReload)
{
    OBJ_GameObject* target = Marker(IO_ThrowTarget::kModel, 0x5C00E601, {{"mi_SingleUse", 1}});
    EXPECT_EQ(Typed(objects::kTypeThrowTarget), 1);
    std::int32_t first = -1;
    objects::fni_GetFirstInt(RefOf(target), &first);
    EXPECT_EQ(first, 1) << "active after its set-up";
    IO_ThrowTarget::fn_SetActiveStatus(RefOf(target), 0);
    // The checkpoint is a message, so a frame has to run before the target handles it and its
    // numbers are saved.
    AI_Msg_SendFull(target, objects::kMsgNotify, manager, nullptr, {}, {}, 0, 0, objects::kNotifyCheckpoint, 0);
    Frame();
    // Shares the owner of the first target but is given no values. The inactive status and the
    // single-use flag read below are therefore expected from the saved numbers.
    OBJ_GameObject* again = Marker(IO_ThrowTarget::kModel, 0x5C00E601, {});
    objects::fni_GetFirstInt(RefOf(again), &first);
    EXPECT_EQ(first, 0);
    std::int32_t single = 0;
    IO_ThrowTarget::fn_IsSingleUse(RefOf(again), &single);
    EXPECT_EQ(single, 1);
    AI_RaiseEvent(target, kEventRemoval);
    AI_RaiseEvent(again, kEventRemoval);
    EXPECT_EQ(Typed(objects::kTypeThrowTarget), 0);
}

TEST_F(MarkerTest, TheTargetsTextsGoToTheHookAndAnInvalidStatusIsStoredAllTheSame)
{
    struct Case
    {
        const char* what;
        std::int32_t owner;
        std::int32_t singleUse;
        const char* text; // nullptr: none
    };
    // The missing owner is reported only when the target is single use, since the first case has
    // no owner either and must stay silent.
    const Case cases[] = {
        {"no owner, not single use: silent", -1, 0, nullptr},
        {"no owner, single use", -1, 1, "IO_ThrowTarget: Object has no mk_owner to use to save it's data"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_diagnostics.clear();
        Marker(IO_ThrowTarget::kModel, c.owner, {{"mi_SingleUse", c.singleUse}});
        EXPECT_EQ(m_diagnostics.empty(), c.text == nullptr);
        if (c.text)
        {
            EXPECT_TRUE(Diagnosed(c.text));
        }
    }
    OBJ_GameObject* target = Marker(IO_ThrowTarget::kModel, -1, {});
    m_diagnostics.clear();
    // 5 is neither of the two statuses, 0 and 1. The call reports it but still writes it, so code
    // reading _i_ActiveStatus can meet other numbers.
    IO_ThrowTarget::fn_SetActiveStatus(RefOf(target), 5);
    EXPECT_TRUE(Diagnosed("IO_ThrowTarget::fn_SetActiveStatus : invalid value for _i_ActiveStatus"));
    EXPECT_EQ(var<std::int32_t>(target, "_i_ActiveStatus"), 5);
}

TEST_F(MarkerTest, ATeleportPointKeepsSixBitsOfItsLevelAndValue)
{
    struct Case
    {
        std::int32_t level, value;
        std::int32_t levelBack, valueBack;
    };
    // Six bits hold 0 to 63, so 63 comes back whole. 64 is 0x40 and loses its single set bit,
    // giving 0, and 65 is 0x41 and keeps the lowest bit, giving 1.
    const Case cases[] = {{0, 0, 0, 0}, {2, 63, 2, 63}, {63, 1, 63, 1}, {64, 65, 0, 1}};
    std::int32_t owner = 0x5C00E610;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.value);
        OBJ_GameObject* point = Marker(IO_TeleportPoint::kModel, owner, {{"mi_Level", c.level}, {"mi_Value", c.value}});
        EXPECT_EQ(Typed(objects::kTypeTeleportPoint), 1);
        AI_RaiseEvent(point, kEventRemoval);
        EXPECT_EQ(Typed(objects::kTypeTeleportPoint), 0);
        // Built without a level or value, so what it holds after its start is what the first point
        // left under this owner.
        OBJ_GameObject* again = Marker(IO_TeleportPoint::kModel, owner, {});
        EXPECT_EQ(var<std::int32_t>(again, "mi_Level"), c.levelBack);
        EXPECT_EQ(var<std::int32_t>(again, "mi_Value"), c.valueBack);
        AI_RaiseEvent(again, kEventRemoval);
        // A new owner for each case keeps one case's saved numbers from reaching the next.
        ++owner;
    }
    m_diagnostics.clear();
    Marker(IO_TeleportPoint::kModel, -1, {});
    EXPECT_TRUE(Diagnosed("IO_TeleportPoint: Object has no mk_owner to use to save it's data"));
}

TEST_F(MarkerTest, TheSecondIntOfAnyBlockIsSet)
{
    OBJ_GameObject* target = Marker(IO_ThrowTarget::kModel, -1, {});
    // The setter goes by position in the variable block, not by name. In a throw target the second
    // int is mi_Order, while in the manager it is the int at offset 4, just past the first one.
    // Reordering a model's variables would change what this call writes.
    objects::fni_SetSecondInt(RefOf(target), 9);
    EXPECT_EQ(var<std::int32_t>(target, "mi_Order"), 9);
    objects::fni_SetSecondInt(RefOf(manager), 4);
    EXPECT_EQ(Get(AI_InstanceOfObject(manager), Var<std::int32_t>{4}), 4) << "the manager's first IO id";
}

} // namespace io_markers_test
