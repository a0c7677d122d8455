// The camera's models as the registry and the loader take them: the fixed positions and the shared empty
// function, the zone table's two-dimensional addressing, the universe of a scene, and the one-frame flags
// that the end of the frame clears.
#include "engine/ai/airesolve.h"
#include "engine/ai/aiscript.h"
#include "engine/world/engglobals.h"
#include "platform/addr32.h"
#include "scripts/all/tables.h"
#include "scripts/camera/anyobject.h"
#include "scripts/camera/cam_manager_vars.h"
#include "scripts/camera/camera_alternate.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/registry.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/trackend.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace scripts;

namespace camera_model_test
{
const AI_ScriptRow* PlacedRow(const std::vector<AI_ScriptRow>& rows, std::uint32_t key)
{
    for (const AI_ScriptRow& row : rows)
    {
        if (row.key == key)
        {
            return &row;
        }
    }
    return nullptr;
}

TEST(CameraRegistry, FourBehavioursTakeTheirFixedPlacesAndTheEmptyFunctionHasTwoKeys)
{
    const std::vector<AI_ScriptRow> placed = PlaceRows(AllTables());
    const struct
    {
        std::uint32_t key;
        std::uint32_t position;
    } fixed[] = {
        {Camera::kModeFollowKey, 897},
        {Camera::kModeZoneKey, 898},
        {Camera::kModeFreeCamKey, 909},
        {Camera::kModeSpecialCutKey, 917},
    };
    for (const auto& c : fixed)
    {
        const AI_ScriptRow* row = PlacedRow(placed, c.key);
        ASSERT_NE(row, nullptr) << std::hex << c.key;
        EXPECT_EQ(row->position, c.position) << std::hex << c.key;
    }
    const AI_ScriptRow* first = PlacedRow(placed, Camera::kEmptyKey);
    const AI_ScriptRow* second = PlacedRow(placed, Camera::kEmptyKey2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->position, second->position);
    EXPECT_EQ(first->function, &camera::bhv_Empty);
    EXPECT_EQ(second->function, &camera::bhv_Empty);
}

class CameraModelTest : public ScriptTest
{
};

// Element (slot, row) of the zone tables is word slot + row x 200 after the two dimension words; an index
// outside either dimension reads zero and writes nowhere.
TEST_F(CameraModelTest, TheZoneTablesAreAddressedSlotFirst)
{
    OpenScene({&CAM_Manager::kModel});
    OBJ_GameObject* manager = Actor(CAM_Manager::kModel, false);
    AI_Instance* self = AI_InstanceOfObject(manager);
    const std::uint32_t base = CAM_Manager::mai_ZoneKeys.offset + 8;
    SetAt(self, CAM_Manager::mai_ZoneKeys, {5, 1}, 77);
    std::int32_t word = 0;
    std::memcpy(&word, self->live + base + (5 + 200) * 4, 4);
    EXPECT_EQ(word, 77);
    SetAt(self, CAM_Manager::mai_ZoneKeys, {199, 0}, 9);
    std::memcpy(&word, self->live + base + 199 * 4, 4);
    EXPECT_EQ(word, 9);

    const std::array<std::int64_t, 2> outside[] = {{200, 0}, {0, 2}, {-1, 0}, {0, -1}, {5, 3}};
    for (const auto& index : outside)
    {
        SCOPED_TRACE(testing::Message() << index[0] << ", " << index[1]);
        SetAt(self, CAM_Manager::mai_ZoneKeys, index, 5);
        EXPECT_EQ(GetAt(self, CAM_Manager::mai_ZoneKeys, index), 0);
    }
    EXPECT_EQ(GetAt(self, CAM_Manager::mai_ZoneKeys, {5, 1}), 77);
    EXPECT_EQ(GetAt(self, CAM_Manager::mai_ZoneKeys, {199, 0}), 9);
}

TEST_F(CameraModelTest, TheSceneUniverseIsTheGameState)
{
    constexpr std::uint32_t kManagerKey = 0x5C001001;
    LoadScene({{.key = kManagerKey, .model = &CAM_Manager::kModel}}, &Universe::kModel);
    ASSERT_NE(ENG_UniverseInstance, nullptr);
    const ObjRef resolved = AI_ResolveKey(type::Object, kGameStateKey);
    EXPECT_EQ(resolved, ADDR32_FromPtr(ENG_UniverseInstance));
    AI_Instance* state = GameStateOf(resolved);
    EXPECT_EQ(state, ENG_UniverseInstance);
    Set(state, Universe::kCamManagerPresent, 1);
    std::int32_t word = 0;
    std::memcpy(&word, ENG_UniverseInstance->live + 236, 4);
    EXPECT_EQ(word, 1);
}

// The end of the frame keeps the contract of the camera's lifecycle: the first-frame flag, the driven flag
// (kept for one more frame) and the restart flag last one frame.
TEST_F(CameraModelTest, TheEndOfTheFrameClearsTheOneFrameFlags)
{
    const struct
    {
        std::int32_t driven;
    } cases[] = {{0}, {1}};
    OpenScene({&Camera::kModel});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.driven);
        OBJ_GameObject* camera = Actor(Camera::kModel, false);
        setVar<std::int32_t>(camera, "mb_FirstFrame", 1);
        setVar<std::int32_t>(camera, "mb_ExternallyDriven", c.driven);
        setVar<std::int32_t>(camera, "mb_RestartInstant", 1);
        {
            AI_ProcedureScope scope(camera, AI_InstanceOfObject(camera));
            EXPECT_EQ(Camera::bhv_end_of_frame(), kGoOn);
        }
        EXPECT_EQ(var<std::int32_t>(camera, "mb_FirstFrame"), 0);
        EXPECT_EQ(var<std::int32_t>(camera, "mb_WasExternallyDriven"), c.driven);
        EXPECT_EQ(var<std::int32_t>(camera, "mb_ExternallyDriven"), 0);
        EXPECT_EQ(var<std::int32_t>(camera, "mb_RestartInstant"), 0);
    }
}

} // namespace camera_model_test
