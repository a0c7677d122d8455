#include "platform/staticorder.h"

#include <gtest/gtest.h>

#include <vector>

// This program links the shell and the libraries below it, so static initialisation ran every step of
// the start-up order before the tests: the journal holds them as they ran.
TEST(StaticOrder, TheProcessWideObjectsWereBuiltInTheOrderOfTheirSteps)
{
    const std::vector<std::int32_t> expected = {
        PLAT_kStepCrashReporter, PLAT_kStepWatchdog,      PLAT_kStepProfileList,      PLAT_kStepInputManager,
        PLAT_kStepAiCodeList,    PLAT_kStepAiDelayedList, PLAT_kStepRenderer,         PLAT_kStepTextureManager,
        PLAT_kStepVertexShaders, PLAT_kStepPixelShaders,  PLAT_kStepRenderStateCache, PLAT_kStepRenderState,
        PLAT_kStepDrawList,      PLAT_kStepWorldTables,   PLAT_kStepNavMapTexts,      PLAT_kStepAlgorithm3D,
        PLAT_kStepSoundManager,  PLAT_kStepMenuGlue,      PLAT_kStepMenuGlue,         PLAT_kStepMenuGlue,
        PLAT_kStepMenuGlue,      PLAT_kStepMenuGlue,
    };
    const auto journal = PLAT_StaticJournal();
    EXPECT_EQ(std::vector<std::int32_t>(journal.begin(), journal.end()), expected);
}
