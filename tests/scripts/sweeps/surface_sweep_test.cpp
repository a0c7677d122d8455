// The third sweep: every procedure that other models call, on every kind of actor and with hostile
// arguments, gives the caller its context back and touches nothing it should not (under the sanitizers).
#include "engine/ai/aiglobals.h"
#include "engine/ai/aistack.h"
#include "engine/world/engglobals.h"
#include "platform/addr32.h"
#include "scripts/all/models.h"
#include "scripts/all/tables.h"
#include "scripts/kit/surface.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace
{
class SurfaceSweep : public ScriptTest
{
protected:
    void TearDown() override
    {
        ENG_UniverseInstance = nullptr;
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
};

TEST_F(SurfaceSweep, EveryProcedureOnEveryKindOfActorRestoresTheCallersContext)
{
    OpenScene(kAllModels);
    std::vector<ObjRef> actors = {kNoObject, kMainActor, kSecondSlot, kNotLoaded, RefOf(Plain())};
    for (const ModelDescription* model : kAllModels)
    {
        actors.push_back(RefOf(Actor(*model)));
    }
    AI_Instance* universe = Tracks({});
    ENG_UniverseInstance = universe;
    actors.push_back(ADDR32_FromPtr(universe));
    AI_Glob_SetObject(Plain(), 0);
    OBJ_GameObject* caller = Object(Tracks({}));
    for (const Surface& surface : AllSurfaces())
    {
        for (const SurfaceRow& row : surface)
        {
            for (ObjRef actor : actors)
            {
                for (int k = 0; k < 8; ++k)
                {
                    SCOPED_TRACE(testing::Message()
                                 << row.name << " actor 0x" << std::hex << actor << " k " << k);
                    AI_CurObject = AI_CallObject = caller;
                    AI_CurInstance = AI_CallInstance = caller->extended->ai;
                    row.call(actor, k);
                    EXPECT_EQ(AI_CurObject, caller);
                    EXPECT_EQ(AI_CallObject, caller);
                    EXPECT_EQ(AI_CurInstance, caller->extended->ai);
                    EXPECT_EQ(AI_CallInstance, caller->extended->ai);
                }
            }
        }
    }
}

} // namespace
