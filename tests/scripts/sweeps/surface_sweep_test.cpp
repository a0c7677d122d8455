// The third sweep: every procedure that other models call, on every kind of actor and on every model's
// actor under the run sweep's hostile fillings, with hostile arguments, gives the caller its context back
// and writes nothing past any sweep actor's block (their guard tails), under the sanitizers. Its cost grows
// with the procedures times the models: the procedures are dealt out to shards that run as tests of their
// own.
#include "engine/ai/aistack.h"
#include "engine/world/engglobals.h"
#include "platform/addr32.h"
#include "scripts/all/tables.h"
#include "scripts/kit/surface.h"
#include "tests/support/run_sweep.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace surface_sweep_test
{
constexpr int kShards = 8;

class SurfaceSweep : public RunSweepScene, public testing::WithParamInterface<int>
{
protected:
    // Calls the function on every procedure of this shard.
    template <class Call> void ForEachRow(Call call)
    {
        int n = 0;
        for (const Surface& surface : AllSurfaces())
        {
            for (const SurfaceRow& row : surface)
            {
                if (n++ % kShards == GetParam())
                {
                    call(row);
                }
            }
        }
    }
};

TEST_P(SurfaceSweep, EveryProcedureOnEveryKindOfActorRestoresTheCallersContext)
{
    std::vector<ObjRef> actors = {kNoObject,  kMainActor,     kSecondSlot,
                                  kNotLoaded, RefOf(Plain()), ADDR32_FromPtr(ENG_UniverseInstance)};
    for (const ModelDescription* model : scene_models::kSweptModels)
    {
        actors.push_back(RefOf(SweepActor(*model)));
    }
    OBJ_GameObject* caller = Object(Tracks({}));
    ForEachRow(
        [&](const SurfaceRow& row)
        {
            for (ObjRef actor : actors)
            {
                for (int k = 0; k < 8; ++k)
                {
                    SCOPED_TRACE(testing::Message() << row.name << " actor 0x" << std::hex << actor << " k " << k);
                    AI_CurObject = AI_CallObject = caller;
                    AI_CurInstance = AI_CallInstance = caller->extended->ai;
                    row.call(actor, k);
                    EXPECT_EQ(AI_CurObject, caller);
                    EXPECT_EQ(AI_CallObject, caller);
                    EXPECT_EQ(AI_CurInstance, caller->extended->ai);
                    EXPECT_EQ(AI_CallInstance, caller->extended->ai);
                    CheckGuardTails();
                }
            }
        });
}

// Each model's actor filled as the run sweep fills it, each procedure called on it with the filling's
// arguments: procedures read the blocks that data and other scripts wrote.
TEST_P(SurfaceSweep, EveryProcedureOnEveryHostileFillingRestoresTheCallersContext)
{
    OBJ_GameObject* caller = Object(Tracks({}));
    for (int filling = 1; filling <= kFillings; ++filling)
    {
        ForEachRow(
            [&](const SurfaceRow& row)
            {
                // Each row meets the filling itself, not what the rows before it wrote.
                for (const ModelDescription* model : scene_models::kSweptModels)
                {
                    Refill(*model, filling);
                }
                for (const ModelDescription* model : scene_models::kSweptModels)
                {
                    SCOPED_TRACE(testing::Message() << row.name << " on " << model->name << " filling " << filling);
                    AI_CurObject = AI_CallObject = caller;
                    AI_CurInstance = AI_CallInstance = caller->extended->ai;
                    row.call(RefOf(SweepActor(*model)), filling - 1);
                    EXPECT_EQ(AI_CurObject, caller);
                    EXPECT_EQ(AI_CallObject, caller);
                    EXPECT_EQ(AI_CurInstance, caller->extended->ai);
                    EXPECT_EQ(AI_CallInstance, caller->extended->ai);
                    CheckGuardTails();
                }
            });
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, SurfaceSweep, testing::Range(0, kShards));

} // namespace surface_sweep_test
