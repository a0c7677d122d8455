// A demo object's timeline: a table of steps, each with the game time (`seconds`) it runs at, walked from the
// step the object's "stage" variable names. Shared by the compiled twins whose node form writes the same walk.
#pragma once

#include <cstdint>
#include <iterator>

namespace scripts
{
// Runs, in order, every step from `stage` on whose time has come, calling `done` with the next stage after each,
// so that several steps due in one frame all run in it.
template <class Steps, class Run, class Done>
void RunDueSteps(const Steps& steps, std::int32_t stage, float now, Run run, Done done)
{
    for (std::int32_t i = stage; i >= 0 && i < static_cast<std::int32_t>(std::size(steps)); ++i)
    {
        if (now < steps[i].seconds)
        {
            break;
        }
        run(steps[i].op);
        done(i + 1);
    }
}
} // namespace scripts
