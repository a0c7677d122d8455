// A display driver whose 26 slots write down their calls, one text line each ("v_Clear(3, 0x00000000)"),
// for tests of the display layer; a texture load shows the target size and depth and its first 16 pixel
// bytes, a palette load its colour count and first colour. Statuses that slots return can be set; the rest
// answer 0 or null.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DISP_DisplayContext;
struct DISP_Element;

// Writes the recording slots into the context's driver interface and empties the journal.
void RecordingDriver_Install(DISP_DisplayContext* context);
// Off: the slots answer as before but write nothing (benchmarks measure the display, not the journal).
void RecordingDriver_SetJournal(bool on);
// The lines written since the last take; empties the journal.
std::vector<std::string> RecordingDriver_Take();
// The status l_AttachWindow returns (0 until set).
void RecordingDriver_SetAttachStatus(std::int32_t status);
// The result of p_ReattachWindow (null until set).
void RecordingDriver_SetReattachResult(void* result);
// Request 27's answer: writes the scene's view depth at a screen pixel and answers 1, or leaves it
// unanswered (0) when the function returns false. No answer until set; every install clears it.
void RecordingDriver_SetDepthAnswer(std::function<bool(float x, float y, float* depth)> answer);
// Text written after each v_DrawElement line (" | text"): what the draw hands the renderer besides its
// arguments (colours, bones, lights). None until set; every install clears it.
void RecordingDriver_SetDrawDetail(std::function<std::string(const DISP_Element* element, std::int32_t count)> detail);
