// The in-game interface's life gauge in a run's draw journal: the demo's interface frames and the draws that
// show the gauge.
#pragma once

#include "tests/support/draw_journal_reader.h"
#include "tools/demo/demotextures.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

// The in-game interface's frames in the demo, and the ones whose draws show its life gauge: the frame's
// disc (component 0), the gauge's background (components 1 and 30, beyond the straight part's life), its
// trail (component 2, while it flashes) and its main part (component 3).
const std::vector<tvm_tools::DemoTexture>& InterfaceFrames();
inline constexpr int kFrameDisc = 1, kGaugeBackground = 25, kGaugeTrail = 26, kGaugeMain = 28;

// The draws of a frame that took one of the frames.
std::vector<JournalDraw> FrameDraws(const std::vector<JournalDraw>& draws, long long frame,
                                    std::initializer_list<int> frames);

// How many of a frame's draws show the life gauge.
std::size_t LifeGaugeDraws(const std::vector<JournalDraw>& draws, long long frame);
