/*
 * Turns a CrashFacts record into the report's text, section by section: header, description,
 * exception, memory status, modules and stack walk. APP_WriteCrashReport calls the section writers
 * in that order with the same sink and context. Apart from the header, a section first puts its
 * heading out directly; then calls are chained on a local ReportLine until Emit closes the line,
 * hands it to the sink and empties the buffer for the next one. Nothing is carried from one
 * section to the next. The facts are only read, so whatever their pointers lead to must stay valid
 * until the last call of the sink.
 */
#include "pc/app/crashreport.h"

namespace
{
// One line of the report, built without the C library's formatting (which may lock or allocate).
class ReportLine
{
public:
    // A null text adds nothing, so optional strings need no test before the call.
    ReportLine& Text(const char* text)
    {
        while (text && *text)
        {
            Put(*text++);
        }
        return *this;
    }

    // Upper-case hexadecimal with at least minDigits digits: values above 32 bits are never cut.
    ReportLine& Hex(std::uint64_t value, int minDigits = 8) { return Digits(value, 16, minDigits); }

    ReportLine& Decimal(std::uint64_t value, int minDigits = 1) { return Digits(value, 10, minDigits); }

    // The text right-aligned in width characters (left-aligned when leftAlign is set).
    ReportLine& Padded(const char* text, std::size_t width, bool leftAlign)
    {
        // The length is counted before anything is written, since right alignment needs the spaces
        // first. The text must not be null here, unlike in Text. A text longer than width is
        // written whole and gets no spaces.
        std::size_t length = 0;
        while (text[length])
        {
            ++length;
        }
        if (leftAlign)
        {
            Text(text);
        }
        for (std::size_t i = length; i < width; ++i)
        {
            Put(' ');
        }
        if (!leftAlign)
        {
            Text(text);
        }
        return *this;
    }

    // A width of 0 gives the grouped number without padding; 1234 in a width of 8 becomes three
    // spaces and "1,234".
    ReportLine& Number(DWORD value, std::size_t width, bool leftAlign = false)
    {
        char text[64];
        APP_FormatCrashNumber(value, text);
        return Padded(text, width, leftAlign);
    }

    void Emit(CrashSink sink, void* context)
    {
        // Put stops at APP_CRASH_LINE_LENGTH and the buffer has two bytes more, so the line end
        // fits even after a cut line: at most 253 + 2 = 255 bytes reach the sink. They carry no
        // terminating zero, so the sink has to go by the length.
        m_text[m_length++] = '\r';
        m_text[m_length++] = '\n';
        sink(context, m_text, m_length);
        m_length = 0;
    }

private:
    ReportLine& Digits(std::uint64_t value, unsigned base, int minDigits)
    {
        // Twenty places hold the largest 64-bit value in decimal (18446744073709551615);
        // hexadecimal needs 16 at most.
        char digits[20];
        int count = 0;
        // The digits come out lowest first and the last loop turns them round: Hex(0x1A) collects
        // A and 1, adds six zeros and writes 0000001A. Testing at the end of the loop gives the
        // value 0 its one digit.
        do
        {
            digits[count++] = "0123456789ABCDEF"[value % base];
            value /= base;
        } while (value != 0);
        while (count < minDigits && count < static_cast<int>(sizeof digits))
        {
            digits[count++] = '0';
        }
        while (count > 0)
        {
            Put(digits[--count]);
        }
        return *this;
    }

    void Put(char c)
    {
        if (m_length < APP_CRASH_LINE_LENGTH)
        {
            m_text[m_length++] = c;
        }
    }

