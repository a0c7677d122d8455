/*
 * Copies each report into a mutex-guarded ring of fixed size, then writes it as one line to the
 * debugger output. Once the ring is full, a new report overwrites the oldest. Readers address
 * reports by age, with index 0 the oldest.
 */
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"

#include "platform/dialog.h"

#include <array>
#include <mutex>

namespace
{
struct ErrorRing
{
    std::mutex lock;
    std::array<SndErrorReport, SND_kErrorRingSize> reports;
    // The slot the next report goes into; count stops growing at the ring size.
    std::size_t next = 0;
    std::size_t count = 0;
};

ErrorRing& Ring()
{
    // Built on first use, so reports made during static initialisation find it ready.
    static ErrorRing ring;
    return ring;
}

void Keep(std::int32_t code, const char* text, std::int32_t level)
{
    const std::string message = text ? text : "";
    {
        ErrorRing& ring = Ring();
        std::lock_guard<std::mutex> hold(ring.lock);
        ring.reports[ring.next] = SndErrorReport{code, message, level};
        ring.next = (ring.next + 1) % SND_kErrorRingSize;
        if (ring.count < SND_kErrorRingSize)
        {
            ++ring.count;
        }
    }
    const std::string line = "Sound error " + std::to_string(code) + ": " + message + "\n";
    OutputDebugStringA(line.c_str());
}
}

extern "C" void SND_fn_vDisplayError(std::int32_t code, const char* text)
{
    Keep(code, text, 0);
}

extern "C" void SND_fn_vDisplayErrorEx(std::int32_t code, const char* text, std::int32_t level)
{
    Keep(code, text, level);
}

std::size_t SND_ErrorReportCount()
{
    ErrorRing& ring = Ring();
    std::lock_guard<std::mutex> hold(ring.lock);
    return ring.count;
}

SndErrorReport SND_ErrorReport(std::size_t index)
{
    ErrorRing& ring = Ring();
    std::lock_guard<std::mutex> hold(ring.lock);
    // An index past the end gives an empty report with code 0.
    if (index >= ring.count)
    {
        return {};
    }
    // After 20 reports next is 4 and count 16, so the oldest is slot 4. After 3 it is (3 + 16 - 3)
    // % 16 = 0. Adding the size first keeps the unsigned subtraction from wrapping.
    const std::size_t oldest = (ring.next + SND_kErrorRingSize - ring.count) % SND_kErrorRingSize;
    return ring.reports[(oldest + index) % SND_kErrorRingSize];
}

void SND_ClearErrorReports()
{
    ErrorRing& ring = Ring();
    std::lock_guard<std::mutex> hold(ring.lock);
    ring.next = 0;
    ring.count = 0;
}
