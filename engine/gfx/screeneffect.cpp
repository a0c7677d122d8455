/*
 * Drives full-screen warp, grey and red looks by writing parameters of the display's render
 * options over time. Each render call takes the pending request, which can set a new state, lets
 * the renderer of the current style write its values for the elapsed time, then adds the frame
 * time; a result of 0 means the effect is finished. The options are shared by the whole display,
 * so the styles lock their blending while they work, and grey and red save the tint before
 * changing it. Freeing switches the style's options back even when an effect is cut off midway.
 */
#include "engine/gfx/screeneffect.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/engclock.h"
#include "engine/base/saturate.h"
#include "engine/gfx/effectrecords.h"
#include "engine/modifiers/renderoptionlocks.h"
#include "pc/render/renderoptions.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int kGrey = 1, kRed = 5, kWarp = 17, kBlur = 21, kSwirl = 24, kTint = 29;
constexpr int kStyleWarp = 0, kStyleGrey = 1, kStyleRed = 2;
constexpr int kRequestStart = 1, kRequestEnd = 2, kRequestFlashA = 3, kRequestFlashB = 4, kRequestPulse = 5;
constexpr int kStateRampIn = 0, kStateHeld = 1, kStateRampOut = 2, kStatePulse = 3;
constexpr std::int32_t kFlashA = 0x1, kFlashB = 0x2;
constexpr float kRamp = 0.4f;
constexpr float kPulse = 0.3f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kSwirlRadius = 351.8592f;
// Option 21's step runs from 0 to 4; the effect waits for it at most this many renders, so that an
// option set that never echoes the requested step cannot keep the effect (and its locks) forever.
constexpr std::int32_t kStepWaitLimit = 8;

// The record with the one private field behind the declared ones.
struct ScreenEffectData
{
    GFX_ScreenEffect fields;
    std::int32_t stepWaits;
};

void Param(int option, int parameter, float value)
{
    DISP_SetRenderOptionParam(option, parameter, value);
}

// Locks are taken again on later renders but released once, so this code needs the lock to act as
// a flag and not as a count.
void Hold(std::initializer_list<int> options, int lock)
{
    for (const int option : options)
    {
        MDF_LockRenderOptionBlend(option, lock);
    }
}

// Resets parameters 5 and 9 among others, so values for the current frame must be written after
// this call.
void StartWarpOption()
{
    MDF_LockRenderOptionBlend(kWarp, 1);
    DISP_SetRenderOption(kWarp, 1);
    Param(kWarp, 0, 10.0f);
    for (int p = 1; p <= 5; ++p)
    {
        Param(kWarp, p, 0.0f);
    }
    Param(kWarp, 6, 0.5f);
    Param(kWarp, 7, 1.0f);
    Param(kWarp, 9, 255.0f);
}

// Must run before the tint option is switched on, otherwise savedOn would be 1 whatever the state
// before. Colours are kept as bytes, so a fraction is lost.
void SaveTint(GFX_ScreenEffect* e)
{
    e->savedOn = DISP_IsRenderOptionOn(kTint) ? 1 : 0;
    e->savedRed = MATH_SaturateToByte(DISP_GetRenderOptionParam(kTint, 0));
    e->savedGreen = MATH_SaturateToByte(DISP_GetRenderOptionParam(kTint, 1));
    e->savedBlue = MATH_SaturateToByte(DISP_GetRenderOptionParam(kTint, 2));
}

void SetTint(float red, float green, float blue)
{
    Param(kTint, 0, red);
    Param(kTint, 1, green);
    Param(kTint, 2, blue);
}

// Parameter 7 of the blur option reports the step it has reached; parameter 8 is where the next
// one is asked for.
std::int32_t BlurStep()
{
    return MATH_SaturateToInt(DISP_GetRenderOptionParam(kBlur, 7));
}

// A smooth bump: 0 at t 0, 1 at 0.15 and 0 again at 0.3. The clamp removes a tiny negative left by
// rounding.
float PulseFactor(float t)
{
    const float k = (1.0f - std::cos(t * kTwoPi / kPulse)) * 0.5f;
    return k > 0.0f ? k : 0.0f;
}

