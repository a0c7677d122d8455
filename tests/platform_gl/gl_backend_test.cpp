// Linking the GL library is what adds the "gl" backend.
#include "platform/backend.h"

#include <gtest/gtest.h>

TEST(GlBackend, LinkingTheLibraryAddsItsName)
{
    PLAT_BackendKind kind{};
    ASSERT_TRUE(PLAT_ParseBackend("gl", &kind));
    EXPECT_EQ(kind, PLAT_BackendKind::Gl);
    ASSERT_TRUE(PLAT_ParseBackend(nullptr, &kind));
    EXPECT_EQ(kind, PLAT_BackendKind::Headless);
    EXPECT_FALSE(PLAT_ParseBackend("GL", &kind));
}