    char m_text[APP_CRASH_LINE_LENGTH + 2];
    std::size_t m_length = 0;
};

// A section heading is written as it stands, with its own line ends.
template <std::size_t N> void Heading(const char (&heading)[N], CrashSink sink, void* context)
{
    // N counts the literal's terminating zero, which must not get into the report.
    sink(context, heading, N - 1);
}

// Access violations are missing here because WriteDescription builds their text from the
// parameters before it asks. A null result makes it print the bare code instead.
const char* FixedDescription(DWORD code)
{
    switch (code)
    {
    case EXCEPTION_DATATYPE_MISALIGNMENT:
        return "Data type misalignment";
    case EXCEPTION_IN_PAGE_ERROR:
        return "Page fault: read error";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
        return "Illegal instruction";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        return "Array bounds exceeded";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
        return "Float Division by zero";
    case EXCEPTION_FLT_OVERFLOW:
        return "Float overflow";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return "Integer Division by zero";
    case EXCEPTION_INT_OVERFLOW:
        return "Integer overflow";
    case EXCEPTION_STACK_OVERFLOW:
        return "Stack overflow";
    default:
        return nullptr;
    }
}

void WriteHeader(const CrashFacts& facts, CrashSink sink, void* context)
{
    static const char kStars[] = "************************************************";
    ReportLine line;
    line.Text(kStars).Emit(sink, context);
    line.Text("**").Emit(sink, context);
    line.Text("**  Crash Report for: ").Text(facts.title).Text(" ").Emit(sink, context);
    const SYSTEMTIME& date = facts.date;
    // At least two digits for everything but the year keep the form steady: 5 March 2024, 9:07:02
    // gives 03/05/2024 09:07:02.
    line.Text("**  Date:             ")
        .Decimal(date.wMonth, 2)
        .Text("/")
        .Decimal(date.wDay, 2)
        .Text("/")
        .Decimal(date.wYear)
        .Text(" ")
        .Decimal(date.wHour, 2)
        .Text(":")
        .Decimal(date.wMinute, 2)
        .Text(":")
        .Decimal(date.wSecond, 2)
        .Emit(sink, context);
    if (facts.executableKnown)
    {
        line.Text("**  Executable Size:  ").Number(facts.executableSize, 0).Emit(sink, context);
        // The time text brings its own newline, so the closing stars land at the start of the
        // following line.
        line.Text("**  Executable Time:  ").Text(facts.executableTime).Text("**").Emit(sink, context);
    }
    line.Text(kStars).Emit(sink, context);
}

void WriteDescription(const CrashFacts& facts, CrashSink sink, void* context)
{
    Heading("\r\n-- DESCRIPTION --\r\n", sink, context);
    ReportLine line;
    // The two parameters are used for an access violation alone: 1 and 0x10 give "Attempt to write
    // data at 0x00000010".
    if (facts.code == EXCEPTION_ACCESS_VIOLATION)
    {
        line.Text("Access Violation: Attempt to ")
            .Text(facts.parameters[0] != 0 ? "write" : "read")
            .Text(" data at 0x")
            .Hex(facts.parameters[1]);
    }
    else if (const char* text = FixedDescription(facts.code))
    {
        line.Text(text);
    }
    else
    {
        line.Text("Exception error 0x").Hex(facts.code);
    }
    line.Emit(sink, context);
    line.Text("Error occured in thread: 0x")
        .Hex(facts.threadId)
        .Text(" (")
        .Decimal(facts.threadId)
        .Text(")")
        .Emit(sink, context);
}

void WriteException(const CrashFacts& facts, CrashSink sink, void* context)
{
    Heading("\r\n-- EXCEPTION --\r\n", sink, context);
    const CrashRegisters& r = facts.registers;
    ReportLine line;
    // Both register lines stay whole even with 16-digit values: 72 characters of labels and 6 * 16
    // digits make 168, below the limit of 253.
    line.Text("Exception at:         0x").Hex(facts.exceptionAddress).Emit(sink, context);
    line.Text("Integer Registers:    EDI=")
        .Hex(r.edi)
        .Text("    ESI=")
        .Hex(r.esi)
        .Text("    EAX=")
        .Hex(r.eax)
        .Text("    EBX   =")
        .Hex(r.ebx)
        .Text("    ECX  =")
        .Hex(r.ecx)
        .Text("   EDX  =")
        .Hex(r.edx)
        .Emit(sink, context);
    line.Text("Control Registers:    EBP=")
        .Hex(r.ebp)
        .Text("    EIP=")
        .Hex(r.eip)
        .Text("    ESP=")
        .Hex(r.esp)
        .Text("    EFlags=")
        .Hex(r.eflags)
        .Text("    SegCS=")
        .Hex(r.segCs)
        .Text("   SegSS=")
        .Hex(r.segSs)
        .Emit(sink, context);
}

void WriteMemoryStatus(const CrashFacts& facts, CrashSink sink, void* context)
{
    Heading("\r\n-- MEMORY STATUS --\r\n", sink, context);
    const CrashMemoryStatus& m = facts.memory;
    ReportLine line;
    // The largest DWORD, 4,294,967,295, takes 13 characters, so a width of 15 keeps the columns of
    // both lines in place.
    line.Text("Load          = ")
        .Number(m.load, 15)
        .Text("  Total Physical    = ")
        .Number(m.totalPhysical, 15)
        .Text("  Available Physical = ")
        .Number(m.availablePhysical, 15)
        .Emit(sink, context);
    line.Text("Total Virtual = ")
        .Number(m.totalVirtual, 15)
        .Text("  Available Virtual = ")
        .Number(m.availableVirtual, 15)
        .Emit(sink, context);
}

void WriteModules(const CrashFacts& facts, CrashSink sink, void* context)
{
    Heading("\r\n-- MODULES LIST --\r\n", sink, context);
    ReportLine line;
    for (std::size_t i = 0; i < facts.moduleCount; ++i)
    {
        const CrashModule& module = facts.modules[i];
        // Number takes 32 bits; a plain cast of a larger size would drop its high bits and show a
        // small, misleading number.
        const DWORD size = module.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(module.size);
        line.Text("Module: ")
            .Padded(module.path ? module.path : "", 48, true)
            .Text("  Size: ")
            .Number(size, 10)
            .Text("   Base Adress: 0x")
            .Hex(module.base)
            .Emit(sink, context);
    }
}

void WriteStackWalk(const CrashFacts& facts, CrashSink sink, void* context)
{
    Heading("\r\n-- STACK WALK --\r\n", sink, context);
    if (!facts.stackWalkAvailable)
    {
        // The frames are touched only past this test and only up to frameCount, so the pointer may
        // be null when there is nothing to list.
        return;
    }
    ReportLine line;
    for (std::size_t i = 0; i < facts.frameCount; ++i)
    {
        const CrashFrame& frame = facts.frames[i];
        line.Text("Address: 0x")
            .Hex(frame.address)
            .Text("   Return : 0x")
            .Hex(frame.returnAddress)
            .Text("   Frame : 0x")
            .Hex(frame.frame)
            .Text("   Stack : 0x")
            .Hex(frame.stack)
            .Emit(sink, context);
    }
}
} // namespace

void APP_FormatCrashNumber(DWORD value, char (&text)[64])
{
    // Ten digits and three commas are the most a DWORD can need, well within both buffers.
    char reversed[32];
    int count = 0;
    int digits = 0;
    do
    {
        // A comma goes in before the fourth and seventh digit from the right, and only when such a
        // digit exists: 1234567 is collected as "765,432,1" and turned round below, while 100 gets
        // no comma.
        if (digits > 0 && digits % 3 == 0)
        {
            reversed[count++] = ',';
        }
        reversed[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
        ++digits;
    } while (value != 0);
    int length = 0;
    while (count > 0)
    {
        text[length++] = reversed[--count];
    }
    text[length] = '\0';
}

void APP_WriteCrashReport(const CrashFacts& facts, CrashSink sink, void* context)
{
    // Lines go to the sink as they are finished, so if a later section fails, the earlier ones
    // have already been handed over.
    WriteHeader(facts, sink, context);
    WriteDescription(facts, sink, context);
    WriteException(facts, sink, context);
    WriteMemoryStatus(facts, sink, context);
    WriteModules(facts, sink, context);
    WriteStackWalk(facts, sink, context);
}