void TakeRequest(ScreenEffectData* d)
{
    GFX_ScreenEffect* e = &d->fields;
    const std::int32_t request = e->request;
    e->request = 0;
    bool accepted = true;
    // Style and request fold into one case number, unique while requests stay below 8: red with
    // flash A is 2 x 8 + 3 = 19.
    switch (e->style * 8 + request)
    {
    case kStyleWarp * 8 + kRequestStart:
        StartWarpOption();
        MDF_LockRenderOptionBlend(kSwirl, 1);
        Param(kSwirl, 5, 0.0f);
        e->state = kStateRampIn;
        break;
    case kStyleGrey * 8 + kRequestStart:
        SaveTint(e);
        e->state = kStateRampIn;
        DISP_SetRenderOption(kGrey, 1);
        DISP_SetRenderOption(kTint, 1);
        break;
    case kStyleRed * 8 + kRequestStart:
        e->state = kStateRampIn;
        DISP_SetRenderOption(kRed, 1);
        SaveTint(e);
        DISP_SetRenderOption(kTint, 1);
        break;
    case kStyleWarp * 8 + kRequestEnd:
    case kStyleGrey * 8 + kRequestEnd:
    case kStyleRed * 8 + kRequestEnd:
        e->state = kStateRampOut;
        break;
    case kStyleWarp * 8 + kRequestPulse:
        StartWarpOption();
        e->state = kStatePulse;
        break;
    case kStyleGrey * 8 + kRequestPulse:
        StartWarpOption();
        // The grey renderer has no pulse state, so the effect becomes a warp; this same render and
        // the later free go by that style.
        e->style = kStyleWarp;
        e->state = kStatePulse;
        break;
    case kStyleRed * 8 + kRequestPulse:
        DISP_SetRenderOption(kRed, 1);
        e->state = kStatePulse;
        break;
    case kStyleRed * 8 + kRequestFlashA:
        // Flashes run on top of the present state, so they must not reset the elapsed time. One
        // that is already running is not restarted.
        if (!(e->flashFlags & kFlashA))
        {
            e->flashFlags |= kFlashA;
            e->flashATime = 0.0f;
        }
        accepted = false;
        break;
    case kStyleRed * 8 + kRequestFlashB:
        if (!(e->flashFlags & kFlashB))
        {
            e->flashFlags |= kFlashB;
            e->flashBTime = 0.0f;
        }
        accepted = false;
        break;
    default:
        accepted = false;
        break;
    }
    if (accepted)
    {
        e->elapsed = 0.0f;
        d->stepWaits = 0;
    }
}

// Whether the wait for option 21's step is over: it reads the target, or the wait limit has passed.
bool StepArrived(ScreenEffectData* d, std::int32_t step, std::int32_t target)
{
    // A match skips the count. With the limit of 8, the ninth miss in a row passes as arrived.
    if (step == target || ++d->stepWaits > kStepWaitLimit)
    {
        d->stepWaits = 0;
        return true;
    }
    return false;
}

