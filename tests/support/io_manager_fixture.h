// The track level of the interactive objects: a universe with its state words, the interactive-object
// manager's object under its key (set up and started) and a recording GP registered with it; what the
// objects tell their targets and the GPs is read back as Event codes with their frames.
#pragma once

#include "scripts/kit/description.h"
#include "tests/support/script_fixture.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class IoManagerTest : public ScriptTest
{
protected:
    void TearDown() override;
    // After an OpenScene that lists the manager's model and its object key: the universe, the manager and
    // the GP.
    void StartIoManager();
    // The Event codes (+40 of id 2) the receiver got, with the frame each came in.
    std::vector<std::pair<int, std::int32_t>> Told(OBJ_GameObject* receiver) const;
    bool Reported(const std::string& text) const;
    // A moving door at the point (its model in the scene) that rises 3 units in a second when asked, waits a
    // second open and closes in a second; its events raised.
    OBJ_GameObject* RisingDoor(const MATH_Vector& at);

    AI_Instance* universe = nullptr;
    OBJ_GameObject* manager = nullptr;
    OBJ_GameObject* gp = nullptr;
};
