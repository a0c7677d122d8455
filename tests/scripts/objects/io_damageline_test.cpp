// The damage line: started, it copies its templates at points spaced along its x axis after its waits,
// up to its point count, hits the actors in its volume through the actor manager, and destroys its copies
// with itself.
#include "scripts/objects/io_damageline.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/support/actor_manager_scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scripts;

namespace io_damageline_test
{
// An eighth of a second is exact in binary, so the 0.5 s wait set in Line comes to four whole
// frames without rounding drift.
constexpr float kStep = 0.125f;
const auto kTemplates = RunOf<std::uint32_t>(IO_DamageLine::kVars, "mao_Templates");
const auto kSpawned = RunOf<std::uint32_t>(IO_DamageLine::kVars, "mao_Spawned");
const auto kPoints = ArrayOf<MATH_Vector>(IO_DamageLine::kVars, "mav_Points");

// The fixture keeps one listed actor inside the volume, and Line builds each damage line round it.
// Minimum and maximum are set equal, so the drawn lengths and waits are fixed and the points can
// be checked by number.
class DamageLineTest : public ActorManagerScene
{
protected:
    void SetUp() override
    {
        ActorManagerScene::SetUp();
        OpenWithActorManager({&IO_DamageLine::kModel});
        UseTestWorld(); // the copies are made in it
        victim = ListedActor(1, {0.5f, 0.0f, 0.0f});
        Frame(kStep);
    }
    // A line at the origin of length 4 with two templates (spacing 4), three points after the first, a
    // wait of 0.5 s between them and a volume of +-1.
    OBJ_GameObject* Line(std::int32_t templates = 2, std::int32_t points = 3)
    {
        OBJ_GameObject* line = Actor(IO_DamageLine::kModel, false);
        ActiveBox(line, 1.0f);
        AI_Instance* self = AI_InstanceOfObject(line);
        // Both template slots are filled whatever count is asked for; a count of 40 serves only to
        // test the bound.
        for (std::uint32_t t = 0; t < 2; ++t)
        {
            OBJ_GameObject* source = Plain();
            // The templates' x of 0 matches none of the expected points (-2, 2, 6 and 10), so a
            // copy left at its template's place would fail the position check.
            AI_Obj_SetPosition(source, {0.0f, 0.0f, -20.0f});
            SetAt(self, kTemplates, t, RefOf(source));
        }
        setVar<std::int32_t>(line, "mi_TemplateCount", templates);
        setVar<std::int32_t>(line, "mi_PointCount", points);
        setVar<float>(line, "mf_LengthMin", 4.0f);
        setVar<float>(line, "mf_LengthMax", 4.0f);
        setVar<float>(line, "mf_IntervalMin", 0.5f);
        setVar<float>(line, "mf_IntervalMax", 0.5f);
        setVar<float>(line, "mf_HitStrength", 3.0f);
        // The variables must be set before these two events: the second test reads the bounded
        // counts straight after them, with no frame run in between.
        AI_RaiseEvent(line, kEventInit);
        AI_RaiseEvent(line, kEventStart);
        return line;
    }
    OBJ_GameObject* victim = nullptr;
};

TEST_F(DamageLineTest, ItSpawnsItsCopiesAlongTheLineHitsTheActorsInsideAndDestroysTheCopies)
{
    OBJ_GameObject* line = Line();
    AI_Msg_SendId(line, objects::kMsgSwitchOn, 0);
    // 40 frames are 5 s, well past the three waits of 0.5 s, so a spawner that ignored its point
    // count would have gone beyond point 3.
    Frames(40, kStep);
    AI_Instance* self = AI_InstanceOfObject(line);
    EXPECT_EQ(var<std::int32_t>(line, "mi_NextPoint"), 4) << "points 0 to the point count";
    ASSERT_EQ(var<std::int32_t>(line, "mi_SpawnedCount"), 8) << "two copies a point";
    EXPECT_EQ(self->tracks[2].function, nullptr) << "the spawner stopped";
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const MATH_Vector point = GetAt(self, kPoints, i);
        EXPECT_NEAR(point.x, -2.0f + 4.0f * static_cast<float>(i), 1e-4f);
        for (int t = 0; t < 2; ++t)
        {
            // Copies are stored point by point: point 1 has slots 2 and 3, point 3 has slots 6 and
            // 7.
            OBJ_GameObject* copy = ObjectOf(GetAt(self, kSpawned, 2 * i + t));
            ASSERT_NE(copy, nullptr);
            EXPECT_NEAR(PositionOf(RefOf(copy)).x, point.x, 1e-4f);
        }
    }
    int hits = 0;
    for (const ReceivedMessage& r : Received())
    {
        if (r.receiver == victim && r.message.id == objects::kMsgHurt)
        {
            ++hits;
            EXPECT_EQ(r.message.f1, 3.0f);
        }
    }
    EXPECT_GT(hits, 0);
    // The copies are noted before the removal, because it empties the slots they are read from.
    std::vector<OBJ_GameObject*> copies;
    for (int s = 0; s < 8; ++s)
    {
        copies.push_back(ObjectOf(GetAt(self, kSpawned, s)));
    }
    AI_RaiseEvent(line, kEventRemoval);
    for (OBJ_GameObject* copy : copies)
    {
        EXPECT_TRUE(AI_Obj_WasDestroyed(copy));
    }
    EXPECT_EQ(GetAt(self, kSpawned, 0), kNoObject);
}

TEST_F(DamageLineTest, OneTemplateSpacesItsPointsByNothingAndTheCountsAreBounded)
{
    OBJ_GameObject* line = Line(1, 500);
    EXPECT_EQ(var<std::int32_t>(line, "mi_PointCount"), 100);
    // Called directly, so the spacing is worked out without a message or a frame; it comes to 0
    // although the length is 4.
    IO_DamageLine::fn_StartLine(RefOf(line));
    EXPECT_EQ(var<float>(line, "mf_Spacing"), 0.0f);
    EXPECT_EQ(var<std::int32_t>(Line(40), "mi_TemplateCount"), 10);
}

} // namespace io_damageline_test
