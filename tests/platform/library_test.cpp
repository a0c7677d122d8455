/*
 * Checks that loading a library fails with an error code, and that the other calls refuse a null
 * handle.
 */
#include "platform/library.h"

#include <gtest/gtest.h>

TEST(Library, NoLibraryLoadsSoOptionalHelpersStayOff)
{
    for (const char* name : {"IMAGEHLP.DLL", "\\SNDdbgV.DLL", ""})
    {
        SCOPED_TRACE(name);
        // Clears the code left by the previous name.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(LoadLibraryA(name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    }
    EXPECT_EQ(GetProcAddress(nullptr, "StackWalk64"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_FALSE(FreeLibrary(nullptr));
}
