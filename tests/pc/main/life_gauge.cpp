/*
 * Filters a frame's journal draws by the interface frame whose texture each one took. The gauge's
 * draws are counted by passing its four frame numbers through the same filter, so a frame without
 * them gives 0.
 */
#include "tests/pc/main/life_gauge.h"

#include "tests/pc/main/demo_textures_drawn.h"
#include "tools/demo/demogameinterface.h"

#include <algorithm>

const std::vector<tvm_tools::DemoTexture>& InterfaceFrames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<tvm_tools::DemoTexture> frames = tvm_tools::DemoGameInterfaceFrames();
    return frames;
}

std::vector<JournalDraw> FrameDraws(const std::vector<JournalDraw>& draws, long long frame,
                                    std::initializer_list<int> frames)
{
    std::vector<JournalDraw> found;
    for (const JournalDraw& d : DrawsOfFrame(draws, static_cast<unsigned>(frame)))
    {
        if (std::find(frames.begin(), frames.end(), TextureDrawn(d, InterfaceFrames())) != frames.end())
        {
            found.push_back(d);
        }
    }
    return found;
}

std::size_t LifeGaugeDraws(const std::vector<JournalDraw>& draws, long long frame)
{
    return FrameDraws(draws, frame, {kFrameDisc, kGaugeBackground, kGaugeTrail, kGaugeMain}).size();
}
