#include "Extern/Kelm/private/engine/common/src/directories/snddirectory.h"
#include "Extern/Kelm/private/engine/common/src/directories/sndfilename.h"
#include "Extern/Kelm/private/engine/common/src/directories/sndtoc.h"
#include "Extern/Kelm/private/engine/common/src/project/sndproject.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojectsettings.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/threads/sndthread.h"
#include "tests/kelm/project/sndproject_fixture.h"

#include <atomic>
#include <thread>

namespace sndsharedstate_test
{
using SndSharedStateTest = SndProjectFixture;

// What a mixing tick reads while it prepares a streamed part: it holds the tool mutex, so it must never
// reach for the sound mutex (the debug lock-order check stops the test if it does), and the main thread's
// project loads, unloads and language changes must never free what it is reading.
TEST_F(SndSharedStateTest, TheTickReadsWhileTheMainThreadReplacesTheProject)
{
    SaveProject(tvm_tools::WriteSoundProject(FullProject()));
    SND_fn_vSetCurrentLangDirectory("english");
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::thread tick(
        [&]
        {
            while (!done.load())
            {
                SND_M_LOCK_TOOL();
                char path[256];
                SND_fn_vResolveFileName("voice.sb0", path, sizeof path);
                SND_fn_lFindInSndToc("demo.sb0");
                SND_fn_pstGetMttChannelState(12);
                SND_fn_lGetMaxStreamCount();
                SND_GetDirectories();
                reads.fetch_add(1);
            }
        });
    for (int round = 0; round < 60 || reads.load() < 10; ++round)
    {
        ASSERT_EQ(SND_fn_bLoadProjectSnd("gamesnd"), 1);
        SND_fn_vSetCurrentLanguage(round % 2 == 0 ? "french" : "english");
        SND_fn_vAddPartialDirectory("patch/");
        SND_fn_vRemovePartialDirectory("patch/");
        ASSERT_EQ(SND_fn_bUnLoadProjectSnd(), 1);
    }
    done = true;
    tick.join();
    EXPECT_EQ(SND_fn_lFindInSndToc("demo.sb0"), SND_kSndTocUnusable);
}

} // namespace sndsharedstate_test
