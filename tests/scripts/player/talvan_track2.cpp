/*
 * Puts one registered behaviour on track 2 with its neighbours idling, so a test can step it
 * alone. Install runs a frame while track 2 is still empty and only then places the function.
 */
#include "tests/scripts/player/talvan_track2.h"

#include "engine/ai/natives/aiflow.h"
#include "engine/collision/reports.h"
#include "engine/world/world.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_vars.h"

namespace talvan_track2
{
int Idle()
{
    return 1000;
}
} // namespace talvan_track2

void TalvanTrack2Test::TearDown()
{
    TalvanProbeTest::TearDown();
}

AI_Function* TalvanTrack2Test::FunctionOf(std::uint32_t key)
{
    scripts::KeyCache<1> keys({{scripts::type::Function, key}});
    keys.Refresh();
    return keys.Function(0);
}

AI_Function* TalvanTrack2Test::Install(std::uint32_t key)
{
    AI_Function* function = FunctionOf(key);
    for (const int track : {0, 3})
    {
        m_instance->tracks[track].function = Compiled(talvan_track2::Idle);
        m_instance->tracks[track].cursor = AI_Flow_StartCursor(m_instance->tracks[track].function);
    }
    // Empty during the long frame below, so the behaviour hasn't run when Install returns.
    m_instance->tracks[2] = {};
    List(m_player);
    RealFrame(4.0f); // the clock past 0, where a stamp counts as never made
    m_instance->tracks[2].function = function;
    // An unregistered key leaves a null function with cursor 0; the caller must check the returned
    // pointer.
    m_instance->tracks[2].cursor = function ? AI_Flow_StartCursor(function) : 0;
    scripts::Set(m_instance, scripts::Talvan::mb_InputOn, 1);
    return function;
}

AI_Function* TalvanTrack2Test::Track2() const
{
    return m_instance->tracks[2].function;
}
