// The animation benchmark's scene, also run by the steady-state allocation test: 200 animated objects of
// 32 chained channels in a world, each playing a looping action of two 2-second items whose lists hold
// root position and rotation tracks and one rotation track a channel, keys every 5 frames; the kit is
// loaded from an archive written in a temporary folder.
#pragma once

#include "engine/base/matrix.h"
#include "engine/base/quaternion.h"
#include "engine/loading/loaderflags.h"
#include "tests/support/restore_on_exit.h"
#include "tests/support/temp_dir.h"

#include <cstdint>
#include <vector>

struct ACT_ActionKit;
struct OBJ_GameObject;
struct WOR_World;

namespace animation_scene
{
constexpr int kObjects = 200;
constexpr int kChannels = 32;
constexpr int kStep = 5;         // frames between keys
constexpr int kItemFrames = 120; // 2 s
constexpr int kKeys = kItemFrames / kStep + 1;
constexpr float kDt = 1.0f / 60.0f;

int FatherOf(int channel);
// A channel's local matrix before its rotation: a quarter unit along z from its father.
MATH_Matrix Offset();

class Scene
{
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool Ok() const { return m_ok; }
    // The frame's animation work: the step then the pose of every object.
    void Frame();
    // An item's rotations: per channel, kKeys quaternions.
    const std::vector<MATH_Quaternion>& Rotations(int item) const { return m_rotations[item]; }
    OBJ_GameObject* Object(int i) const { return m_objects[static_cast<std::size_t>(i)]; }
    // Half the objects swap actions with a 4-frame blend.
    void ChangeHalf();

private:
    OBJ_GameObject* Actor();

    RestoreOnExit<std::uint32_t> m_speedMode{LOA_SpeedModeEnabled};
    TempDir m_dir;
    bool m_ok = false;
    ACT_ActionKit* m_kit = nullptr;
    WOR_World* m_world = nullptr;
    std::vector<OBJ_GameObject*> m_objects;
    std::vector<MATH_Quaternion> m_rotations[2];
};
} // namespace animation_scene
