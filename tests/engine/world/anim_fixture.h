// Animated objects built in the test: a kit loaded from an archive, an object whose three channels form a
// chain under it (root, bone 1, bone 2), stepped and posed at a fixed frame time.
#pragma once

#include "engine/world/animation.h"
#include "tests/engine/world/action_fixture.h"

#include <vector>

struct ANI_Player;

class AnimTest : public ActionTest
{
public:
    static ANI_AnimData* Record(OBJ_GameObject* object);
    static ANI_Player* First(OBJ_GameObject* object);
    static float X(OBJ_GameObject* object);
    // A channel map of the actor's three channels, ids 1 to 3 at positions 0 to 2, no models; one use.
    static ANI_ChannelMap* ThreeChannelMap();

protected:
    void SetUp() override;
    void TearDown() override;

    // An animated object with the kit (one use taken), three chained channels whose local offsets are
    // (0, 0, 1) each, a bone array and a reference matrix; action 0 is set.
    OBJ_GameObject* Actor(ACT_ActionKit* kit, std::uint32_t extraIdentity = 0);
    // One frame: the animation step then the pose.
    static void Frame(OBJ_GameObject* object, float dt, const MATH_Vector* speed = nullptr);
    // Loads and frees the opened kit, so that the loader's buffers exist before a count is taken.
    void WarmUp();
    void RemoveActors();
    std::vector<OBJ_GameObject*> m_actors;
};

// A kit of the actions, in slot order, with the lists they name.
KitDesc KitOf(const std::vector<tvm_tools::ActActionDesc>& actions,
              const std::vector<std::pair<std::uint32_t, tvm_tools::EveListDesc>>& lists);
