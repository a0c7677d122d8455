#include "platform/backend.h"

#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

TEST(Backend, NamesChooseABackend)
{
    struct Case
    {
        const char* name;
        bool known;
    };
    const Case cases[] = {{nullptr, true}, {"", true}, {"headless", true}, {"Headless", false}, {"sdl", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "(none)");
        PLAT_BackendKind kind{};
        EXPECT_EQ(PLAT_ParseBackend(c.name, &kind), c.known);
        if (c.known)
        {
            EXPECT_EQ(kind, PLAT_BackendKind::Headless);
        }
    }
}

// The choice is made once a process: a fresh process for each value, since an earlier test of this
// program (or the process a fork copies) may have made it already.
TEST(Backend, TheEnvironmentChoosesAndAnUnknownNameStopsTheProcess)
{
    struct Case
    {
        const char* value;
        int status;
        const char* out;
    };
    const TempDir folder;
    for (const Case& c : {Case{"headless", 0, "headless\n"}, Case{"", 0, "headless\n"}, Case{"vulkan", 255, ""}})
    {
        SCOPED_TRACE(c.value);
        const ProgramRun run =
            RunProgramInFolder(folder.Path(), {TVM_PLATFORM_PROBE, {"backend"}, {{"TVM_BACKEND", c.value}}});
        EXPECT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, c.out);
    }
}
