// The order in which the process-wide objects of the libraries are built before main. C++ fixes the
// construction order inside one translation unit only; each object of the start-up order carries its step
// as a constructor priority instead, so the objects of every library are built in the order of their
// steps and, since each destructor is registered right after its object is built, destroyed in the
// reverse order. Objects without a step are built after all of them. A mark beside each object keeps the
// steps in a journal as they run, and again (negated) as they are undone at exit.
#pragma once

#include <cstdint>
#include <span>

// The steps that have an object of their own here, under their numbers in the start-up order.
enum PLAT_StaticStep : int
{
    PLAT_kStepCrashReporter = 1,
    PLAT_kStepWatchdog = 2,
    PLAT_kStepProfileList = 3,
    PLAT_kStepInputManager = 4,
    PLAT_kStepAiCodeList = 10,
    PLAT_kStepAiDelayedList = 11,
    PLAT_kStepRenderer = 12,
    PLAT_kStepTextureManager = 13,
    PLAT_kStepVertexShaders = 15,
    PLAT_kStepPixelShaders = 18,
    PLAT_kStepRenderStateCache = 19,
    PLAT_kStepRenderState = 20,
    PLAT_kStepDrawList = 23,
    PLAT_kStepWorldTables = 26,
    PLAT_kStepNavMapTexts = 28,
    PLAT_kStepAlgorithm3D = 35,
    PLAT_kStepSoundManager = 40,
    PLAT_kStepMenuGlue = 43,
};

// The priority of a step: above the range the C library keeps for itself, in step order.
#define PLAT_STATIC_STEP(step) __attribute__((init_priority(1000 + (step))))
// The mark of a step, defined after the step's object in its translation unit, so that it is built after
// the object and destroyed before it.
#define PLAT_STATIC_MARK(name, step)                                                                                   \
    const PLAT_StaticMark name PLAT_STATIC_STEP(step)                                                                  \
    {                                                                                                                  \
        step                                                                                                           \
    }

// Notes its step in the journal when built and the negated step when destroyed.
class PLAT_StaticMark
{
public:
    explicit PLAT_StaticMark(PLAT_StaticStep step);
    ~PLAT_StaticMark();
    PLAT_StaticMark(const PLAT_StaticMark&) = delete;
    PLAT_StaticMark& operator=(const PLAT_StaticMark&) = delete;

private:
    PLAT_StaticStep m_step;
};

// The steps noted so far, in the order they ran.
std::span<const std::int32_t> PLAT_StaticJournal();
