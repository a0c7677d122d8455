// The lever core under both lever models: the same use by the player gives each model's own values, limit
// codes, release code and angle reports.
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/rotatingleverex.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace scripts;

namespace lever_test
{
constexpr float kStep = 0.1f;

// One lever model as the player's scripts call it.
struct LeverModel
{
    // Used for the trace only, so that a failed check names the model it came from.
    const char* name;
    const ModelDescription* model;
    void (*activate)(ObjRef, std::int32_t*);
    // Writes through the second argument how much of the wanted change was applied, which is less
    // than asked when a limit cuts the turn.
    void (*rotate)(ObjRef, float*, float, std::int32_t);
    void (*release)(ObjRef, std::int32_t*);
};

const LeverModel kWithTables{"RotatingLeverEx", &RotatingLeverEx::kModel, RotatingLeverEx::fn_Activate,
                             RotatingLeverEx::fn_Rotate, RotatingLeverEx::fn_Release};
const LeverModel kPlain{"IO_RotatingLever", &IO_RotatingLever::kModel, IO_RotatingLever::fn_Activate,
                        IO_RotatingLever::fn_Rotate, IO_RotatingLever::fn_Release};

// Shares one started IO manager between both models. Lever must run after the test has set
// watcher, because it writes the reference of watcher into the lever before start.
class LeverCoreTest : public ScriptTest
{
protected:
    // The manager is mapped under its key and has had init and start before a test makes a lever,
    // so the lever finds it ready when its own start runs.
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&RotatingLeverEx::kModel, &IO_RotatingLever::kModel, &IO_Manager::kModel}, {IO_Manager::kObjectKey});
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        ENG_UniverseInstance = universe;
        ioManager = Actor(IO_Manager::kModel, false);
        MapObject(IO_Manager::kObjectKey, ioManager);
        AI_RaiseEvent(ioManager, kEventInit);
        AI_RaiseEvent(ioManager, kEventStart);
    }
    void TearDown() override
    {
        // The global is cleared first, so it does not point at this test's instance once the base
        // fixture tears down.
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    // A lever of the model looking along +y, turning between 0 and 90 degrees, telling the watcher every
    // value it has, id 5.
    OBJ_GameObject* Lever(const LeverModel& m)
    {
        OBJ_GameObject* lever = Actor(*m.model, false);
        AI_Obj_SetSightAndUp(lever, {0, 1, 0}, {0, 0, 1});
        setVar<float>(lever, "mf_MaxAngle", 90.0f);
        setVar<std::int32_t>(lever, "mi_IOId", 5);
        setVar<std::int32_t>(lever, "mi_LimitMessagesOn", 1);
        setVar<std::int32_t>(lever, "mi_ActivationMessagesOn", 1);
        setVar<std::int32_t>(lever, "mi_StepValuesOn", 1);
        AI_Instance* self = AI_InstanceOfObject(lever);
        // Looks the array up by name in the lever at hand and views it as ten slots, so one helper
        // serves both models whatever their layouts.
        const auto run = [&](const char* name) { return scripts::Run<std::int32_t>{Offset(lever, name), 10}; };
        SetAt(self, scripts::Run<std::uint32_t>{Offset(lever, "mao_EventObjects"), 10}, 0, RefOf(watcher));
        // Action 5 at the upper limit and 7 at the stop come back as codes 5 and 7 from the plain
        // lever; the expected list of the other model holds neither.
        SetAt(self, run("mai_ActionAtMax"), 0, 5);
        SetAt(self, run("mai_ActionAtStop"), 0, 7);
        AI_RaiseEvent(lever, kEventInit);
        AI_RaiseEvent(lever, kEventStart);
        return lever;
    }
    // The pointers lead into the list of received messages, so they are read before another frame
    // can add to it.
    std::vector<const AI_Message*> To(OBJ_GameObject* receiver)
    {
        std::vector<const AI_Message*> got;
        for (const ReceivedMessage& r : Received())
        {
            if (r.receiver == receiver)
            {
                got.push_back(&r.message);
            }
        }
        return got;
    }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* ioManager = nullptr;
    OBJ_GameObject* watcher = nullptr;
    OBJ_GameObject* gate = nullptr;
};

// Plays the same grip, three turns and release on each model and compares everything that the
// event object and the registered GP were sent.
TEST_F(LeverCoreTest, OneUseGivesEachModelItsOwnValuesCodesAndReports)
{
    struct Case
    {
        const LeverModel* model;
        std::vector<std::int32_t> told;  // the Event codes to the event object, sorted
        bool releaseCarriesAngle;        // 261 with the angle in +32
        std::vector<std::int32_t> gpIds; // the ids the GPs got, sorted
    };
    // The lever with step tables sends its step value only with a due step (none in the first direction).
    for (const Case& c : {Case{&kWithTables, {0, 260, 261, 4321}, true, {2}},
                          Case{&kPlain, {5, 7, 239, 260, 261}, false, {2, 213, 213, 213}}})
    {
        SCOPED_TRACE(c.model->name);
        // Both receivers are made anew for each case, so messages from the first model's run are
        // not counted for the second.
        watcher = Receiver();
        gate = Receiver();
        AI_Obj_ChangeControlFlags(gate, 0x40000, 0);
        IO_Manager::fn_RegisterGP(RefOf(ioManager), RefOf(gate));
        OBJ_GameObject* lever = Lever(*c.model);
        std::int32_t held = 0;
        float applied = 0.0f;
        c.model->activate(RefOf(lever), &held);
        c.model->rotate(RefOf(lever), &applied, 0.5f, 1);
        Frame(kStep);
        // With 0.5 already turned and a limit of 90 degrees, about 1.5708, only about 1.0708 of
        // these 2.0 can be applied.
        c.model->rotate(RefOf(lever), &applied, 2.0f, 1);
        EXPECT_NEAR(applied, var<float>(lever, "mf_MaxAngle") - 0.5f, 1e-6f) << "only the part up to the limit";
        Frame(kStep);
        // The turn back leaves the limit, and the release follows before a frame has passed, so
        // the lever is let go while still moving.
        c.model->rotate(RefOf(lever), &applied, -0.1f, 1);
        c.model->release(RefOf(lever), &held);
        Frame(kStep);
        // Delayed values arrive together, in no order of their own.
        std::vector<std::int32_t> told;
        const AI_Message* released = nullptr;
        for (const AI_Message* m : To(watcher))
        {
            told.push_back(m->i1);
            // Keeps the release message itself, because its f1 is checked below as well as its
            // code.
            released = m->i1 == objects::kEventReleased ? m : released;
        }
        std::sort(told.begin(), told.end());
        EXPECT_EQ(told, c.told);
        // Stops the test here when no release code came, since the next check reads through the
        // pointer.
        ASSERT_NE(released, nullptr);
        EXPECT_NEAR(released->f1, c.releaseCarriesAngle ? var<float>(lever, "mf_Angle") : 0.0f, 1e-6f);
        std::vector<std::int32_t> gpIds;
        for (const AI_Message* m : To(gate))
        {
            gpIds.push_back(m->id);
            // The plain lever is expected to give three of the 213 entries, as many as the rotate
            // calls; i2 is the id 5 set in Lever.
            if (m->id == objects::kMsgFollow)
            {
                EXPECT_EQ(m->i1, 3);
                EXPECT_EQ(m->i2, 5);
            }
        }
        std::sort(gpIds.begin(), gpIds.end());
        EXPECT_EQ(gpIds, c.gpIds);
    }
}

} // namespace lever_test
