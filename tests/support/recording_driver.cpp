/*
 * Fills a display context's driver table with lambdas that turn calls into text. A slot formats
 * its arguments through Write, which appends one line to a journal, and slots with a result then
 * give a fixed or configured answer. The lambdas capture nothing, so the journal, its switch, the
 * configured results and the two callbacks live at namespace scope, and two contexts with these
 * slots share them. A test installs the slots, drives the display, then takes the lines and
 * compares them.
 */
#include "tests/support/recording_driver.h"

#include "engine/display/displaycontext.h"
#include "engine/display/teximage.h"
#include "engine/display/texpalette.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace
{
std::vector<std::string> g_journal;
bool g_journalOn = true;
// Install leaves this, the reattach result and the journal switch as they are, so a value set by
// one test holds for the next until it is set again.
std::int32_t g_attachStatus = 0;
void* g_reattachResult = nullptr;
std::function<bool(float, float, float*)> g_depthAnswer;
std::function<std::string(const DISP_Element*, std::int32_t)> g_drawDetail;

// Declared apart from its definition to carry the format attribute, with which the compiler checks
// the arguments of each call against its format string.
void Write(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Write(const char* format, ...)
{
    if (!g_journalOn)
    {
        return;
    }
    // vsnprintf ends the text within the buffer, so a line longer than 511 characters is cut there
    // and never overruns. Long draw details are the likeliest to reach that length.
    char line[512];
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    g_journal.emplace_back(line);
}

// The journal shows which object a pointer argument is, not where it lies.
const char* Name(const void* pointer)
{
    // Addresses differ from run to run, so printing one would make the expected lines of a test
    // impossible to write down.
    return pointer ? "ptr" : "null";
}

void WriteMatrix(const char* slot, const MATH_Matrix* matrix)
{
    // Row 3 of the matrix holds the translation. %g prints up to six significant digits and drops
    // trailing zeros: 640 appears as "640" and 1.50 as "1.5", which is how expected lines must
    // spell them.
    Write("%s(t=%g,%g,%g)", slot, matrix->m[3][0], matrix->m[3][1], matrix->m[3][2]);
}
} // namespace

void RecordingDriver_Install(DISP_DisplayContext* context)
{
    // Emptied along with both callbacks, which may capture locals of an earlier test that are gone
    // by now.
    g_journal.clear();
    g_depthAnswer = nullptr;
    g_drawDetail = nullptr;
    DISP_DriverInterface& d = context->driver;
    d.p_CreateDriverData = [](DISP_DisplayContext* c) -> void*
    {
        Write("p_CreateDriverData");
        return nullptr;
    };
    d.v_DestroyDriverData = [](void* data) { Write("v_DestroyDriverData(%s)", Name(data)); };
    d.l_AttachWindow = [](HWND window, DISP_DisplayContext*)
    {
        Write("l_AttachWindow(%s)", Name(window));
        return g_attachStatus;
    };
    d.l_DetachWindow = [](DISP_DisplayContext*)
    {
        Write("l_DetachWindow");
        return std::int32_t{0};
    };
    d.p_ReattachWindow = [](HWND window, DISP_DisplayContext*)
    {
        Write("p_ReattachWindow(%s)", Name(window));
        return g_reattachResult;
    };
    d.v_Clear = [](std::uint32_t flags, std::uint32_t colour) { Write("v_Clear(%u, 0x%08x)", flags, colour); };
    d.v_DrawRect = [](float x, float y, float w, float h, std::uint32_t colour, std::int32_t blend)
    { Write("v_DrawRect(%g, %g, %g, %g, 0x%08x, %d)", x, y, w, h, colour, blend); };
    // The unnamed parameters, four floats and four colour-sized words, do not appear in the line,
    // so a test cannot tell two quads apart by them.
    d.v_DrawQuad = [](float x0, float y0, float x1, float y1, float, float, float, float, std::uint32_t, std::uint32_t,
                      std::uint32_t, std::uint32_t, float angle, std::int32_t blend, std::int32_t texture)
    { Write("v_DrawQuad(%g, %g, %g, %g, angle %g, blend %d, texture %d)", x0, y0, x1, y1, angle, blend, texture); };
    d.v_Flip = [] { Write("v_Flip"); };
    d.v_SetObjectMatrix = [](const MATH_Matrix* matrix) { WriteMatrix("v_SetObjectMatrix", matrix); };
    d.v_SetCamera = [](DISP_Camera* camera) { Write("v_SetCamera(%g x %g)", camera->viewWidth, camera->viewHeight); };
    d.v_DrawElement =
        [](DISP_Element* element, const MATH_Vector* vertices, const float* coordinates, std::int32_t count)
    {
        // Built before Write looks at the journal switch, so the callback runs for each draw even
        // while the journal is off. Without a callback the line ends after the arguments.
        const std::string detail = g_drawDetail ? " | " + g_drawDetail(element, count) : std::string();
        Write("v_DrawElement(%s, %s, %s, %d)%s", Name(element), Name(vertices), Name(coordinates), count,
              detail.c_str());
        return std::int32_t{0};
    };
    d.l_Request = [](std::uint32_t id, std::intptr_t parameter)
    {
        // The parameter is an integer that may carry a pointer, so any value other than zero is
        // shown as "ptr", whatever the request.
        Write("l_Request(%u, %s)", id, Name(reinterpret_cast<const void*>(parameter)));
        auto* query = reinterpret_cast<DISP_DepthQuery*>(parameter);
        // The order of the tests matters: the parameter counts as a depth query only under this
        // id, and it is checked for null before its fields are read. The callback writes straight
        // into the caller's query, and its false falls through to the answer 0.
        if (id == DISP_REQUEST_SCENE_DEPTH && query && g_depthAnswer &&
            g_depthAnswer(query->x, query->y, &query->depth))
        {
            return std::intptr_t{1};
        }
        return std::intptr_t{0};
    };
    d.v_SetRenderMode = [](std::int32_t texture, std::uint32_t flags, std::uint32_t colour)
    { Write("v_SetRenderMode(%d, 0x%08x, 0x%08x)", texture, flags, colour); };
    d.v_DrawSprites = [](DISP_SpriteList* sprites, const MATH_Vector* points)
    { Write("v_DrawSprites(%s, %s)", Name(sprites), Name(points)); };
    d.l_InitTextureTables = [](DISP_DisplayContext*, std::int32_t textures, std::int32_t palettes)
    {
        Write("l_InitTextureTables(%d, %d)", textures, palettes);
        return std::int32_t{0};
    };
    d.l_LoadTexture = [](DISP_DisplayContext*, TEX_Texture*, TEX_ImageInfo* image, std::int32_t index)
    {
        // The first factor is widened to 64 bits, so the whole product is computed in 64 bits.
        // Depth is in bits, hence the division: 2x2 at 16 bits gives 8 bytes, all shown, while 4x4
        // at 16 bits gives 32, of which the loop shows 16.
        const std::uint64_t bytes = std::uint64_t{image->targetWidth} * image->targetHeight * image->targetDepth / 8;
        std::string pixels;
        // Null pixels end the loop at once and leave the hex text empty. The limit by size keeps a
        // small image from being read past its end.
        for (std::uint64_t i = 0; image->pixels && i < bytes && i < 16; ++i)
        {
            // Two hex digits and the terminator.
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", image->pixels[i]);
            pixels += hex;
        }
        // The depth the renderer keys its format and row size on, which must agree with the pixels.
        Write("l_LoadTexture(%d, %ux%ux%u, %s)", index, image->targetWidth, image->targetHeight, image->depth,
              pixels.c_str());
        return std::int32_t{0};
    };
    d.l_PreloadTexture = [](DISP_DisplayContext*, TEX_Texture*, TEX_ImageInfo*, std::int32_t index)
    {
        Write("l_PreloadTexture(%d)", index);
        return std::int32_t{0};
    };
    d.l_LoadPalette = [](DISP_DisplayContext*, TEX_Palette* palette, std::int32_t index)
    {
        // The first colour is read only when there are colours. The flag decides the count that is
        // printed; the colours themselves are not counted.
        if (palette->colours)
        {
            Write("l_LoadPalette(%d, %d colours, 0x%08x)", index, (palette->flags & TEX_PALETTE_16) ? 16 : 256,
                  palette->colours[0]);
        }
        else
        {
            Write("l_LoadPalette(%d, no colours)", index);
        }
        return std::int32_t{0};
    };
    // The base is unsigned in the slot but printed as signed, so 0xFFFFFFFF reads as -1 in the
    // journal.
    d.v_SetTexturePalette =
        [](DISP_DisplayContext*, std::int32_t texture, std::uint32_t base, std::int32_t palette, std::int32_t source)
    { Write("v_SetTexturePalette(%d, %d, %d, %d)", texture, static_cast<std::int32_t>(base), palette, source); };
    d.v_Reserved = [] { Write("v_Reserved"); };
    d.v_UnloadTexture = [](DISP_DisplayContext*, std::int32_t index) { Write("v_UnloadTexture(%d)", index); };
    d.v_UnloadPalette = [](DISP_DisplayContext*, std::int32_t index) { Write("v_UnloadPalette(%d)", index); };
    d.v_SetRenderTarget = [](std::int32_t index, std::int32_t clear)
    { Write("v_SetRenderTarget(%d, %d)", index, clear); };
    d.v_SetObjectMatrix2 = [](const MATH_Matrix* matrix) { WriteMatrix("v_SetObjectMatrix2", matrix); };
    d.v_DrawLineStrip =
        [](const MATH_Vector*, std::int32_t size, std::uint32_t colour, std::int32_t first, std::int32_t count)
    {
        Write("v_DrawLineStrip(%d, 0x%08x, %d, %d)", size, colour, first, count);
        return std::int32_t{0};
    };
}

void RecordingDriver_SetJournal(bool on)
{
    g_journalOn = on;
}

std::vector<std::string> RecordingDriver_Take()
{
    std::vector<std::string> taken;
    // The swap hands the lines over without copying them and leaves the journal empty in the same
    // step.
    taken.swap(g_journal);
    return taken;
}

void RecordingDriver_SetAttachStatus(std::int32_t status)
{
    g_attachStatus = status;
}

void RecordingDriver_SetReattachResult(void* result)
{
    g_reattachResult = result;
}

void RecordingDriver_SetDepthAnswer(std::function<bool(float x, float y, float* depth)> answer)
{
    g_depthAnswer = std::move(answer);
}

void RecordingDriver_SetDrawDetail(std::function<std::string(const DISP_Element* element, std::int32_t count)> detail)
{
    g_drawDetail = std::move(detail);
}
