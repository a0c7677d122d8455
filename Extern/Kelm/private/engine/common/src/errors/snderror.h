// Error reports of the sound library. The program drops every report; the last few are kept for tests
// and echoed to the debugger output when TVM_DEBUG_OUTPUT=1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C"
{
void SND_fn_vDisplayError(std::int32_t code, const char* text);
void SND_fn_vDisplayErrorEx(std::int32_t code, const char* text, std::int32_t level);
}

struct SndErrorReport
{
    std::int32_t code;
    std::string text;
    std::int32_t level;  // 0 when reported without a level
};

// Reports kept, oldest first; at most SND_kErrorRingSize.
inline constexpr std::size_t SND_kErrorRingSize = 16;
std::size_t SND_ErrorReportCount();
SndErrorReport SND_ErrorReport(std::size_t index);
void SND_ClearErrorReports();
