/*
 * Makes child processes fault on purpose, then checks the report each one leaves and the status it
 * exits with. A fault runs only after the reporter is installed in that child, so the test process
 * survives and reads the report from the temporary folder afterwards. One table pairs each fault
 * with its expected status and description line. A separate test covers a child that installs the
 * reporter and ends normally.
 */
#include "pc/app/crashreporter.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace crashreporter_test
{
// Volatile, so the compiler cannot see that the address is null and must emit the accesses below
// as written.
volatile std::uintptr_t g_badAddress = 0;
// Always true; the compiler cannot know, so the recursion below compiles as written.
volatile bool g_deeper = true;

// Sanitizers are switched off here because their own check of the access would come before the
// real fault.
__attribute__((noinline, no_sanitize("address", "undefined"))) void WriteToNull()
{
    *reinterpret_cast<volatile int*>(g_badAddress) = 1;
}

// The offset gives an address other than zero, 0 + 0x10, so the expected "0x00000010" shows that
// the report carries the faulting address.
__attribute__((noinline, no_sanitize("address", "undefined"))) void ReadFromLowAddress()
{
    (void)*reinterpret_cast<volatile int*>(g_badAddress + 0x10);
}

void IllegalInstruction()
{
    asm volatile("ud2");
}

void DivideByZero()
{
    // Written in assembly because dividing by zero is undefined in C++ and could be optimised
    // away. It divides 1 by ecx, which was just cleared.
    asm volatile("xorl %%ecx, %%ecx\n\tmovl $1, %%eax\n\tcltd\n\tidivl %%ecx" ::: "eax", "ecx", "edx");
}

__attribute__((noinline, no_sanitize("address", "undefined"))) int Recurse(int depth)
{
    // Each call takes at least 4 KiB, so 1 MiB of stack lasts for fewer than 256 calls.
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    // The frame is read again after the inner call returns, so the frames cannot share one piece
    // of stack.
    return g_deeper ? Recurse(depth + 1) + frame[0] : frame[0];
}

void OverflowTheStack()
{
    Recurse(0);
}

void TwoThreadsFault()
{
    // Both threads make the same write, so the expected description holds whichever faults first.
    std::thread other(WriteToNull);
    WriteToNull();
    other.join();
}

struct CrashCase
{
    const char* name;
    std::function<void()> fault;
    // Low byte of the Windows exception code: 0xC0000005 gives 5, 0xC00000FD gives 0xFD.
    int status;
    std::string description;
};

// Installs the reporter in a child, lets it fault, and gives the report (empty when none was written).
std::string CrashInChild(const TempDir& folder, const std::function<void()>& fault, ChildResult& result)
{
    const std::string report = (folder.Path() / "Crash.log").string();
    result = RunInChild(
        [&]
        {
            CrashReporter::Install("Talvan of Meravo", report.c_str());
            // If the fault did not end the child, it would exit with 0, which no row accepts.
            fault();
            return 0;
        });
    return folder.Read("Crash.log");
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    {
        ++count;
    }
    return count;
}

TEST(CrashReporter, FaultsWriteTheirReportAndEndWithTheCode)
{
    const CrashCase cases[] = {
        {"null write", WriteToNull, 5, "Access Violation: Attempt to write data at 0x00000000\r\n"},
        {"low read", ReadFromLowAddress, 5, "Access Violation: Attempt to read data at 0x00000010\r\n"},
        {"ud2", IllegalInstruction, 0x1D, "Illegal instruction\r\n"},
        {"integer division by zero", DivideByZero, 0x94, "Integer Division by zero\r\n"},
        {"stack overflow", OverflowTheStack, 0xFD, "Stack overflow\r\n"},
        {"two threads at once", TwoThreadsFault, 5, "Access Violation: Attempt to write data at 0x00000000\r\n"},
    };
    for (const CrashCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        TempDir folder;
        ChildResult result{};
        const std::string report = CrashInChild(folder, row.fault, result);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.status, row.status);
        // Searching backwards from position 0 can match only at the very start, so this tests how
        // the report begins.
        EXPECT_EQ(report.rfind(std::string(48, '*') + "\r\n**\r\n**  Crash Report for: Talvan of Meravo \r\n", 0), 0u)
            << report;
        EXPECT_NE(report.find("\r\n-- DESCRIPTION --\r\n" + row.description + "Error occured in thread: 0x"),
                  std::string::npos)
            << report;
        EXPECT_NE(report.find("**  Executable Size:  "), std::string::npos);
        EXPECT_NE(report.find("\r\n-- MODULES LIST --\r\nModule: C:\\"), std::string::npos);
        // Matters most for the two-thread row: two faults must still give a single report.
        EXPECT_EQ(Count(report, "-- DESCRIPTION --"), 1u);
        // The heading's 16 characters plus a line break of two on each side make 20, so nothing
        // follows the heading.
        EXPECT_EQ(report.substr(report.size() - 20), "\r\n-- STACK WALK --\r\n");
    }
}

TEST(CrashReporter, InstallDeletesAnOlderReport)
{
    TempDir folder;
    folder.Write("Crash.log", "old report");
    const std::string report = (folder.Path() / "Crash.log").string();
    const ChildResult result = RunInChild(
        [&]
        {
            CrashReporter::Install("Talvan of Meravo", report.c_str());
            return 0;
        });
    EXPECT_TRUE(result.exited && result.status == 0);
    // The child never faulted, so no new report can have taken the old one's place.
    EXPECT_FALSE(std::filesystem::exists(report));
}

} // namespace crashreporter_test
