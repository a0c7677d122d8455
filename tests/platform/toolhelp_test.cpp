/*
 * Walks the module list of the running process through the Toolhelp calls and checks its order,
 * its address ranges and the errors for bad requests. A helper takes a snapshot, copies its
 * entries into a vector and closes the handle, so the first test works on plain values. The second
 * test makes the calls itself, each with one thing wrong.
 */
#include "platform/process.h"
#include "platform/sync.h"
#include "platform/toolhelp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace toolhelp_test
{
std::vector<MODULEENTRY32> Modules()
{
    std::vector<MODULEENTRY32> modules;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, 0);
    EXPECT_NE(snapshot, INVALID_HANDLE_VALUE);
    MODULEENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry))
    {
        modules.push_back(entry);
    }
    // Module32Next returns FALSE both at the end and on failure, so the last error tells them
    // apart. It has to be read before CloseHandle, which may change it.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(CloseHandle(snapshot));
    return modules;
}

bool Contains(const MODULEENTRY32& module, const void* address)
{
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    const auto base = reinterpret_cast<std::uintptr_t>(module.modBaseAddr);
    // The end is exclusive: with base 0x1000 and size 0x200, 0x11FF is inside and 0x1200 is not.
    return value >= base && value < base + module.modBaseSize;
}

TEST(Modules, TheSnapshotListsTheExecutableFirstThenTheLibraries)
{
    const std::vector<MODULEENTRY32> modules = Modules();
    ASSERT_GE(modules.size(), 2u);
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
    const MODULEENTRY32& executable = modules[0];
    EXPECT_STREQ(executable.szExePath, path);
    EXPECT_STREQ(executable.szModule, "platform_tests");
    // Its code, and a function of its own, lie within its base and size.
    EXPECT_TRUE(Contains(executable, reinterpret_cast<const void*>(&Modules)));
    EXPECT_LT(reinterpret_cast<std::uintptr_t>(executable.modBaseAddr), std::uintptr_t{1} << 32);

    bool sawC = false;
    for (const MODULEENTRY32& module : modules)
    {
        SCOPED_TRACE(module.szExePath);
        EXPECT_EQ(std::string(module.szExePath, 3), "C:\\");
        EXPECT_GT(module.modBaseSize, 0u);
        EXPECT_EQ(module.hModule, module.modBaseAddr);
        sawC = sawC || Contains(module, reinterpret_cast<const void*>(&getpid));
    }
    EXPECT_TRUE(sawC);
}

TEST(Modules, RefusedRequests)
{
    EXPECT_EQ(CreateToolhelp32Snapshot(0x2, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, static_cast<DWORD>(getpid()) + 1), INVALID_HANDLE_VALUE);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, static_cast<DWORD>(getpid()));
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    MODULEENTRY32 entry{};
    entry.dwSize = sizeof entry - 1;
    EXPECT_FALSE(Module32First(snapshot, &entry));
    EXPECT_EQ(GetLastError(), ERROR_BAD_LENGTH);
    CloseHandle(snapshot);
    // The size is put right again, so the closed handle is the only reason left for a refusal.
    entry.dwSize = sizeof entry;
    EXPECT_FALSE(Module32Next(snapshot, &entry));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

} // namespace toolhelp_test