int RenderWarp(ScreenEffectData* d)
{
    GFX_ScreenEffect* e = &d->fields;
    const float s = e->strength - 0.5f;
    int result = 1;
    if (e->state == kStatePulse)
    {
        const float k = PulseFactor(e->elapsed);
        if (e->elapsed > kPulse)
        {
            MDF_LockRenderOptionBlend(kWarp, 0);
            DISP_SetRenderOption(kWarp, 0);
            result = 0;
        }
        else
        {
            MDF_LockRenderOptionBlend(kWarp, 1);
            Param(kWarp, 5, k * 0.3f);
            Param(kWarp, 9, k * 200.0f);
        }
    }
    if (e->state == kStateRampIn)
    {
        Hold({kBlur, kWarp, kSwirl}, 1);
        const std::int32_t n = BlurStep();
        DISP_SetRenderOption(kBlur, 1);
        const bool arrived = StepArrived(d, n, 0);
        if (!arrived && n > 0)
        {
            // Asks the option to come down one step at a time towards 0. Asking for 0 also
            // restarts the clock, so the ramp is timed from the arrival and not from the request.
            Param(kBlur, 8, static_cast<float>(n - 1));
            if (n == 1)
            {
                Param(kBlur, 5, 0.0f);
                e->elapsed = 0.0f;
            }
        }
        else if (arrived && e->elapsed < kRamp)
        {
            const float t = e->elapsed;
            StartWarpOption();
            Param(kBlur, 0, 0.0f);
            // At 0.4 s the time parts reach 0.3, 45 and 180, the values the held state starts from
            // while its sines are 0, so the change of state does not jump.
            e->warp17 = t * 0.75f + s * 0.03f;
            e->warp21 = t * 112.5f + s * 15.0f;
            Param(kWarp, 5, e->warp17);
            Param(kBlur, 5, e->warp21);
            Param(kSwirl, 3, kSwirlRadius);
            Param(kSwirl, 5, t * 450.0f);
        }
        else if (arrived)
        {
            e->state = kStateHeld;
            e->elapsed = 0.0f;
            Param(kSwirl, 3, kSwirlRadius);
            Param(kSwirl, 5, 180.0f);
        }
    }
    // A separate test, not an else, so the render that ends the ramp also writes the first held
    // values.
    if (e->state == kStateHeld)
    {
        const float t = e->elapsed;
        StartWarpOption();
        Hold({kBlur, kWarp, kSwirl}, 1);
        e->warp17 = std::sin(5.0f * t) * 0.15f + 0.3f + s * 0.03f;
        e->warp21 = std::sin(3.0f * t) * 10.0f + 45.0f + s * 15.0f;
        e->warpAngle = std::sin(0.25f * t) * 6.2832f;
        Param(kWarp, 5, e->warp17);
        Param(kBlur, 5, e->warp21);
        Param(kSwirl, 7, e->warpAngle);
    }
    if (e->state == kStateRampOut)
    {
        const float t = e->elapsed;
        Hold({kBlur, kWarp, kSwirl}, 1);
        StartWarpOption();
        // 2.5 is 1 / 0.4, so at 0.2 s half of the last written values remains. If warp21 is still
        // 0, the product is 0 and the closing branch runs at once.
        const float k = 1.0f - 2.5f * t;
        if (k * e->warp21 > 0.0f && t <= kRamp)
        {
            Param(kWarp, 5, k * e->warp17);
            Param(kBlur, 5, k * e->warp21);
            Param(kSwirl, 5, k * 180.0f);
        }
        else
        {
            Hold({kBlur, kWarp, kSwirl}, 0);
            Param(kBlur, 0, 1.0f);
            Param(kBlur, 5, 128.0f);
            DISP_SetRenderOption(kWarp, 0);
            DISP_SetRenderOption(kSwirl, 0);
            // The closing branch repeats on later renders, asking for one step more, until the
            // blur step is back at 4 or the wait limit passes; the effect ends then.
            const std::int32_t n = BlurStep();
            if (StepArrived(d, n, 4))
            {
                result = 0;
            }
            else
            {
                Param(kBlur, 8, static_cast<float>(n + 1));
            }
        }
    }
    return result;
}

// Blends from the saved tint to 170 in the three channels: a saved red of 50 at k 0.5 gives 110.
void GreyAt(const GFX_ScreenEffect* e, float k)
{
    Param(kGrey, 0, 0.7f * k);
    SetTint(e->savedRed + k * (170.0f - e->savedRed), e->savedGreen + k * (170.0f - e->savedGreen),
            e->savedBlue + k * (170.0f - e->savedBlue));
}

int RenderGrey(GFX_ScreenEffect* e)
{
    const float t = e->elapsed;
    // The held state has no branch here: it writes nothing and relies on the last ramp values
    // staying in place.
    if (e->state == kStateRampIn)
    {
        Hold({kGrey, kTint}, 1);
        const float k = t / kRamp;
        if (k < 1.0f)
        {
            GreyAt(e, k);
        }
        else
        {
            Param(kGrey, 0, 0.7f);
            SetTint(170.0f, 170.0f, 170.0f);
            e->state = kStateHeld;
        }
    }
    else if (e->state == kStateRampOut)
    {
        const float k = 1.0f - t / kRamp;
        if (k > 0.0f)
        {
            Hold({kGrey, kTint}, 1);
            GreyAt(e, k);
        }
        else
        {
            Hold({kGrey, kTint}, 0);
            DISP_SetRenderOption(kGrey, 0);
            DISP_SetRenderOption(kTint, e->savedOn);
            return 0;
        }
    }
    return 1;
}

// Red goes to 170 while green and blue go to 0; f adds the flash on top of the ramp.
void RedAt(const GFX_ScreenEffect* e, float k, float f)
{
    Param(kRed, 0, 0.1f * k + f);
    SetTint(e->savedRed + k * (170.0f - e->savedRed), e->savedGreen - k * e->savedGreen,
            e->savedBlue - k * e->savedBlue);
}

float FlashA(GFX_ScreenEffect* e)
{
    if (!(e->flashFlags & kFlashA))
    {
        return 0.0f;
    }
    // A tent 0.3 s wide: 0.3 at 0.075 s, the peak of 0.6 at 0.15 s, and 0.3 again at 0.225 s. It
    // has its own clock, apart from elapsed.
    const float tA = e->flashATime;
    float f = 0.0f;
    if (tA < 0.15f)
    {
        f = 0.6f * tA / 0.15f;
    }
    else if (tA <= kPulse)
    {
        f = 0.6f * (2.0f - tA / 0.15f);
    }
    else
    {
        e->flashFlags &= ~kFlashA;
    }
    e->flashATime += TIM_Clock.frameTime;
    return f;
}

