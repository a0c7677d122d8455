/*
 * Builds and tears down the renderer around each test. SetUp prepares hooks, settings, window and
 * context but does not attach, so a test can still change the device profile or the capabilities
 * before it calls Attach. TearDown checks for refused device calls, empties the global queues,
 * detaches, and puts the process-wide state back, in that order. The hooks write to file-level
 * collectors, which the Take methods hand out and empty.
 */
#include "tests/pc/render/renderer_fixture.h"

#include "engine/base/fasttables.h"
#include "engine/display/display.h"
#include "engine/display/displayhooks.h"
#include "pc/render/pcdrawlist.h"
#include "pc/render/pcdriver.h"
#include "pc/render/pcheatdistortion.h"
#include "pc/render/pcrender.h"
#include "pc/render/pcshellhooks.h"
#include "pc/render/pixelshadertable.h"
#include "pc/render/renderstatecache.h"
#include "tests/support/window_journal.h"

#include <algorithm>
#include <memory>

namespace
{
std::vector<std::string> g_log;
std::vector<std::string> g_debug;
// Points at the errorCode_ of the running test; the hooks capture nothing, so they reach the
// fixture through this.
std::uint32_t* g_errorCode = nullptr;
} // namespace

void RendererTest::SetUp()
{
    MATH_Init();
    PLAT_D3D_ResetControl();
    g_log.clear();
    g_debug.clear();
    g_errorCode = &errorCode_;
    DISP_ShellHooks hooks{};
    hooks.logPrint = [](const char* text) { g_log.emplace_back(text); };
    hooks.debugPrint = [](const char* text) { g_debug.emplace_back(text); };
    hooks.setErrorCode = [](std::uint32_t code) { *g_errorCode = code; };
    // Reads the settings at the time of the call, so capabilities changed after SetUp still count.
    hooks.capabilities = [] { return PC_Settings().capabilities; };
    DISP_SetShellHooks(hooks);
    PC_SetShellHooks({});
    PCRenderSettings settings;
    settings.screenWidth = 64;
    settings.screenHeight = 64;
    settings.fullScreen = 0;
    settings.capabilities = kDefaultProfileCaps;
    PC_Settings() = settings;
    window_ = CreateJournalWindow(WS_POPUP | WS_VISIBLE, 64, 64);
    context_ = DISP_CreateDisplayContext();
    DISP_InstallPCDriver(context_);
}

std::int32_t RendererTest::Attach()
{
    const std::int32_t status = context_->driver.l_AttachWindow(window_, context_);
    // Set whatever the status was, so that a failed attach is detached as well.
    attached_ = true;
    device_ = g_PCRender.device;
    return status;
}

void RendererTest::AttachForFrame()
{
    ASSERT_EQ(Attach(), 0);
    DISP_CurrentContext = context_;
    PCBeginFrame();
}

std::vector<PLAT_D3DDrawRecord> RendererTest::DrawsSince(std::size_t before) const
{
    std::vector<PLAT_D3DDrawRecord> frame = PLAT_D3D_CurrentFrame(device_);
    // The clamp keeps the erase inside the vector: before = 5 with 3 recorded draws gives an empty
    // result.
    frame.erase(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(std::min(before, frame.size())));
    return frame;
}

void RendererTest::Detach()
{
    // A second call does nothing, so a test may detach by itself and TearDown can still call this.
    if (attached_)
    {
        context_->driver.l_DetachWindow(context_);
        attached_ = false;
        device_ = nullptr;
    }
}

void RendererTest::TearDown()
{
    EXPECT_EQ(PLAT_D3D_RefusalCount(), 0u) << []
    {
        std::string names;
        for (const auto& [name, count] : PLAT_D3D_Refusals())
        {
            names += name + " x" + std::to_string(count) + "; ";
        }
        return names;
    }();
    // What a test queued for a frame it never drew would be drawn by the next test's frame.
    g_PCHeatDistortion.sourceCount = 0;
    g_PCAlphaMaskList.Discard();
    Detach();
    // Tests set the process's render-state cache as they draw (lights, key bits, palette, registers): the
    // next test starts from the cache the program starts with.
    std::destroy_at(&g_RenderStateCache);
    // Rebuilds the object at the same address, so existing references to the global stay usable.
    std::construct_at(&g_RenderStateCache);
    // Comes after Detach, which calls through the driver stored in this context.
    DISP_DestroyDisplayContext(context_);
    DISP_CurrentContext = nullptr;
    DestroyWindow(window_);
    TakeJournal();
    DISP_SetShellHooks({});
    PC_Settings() = PCRenderSettings{};
    PLAT_D3D_ResetControl();
}

std::vector<std::string> RendererTest::TakeLog()
{
    std::vector<std::string> lines;
    lines.swap(g_log);
    return lines;
}

std::vector<std::string> RendererTest::TakeDebug()
{
    std::vector<std::string> lines;
    lines.swap(g_debug);
    return lines;
}

std::vector<float> RendererTest::VertexConstants(int first, int count)
{
    std::vector<float> values(static_cast<std::size_t>(4 * count));
    device_->GetVertexShaderConstantF(static_cast<UINT>(first), values.data(), static_cast<UINT>(count));
    return values;
}

IDirect3DPixelShader9* RendererTest::FixedShaderHandle(int id)
{
    // A programmable shader whose assembly failed gives null too; check Shader(id) to tell it from
    // an empty id.
    auto* shader = dynamic_cast<PCProgrammablePixelShader*>(g_PixelShaderTable.Shader(id));
    return shader ? shader->handle : nullptr;
}
