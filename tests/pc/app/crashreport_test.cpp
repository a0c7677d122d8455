/*
 * Builds crash reports from made-up facts and compares their text exactly, so spacing, line ends
 * and spelling are all fixed here. BaseFacts gives a minimal set, each test fills in the part it
 * is about, Report runs the writer with Collect as its output, and Section cuts out the lines
 * under one heading. No crash is needed, since the writer takes its data from the CrashFacts it is
 * given.
 */
#include "pc/app/crashreport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace crashreport_test
{
// The writer hands over its text piece by piece with a length, and context carries the string that
// gathers it.
void Collect(void* context, const char* bytes, std::size_t length)
{
    static_cast<std::string*>(context)->append(bytes, length);
}

CrashFacts BaseFacts()
{
    // The empty braces set every other member to zero or null, so optional parts such as the
    // executable, modules and frames start out absent.
    CrashFacts facts{};
    facts.title = "Talvan of Meravo";
    // SYSTEMTIME puts the day of the week third: 3 is Wednesday and 15 the day of the month. The
    // last member, the milliseconds, is not printed.
    facts.date = SYSTEMTIME{2005, 6, 3, 15, 9, 5, 7, 0};
    facts.code = EXCEPTION_ACCESS_VIOLATION;
    facts.threadId = 0x1234;
    return facts;
}

std::string Report(const CrashFacts& facts)
{
    std::string text;
    APP_WriteCrashReport(facts, Collect, &text);
    return text;
}

// The lines of the report between a section heading and the next blank line.
std::vector<std::string> Section(const std::string& report, const std::string& heading)
{
    std::vector<std::string> lines;
    // The line ends are part of the search, so the heading must stand on a line of its own. A
    // missing section gives an empty list.
    const std::size_t start = report.find("\r\n-- " + heading + " --\r\n");
    if (start == std::string::npos)
    {
        return lines;
    }
    // Ten characters surround the heading: five in "\r\n-- " before it and five in " --\r\n" after
    // it.
    std::size_t at = start + heading.size() + 10;
    while (at < report.size())
    {
        const std::size_t end = report.find("\r\n", at);
        // An end equal to the start is the blank line that closes the section. A last line without
        // a line end is not collected.
        if (end == at || end == std::string::npos)
        {
            break;
        }
        lines.push_back(report.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST(CrashReport, Header)
{
    CrashFacts facts = BaseFacts();
    const std::string expected = std::string(48, '*') +
                                 "\r\n**\r\n**  Crash Report for: Talvan of Meravo \r\n"
                                 "**  Date:             06/15/2005 09:05:07\r\n" +
                                 std::string(48, '*') + "\r\n\r\n-- DESCRIPTION";
    // Only the beginning is compared. The description follows the header directly, which shows
    // that the executable lines are left out while executableKnown is false.
    EXPECT_EQ(Report(facts).substr(0, expected.size()), expected);
    facts.executableKnown = true;
    facts.executableSize = 12345678;
    // The text brings its own "\n", as the C library's ctime does, so this line of the report ends
    // without "\r".
    facts.executableTime = "Wed Jun 15 09:05:07 2005\n";
    const std::string report = Report(facts);
    EXPECT_NE(report.find("\r\n**  Executable Size:  12,345,678\r\n"
                          "**  Executable Time:  Wed Jun 15 09:05:07 2005\n**\r\n" +
                          std::string(48, '*') + "\r\n"),
              std::string::npos);
}

TEST(CrashReport, DescriptionByCode)
{
    const struct
    {
        DWORD code;
        // For an access violation the first value tells the kind, 0 for read and 1 for write, and
        // the second is the address. Addresses have at least eight hex digits and grow when they
        // need more, as 0x7FFF12345678 does.
        std::uint64_t parameters[2];
        const char* line;
    } cases[] = {
        {EXCEPTION_ACCESS_VIOLATION, {1, 0}, "Access Violation: Attempt to write data at 0x00000000"},
        {EXCEPTION_ACCESS_VIOLATION, {0, 0xDEAD}, "Access Violation: Attempt to read data at 0x0000DEAD"},
        {EXCEPTION_ACCESS_VIOLATION, {0, 0x7FFF12345678}, "Access Violation: Attempt to read data at 0x7FFF12345678"},
        {EXCEPTION_DATATYPE_MISALIGNMENT, {}, "Data type misalignment"},
        {EXCEPTION_IN_PAGE_ERROR, {}, "Page fault: read error"},
        {EXCEPTION_ILLEGAL_INSTRUCTION, {}, "Illegal instruction"},
        {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, {}, "Array bounds exceeded"},
        {EXCEPTION_FLT_DIVIDE_BY_ZERO, {}, "Float Division by zero"},
        {EXCEPTION_FLT_OVERFLOW, {}, "Float overflow"},
        {EXCEPTION_INT_DIVIDE_BY_ZERO, {}, "Integer Division by zero"},
        {EXCEPTION_INT_OVERFLOW, {}, "Integer overflow"},
        {EXCEPTION_STACK_OVERFLOW, {}, "Stack overflow"},
        {0xE06D7363, {}, "Exception error 0xE06D7363"},
        {7, {}, "Exception error 0x00000007"},
    };
    for (const auto& row : cases)
    {
        CrashFacts facts = BaseFacts();
        facts.code = row.code;
        facts.parameters[0] = row.parameters[0];
        facts.parameters[1] = row.parameters[1];
        const std::vector<std::string> lines = Section(Report(facts), "DESCRIPTION");
        // One line for the code and one for the thread. A code without a text of its own is
        // printed in hex.
        ASSERT_EQ(lines.size(), 2u) << row.line;
        EXPECT_EQ(lines[0], row.line);
        // The thread number appears in hex and in decimal: 0x1234 is 4660.
        EXPECT_EQ(lines[1], "Error occured in thread: 0x00001234 (4660)");
    }
}

TEST(CrashReport, Registers)
{
    CrashFacts facts = BaseFacts();
    facts.exceptionAddress = 0x401000;
    // The values follow the member order, which is also the order printed: EDI first, SS last. All
    // differ, so two swapped registers would be noticed.
    facts.registers = {1, 2, 3, 4, 5, 6, 0x7FFE00001000, 0x401000, 0x7FFE00000FF0, 0x246, 0x33, 0x2B};
    EXPECT_EQ(Section(Report(facts), "EXCEPTION"),
              (std::vector<std::string>{
                  "Exception at:         0x00401000",
                  "Integer Registers:    EDI=00000001    ESI=00000002    EAX=00000003    EBX   =00000004    "
                  "ECX  =00000005   EDX  =00000006",
                  "Control Registers:    EBP=7FFE00001000    EIP=00401000    ESP=7FFE00000FF0    EFlags=00000246  "
                  "  SegCS=00000033   SegSS=0000002B",
              }));
}

TEST(CrashReport, MemoryStatusAndNumbers)
{
    // The values lie on both sides of the first comma, and the last is the largest a DWORD can
    // hold.
    const struct
    {
        DWORD value;
        const char* text;
    } numbers[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {12345678, "12,345,678"}, {4294967295u, "4,294,967,295"}};
    for (const auto& row : numbers)
    {
        char text[64];
        APP_FormatCrashNumber(row.value, text);
        EXPECT_STREQ(text, row.text);
    }
    CrashFacts facts = BaseFacts();
    // The order is load, total and available physical, then total and available virtual. Each
    // number is set right-aligned in 16 characters, commas included.
    facts.memory = {42, 4294967295u, 1000, 2147352576u, 0};
    EXPECT_EQ(Section(Report(facts), "MEMORY STATUS"),
              (std::vector<std::string>{
                  "Load          =              42  Total Physical    =   4,294,967,295  Available Physical =  "
                  "         1,000",
                  "Total Virtual =   2,147,352,576  Available Virtual =               0",
              }));
}

TEST(CrashReport, ModulesAndTheLineLimit)
{
    const std::string longPath = "/opt/" + std::string(300, 'p');
    const CrashModule modules[] = {
        {"/opt/game/TVMGame", 1234567, 0x400000},
        {longPath.c_str(), 0x100000000ull, 0x7F0000000000},
    };
    CrashFacts facts = BaseFacts();
    // Only the pointer and the count are stored, so the array must live until the report is
    // written.
    facts.modules = modules;
    facts.moduleCount = 2;
    const std::vector<std::string> lines = Section(Report(facts), "MODULES LIST");
    ASSERT_EQ(lines.size(), 2u);
    // The path is padded to 48 characters to line up the sizes; this one has 17, so 31 spaces
    // follow.
    EXPECT_EQ(lines[0],
              "Module: /opt/game/TVMGame" + std::string(48 - 17, ' ') + "  Size:  1,234,567   Base Adress: 0x00400000");
    EXPECT_EQ(lines[1].size(), APP_CRASH_LINE_LENGTH);
    // The line is cut inside the path, so size and base are lost, but its line end is still
    // written: Section finds it as a separate line.
    EXPECT_EQ(lines[1], ("Module: " + longPath).substr(0, APP_CRASH_LINE_LENGTH));
}

TEST(CrashReport, StackWalkOnlyWhenAvailable)
{
    const CrashFrame frames[] = {{0x401000, 0x402000, 0, 0}, {0x402000, 0, 0x7FFE00001000, 0x7FFE00000FF0}};
    CrashFacts facts = BaseFacts();
    facts.frames = frames;
    facts.frameCount = 2;
    facts.stackWalkAvailable = true;
    std::string report = Report(facts);
    // Taken up to the end of the report, so this also checks that nothing follows the last frame.
    EXPECT_EQ(report.substr(report.find("\r\n-- STACK WALK --\r\n")),
              "\r\n-- STACK WALK --\r\n"
              "Address: 0x00401000   Return : 0x00402000   Frame : 0x00000000   Stack : 0x00000000\r\n"
              "Address: 0x00402000   Return : 0x00000000   Frame : 0x7FFE00001000   Stack : 0x7FFE00000FF0\r\n");
    facts.stackWalkAvailable = false;
    report = Report(facts);
    // The heading has 20 characters with its line ends. It is still written when no walk is
    // available, but the frames are left out although frameCount is still 2.
    EXPECT_EQ(report.substr(report.size() - 20), "\r\n-- STACK WALK --\r\n");
}

} // namespace crashreport_test
