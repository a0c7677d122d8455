/*
 * Sets up a running manager with one registered receiver and reads back what the test recorded.
 * StartIoManager has to come before anything that uses the manager or the receiver, while TearDown
 * undoes the one global it sets. Told and Reported only search the recorded messages and
 * diagnostics.
 */
#include "tests/support/io_manager_fixture.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_movingdoor_model.h"
#include "scripts/objects/protocol.h"

#include <algorithm>
#include <vector>

namespace
{
// The control flag of an object whose main activation switch is on: the manager tells only such GPs.
constexpr std::int32_t kActive = 0x40000;
} // namespace

void IoManagerTest::StartIoManager()
{
    universe =
        Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", scripts::type::Int, {64})}});
    // Set before the events below are raised, so that a handler that looks up the universe finds
    // this one.
    ENG_UniverseInstance = universe;
    manager = Actor(scripts::IO_Manager::kModel, false);
    MapObject(scripts::IO_Manager::kObjectKey, manager);
    AI_RaiseEvent(manager, scripts::kEventInit);
    AI_RaiseEvent(manager, scripts::kEventStart);
    gp = Receiver();
    AI_Obj_ChangeControlFlags(gp, kActive, 0);
    scripts::IO_Manager::fn_RegisterGP(scripts::RefOf(manager), scripts::RefOf(gp));
}

OBJ_GameObject* IoManagerTest::RisingDoor(const MATH_Vector& at)
{
    OBJ_GameObject* door = Actor(scripts::IO_MovingDoor::kModel, false);
    AI_Obj_SetPosition(door, at);
    // The variables are written before the init and start events, so the handlers of both already
    // see these values.
    setVar<MATH_Vector>(door, "mv_Translation", {0, 0, 3});
    setVar<float>(door, "mf_OpenDuration", 1.0f);
    setVar<float>(door, "mf_CloseDuration", 1.0f);
    setVar<float>(door, "mf_OpenWait", 1.0f);
    AI_RaiseEvent(door, scripts::kEventInit);
    AI_RaiseEvent(door, scripts::kEventStart);
    return door;
}

void IoManagerTest::TearDown()
{
    // Without this the global would still point at this test's universe when the next test begins.
    ENG_UniverseInstance = nullptr;
    ScriptTest::TearDown();
}

std::vector<std::pair<int, std::int32_t>> IoManagerTest::Told(OBJ_GameObject* receiver) const
{
    std::vector<std::pair<int, std::int32_t>> told;
    for (const ReceivedMessage& r : Received())
    {
        // Other messages and other receivers are skipped; the pairs keep the order of the
        // recording.
        if (r.receiver == receiver && r.message.id == scripts::objects::kMsgEvent)
        {
            told.emplace_back(r.frame, r.message.i1);
        }
    }
    return told;
}

bool IoManagerTest::Reported(const std::string& text) const
{
    return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
}
