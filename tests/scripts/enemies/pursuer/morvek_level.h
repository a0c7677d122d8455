// The pursuing boss as a level places it, for the scenes that load it with their world: the universe as
// the game state (difficulty 1), the Morvek with its level data (its templates and owned objects named by
// key, each an object of the world) among the scene's other objects, its object and instance once loaded.
#pragma once

#include "engine/ai/aiglobals.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_tentacule.h"
#include "scripts/enemies/pursuer/morvek_vars.h"
#include "tests/support/script_fixture.h"

#include <iterator>
#include <vector>

namespace morvek_level
{
inline constexpr std::uint32_t kMorvekKey = 0x5C00E901;
inline constexpr std::uint32_t kManagerKey = 0x5C00E902;
inline constexpr std::uint32_t kTentacleKey = 0x5C00E903;
inline constexpr std::uint32_t kForeArmKey = 0x5C00E904;
inline constexpr std::uint32_t kPursuitForeArmKey = 0x5C00E905;
inline constexpr std::uint32_t kOwnedFirstKey = 0x5C00E910;
inline constexpr std::uint32_t kSegmentFirstKey = 0x5C00E920;
inline constexpr const char* kOwnedNames[] = {"mo_FX_Body_1",       "mo_FX_Body_2",       "mo_FX_Body_3",
                                              "mo_FX_Body_4",       "mo_FX_Billboard",    "mo_Body_Follower_1",
                                              "mo_Body_Follower_2", "mo_Body_Follower_3", "mo_Body_Follower_4"};
inline constexpr const char* kSegmentTemplates[] = {"mo_Template_Segment_1", "mo_Template_Segment_2",
                                                    "mo_Template_Segment_3", "mo_Template_Segment_4"};

// How the level gives the Morvek: its mode and further data, where it stands, and whether its body (and
// its tentacle template's) is animated and the tentacle template carries its four segment templates.
struct MorvekPlacement
{
    std::int32_t mode = scripts::Morvek::kPursuitMode;
    std::vector<tvm_tools::AiOverride> data;
    MATH_Vector at{10.0f, 0.0f, 0.0f};
    bool animated = false;
    bool segments = false;
};

class MorvekLevelTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        universe =
            Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", scripts::type::Int, {64})}});
        ENG_UniverseInstance = universe;
        scripts::Set(universe, scripts::Universe::kDifficulty, 1);
    }
    void TearDown() override
    {
        AI_Glob_ClearObject(0);
        AI_Glob_ClearObject(1);
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    // The world of the objects before the Morvek, the Morvek with its templates and owned objects, then the
    // objects after it.
    void LoadWithMorvek(std::vector<SceneObject> before, const MorvekPlacement& placement,
                        const std::vector<SceneObject>& after = {})
    {
        namespace M = scripts::Morvek;
        std::vector<tvm_tools::AiOverride> data = {
            {"mi_HP_Base", 1000},
            {"mi_HeadHP_Base", 500},
            {"mi_Info_ActorMode", static_cast<std::uint32_t>(placement.mode)},
            {"mb_LookAt_Enabled", 1},
            {"mi_AlliedType", 1},
            {"mi_ActorType", 0x100000},
            {"mi_Hurt_Param", 1},
            {"mo_Template_Tentacule", kTentacleKey},
            {"mo_Template_ForeArm", kForeArmKey},
            {"mo_Template_PursuitForeArm", kPursuitForeArmKey},
        };
        data.insert(data.end(), placement.data.begin(), placement.data.end());
        std::vector<tvm_tools::AiOverride> tentacle;
        for (std::size_t i = 0; placement.segments && i < std::size(kSegmentTemplates); ++i)
        {
            const auto key = kSegmentFirstKey + static_cast<std::uint32_t>(i);
            tentacle.push_back({kSegmentTemplates[i], key});
            before.push_back({.key = key});
        }
        before.push_back({.key = kTentacleKey,
                          .model = &scripts::Morvek_Tentacule::kModel,
                          .overrides = tentacle,
                          .messageQueue = true,
                          .animated = placement.animated});
        before.push_back({.key = kForeArmKey});
        before.push_back({.key = kPursuitForeArmKey});
        for (std::size_t i = 0; i < std::size(kOwnedNames); ++i)
        {
            const auto key = kOwnedFirstKey + static_cast<std::uint32_t>(i);
            data.push_back({kOwnedNames[i], key});
            before.push_back({.key = key});
        }
        before.push_back({.key = kMorvekKey,
                          .model = &M::kModel,
                          .overrides = data,
                          .at = placement.at,
                          .messageQueue = true,
                          .animated = placement.animated});
        before.insert(before.end(), after.begin(), after.end());
        LoadScene(before);
        morvekObject = Placed(kMorvekKey);
        morvek = scripts::RefOf(morvekObject);
    }
    AI_Instance* Block() { return AI_InstanceOfObject(morvekObject); }
    // The camera's requests since the log was last started (the notices and the inserts), by id.
    static std::vector<std::int32_t> CameraRequests()
    {
        std::vector<std::int32_t> ids;
        for (const AI_Message& request : scripts::Camera::RequestLog())
        {
            ids.push_back(request.id);
        }
        return ids;
    }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* morvekObject = nullptr;
    scripts::ObjRef morvek = scripts::kNoObject;
};

} // namespace morvek_level
