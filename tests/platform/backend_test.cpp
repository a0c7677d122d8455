#include "platform/backend.h"

#include "tests/support/child_process.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(Backend, NamesChooseABackend)
{
    struct Case
    {
        const char* name;
        bool known;
    };
    const Case cases[] = {
        {nullptr, true}, {"", true}, {"headless", true}, {"Headless", false}, {"sdl", false}};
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

TEST(Backend, TheEnvironmentChoosesAndAnUnknownNameStopsTheProcess)
{
    struct Case
    {
        const char* value;
        int status;
    };
    for (const Case& c : {Case{"headless", 0}, Case{"", 0}, Case{"vulkan", 255}})
    {
        SCOPED_TRACE(c.value);
        const ChildResult result = RunInChild(
            [&c]
            {
                setenv("TVM_BACKEND", c.value, 1);
                return PLAT_Backend() == PLAT_BackendKind::Headless ? 0 : 1;
            });
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, c.status);
    }
}