int RenderRed(GFX_ScreenEffect* e)
{
    const float t = e->elapsed;
    const float f = FlashA(e);
    // Flash B lasts one render: its flag is cleared here, and the next render without a new
    // request takes the else branch, which unlocks the blur option and writes 1 and 4 back.
    if (e->flashFlags & kFlashB)
    {
        MDF_LockRenderOptionBlend(kBlur, 1);
        Param(kBlur, 0, 0.0f);
        Param(kBlur, 7, 2.0f);
        e->flashFlags &= ~kFlashB;
    }
    else
    {
        MDF_LockRenderOptionBlend(kBlur, 0);
        Param(kBlur, 0, 1.0f);
        Param(kBlur, 7, 4.0f);
    }
    int result = 1;
    if (e->state == kStatePulse)
    {
        if (t > kPulse)
        {
            MDF_LockRenderOptionBlend(kRed, 0);
            DISP_SetRenderOption(kRed, 0);
            result = 0;
        }
        else
        {
            MDF_LockRenderOptionBlend(kRed, 1);
            Param(kRed, 0, 0.1f * PulseFactor(t));
        }
    }
    if (e->state == kStateRampIn)
    {
        Hold({kRed, kTint}, 1);
        const float k = t / kRamp;
        if (k < 1.0f)
        {
            RedAt(e, k, f);
        }
        else
        {
            Param(kRed, 0, f + 0.1f);
            SetTint(170.0f, 0.0f, 0.0f);
            e->state = kStateHeld;
        }
    }
    if (e->state == kStateHeld)
    {
        Hold({kRed, kTint}, 1);
        Param(kRed, 0, f + 0.1f);
        SetTint(170.0f, 0.0f, 0.0f);
    }
    if (e->state == kStateRampOut)
    {
        const float k = 1.0f - t / kRamp;
        if (k <= 0.0f)
        {
            Hold({kRed, kTint}, 0);
            DISP_SetRenderOption(kRed, 0);
            DISP_SetRenderOption(kTint, e->savedOn);
            result = 0;
        }
        else
        {
            RedAt(e, k, f);
        }
    }
    return result;
}
} // namespace

// The zeroed record reads as warp style, ramp-in state and no pending request. The block has the
// size of the private struct, because the warp renderer also needs the step count.
void* GFX_CreateScreenEffect(OBJ_GameObject*)
{
    void* block = MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(ScreenEffectData));
    std::memset(block, 0, sizeof(ScreenEffectData));
    return block;
}

int GFX_RenderScreenEffect(GFX_Effect*, void* data)
{
    auto* d = static_cast<ScreenEffectData*>(data);
    // Must come first, as a request can change the style the switch below reads. Elapsed is
    // advanced last, so a newly accepted state is first drawn at time 0.
    TakeRequest(d);
    int result = 1;
    switch (d->fields.style)
    {
    case kStyleWarp:
        result = RenderWarp(d);
        break;
    case kStyleGrey:
        result = RenderGrey(&d->fields);
        break;
    case kStyleRed:
        result = RenderRed(&d->fields);
        break;
    default:
        break;
    }
    d->fields.elapsed += TIM_Clock.frameTime;
    return result;
}

// Can meet an effect in the middle of a ramp, so it goes by the style and does not look at the
// state. The record itself is not released here.
void GFX_FreeScreenEffect(GFX_Effect*, void* data)
{
    const GFX_ScreenEffect* e = &static_cast<ScreenEffectData*>(data)->fields;
    switch (e->style)
    {
    case kStyleWarp:
        Hold({kSwirl, kWarp, kBlur}, 0);
        DISP_SetRenderOption(kBlur, 0);
        DISP_SetRenderOption(kSwirl, 0);
        DISP_SetRenderOption(kWarp, 0);
        Param(kBlur, 0, 1.0f);
        Param(kBlur, 5, 128.0f);
        Param(kBlur, 8, 4.0f);
        break;
    case kStyleGrey:
        DISP_SetRenderOption(kGrey, 0);
        DISP_SetRenderOption(kTint, e->savedOn);
        break;
    case kStyleRed:
        DISP_SetRenderOption(kRed, 0);
        DISP_SetRenderOption(kTint, e->savedOn);
        SetTint(e->savedRed, e->savedGreen, e->savedBlue);
        break;
    default:
        break;
    }
}
