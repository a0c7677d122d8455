// The second sweep: every registered function of every described model and test model runs a few frames on an actor
// reset to its initial values and filled with hostile values, under the sanitizers, with a puppet main
// actor in slot 0 and messages of hostile fields waiting.
#include "tests/support/run_sweep.h"
#include "tests/support/script_test_models.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace run_sweep_test
{
class RunSweep : public RunSweepScene
{
};

TEST_F(RunSweep, EveryRegisteredFunctionRunsOnInitialAndHostileFillings)
{
    for (const ModelDescription* model : scene_models::kSweptModels)
    {
        for (const KeyRow& key : model->keys)
        {
            for (int filling = 0; filling <= kFillings; ++filling)
            {
                SCOPED_TRACE(testing::Message()
                             << model->name << " key 0x" << std::hex << key.key << std::dec << " filling " << filling);
                Run(*model, key.key, filling, 3);
            }
        }
    }
}

} // namespace run_sweep_test
