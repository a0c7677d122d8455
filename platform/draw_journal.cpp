/*
 * Gathers what a frame drew and writes it as lines of text. One JournalFile, reached through
 * TheJournal, holds the state; an empty path means the journal is off and makes the transform
 * setter, the request note and the frame writer return at once. Transform and requests are stored
 * under its lock as they arrive, and the geometry helpers read vertices straight from the stream
 * bytes. PLAT_DrawJournal_WriteFrame then turns the requests and the draw records into lines. A
 * transform stays in force until the next one replaces it, while requests are dropped once
 * written.
 */
#include "platform/draw_journal.h"

#include "platform/d3d9_resources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace
{
// The lock is held wherever the requests, the transform or the file handle are used.
struct JournalFile
{
    std::mutex lock;
    std::string path;
    // Null until the first frame is written, then kept open.
    std::FILE* file = nullptr;
    std::vector<std::uint32_t> requests; // of the frame being drawn
    bool hasTransform = false;
    float transform[4][4] = {};
};

JournalFile& TheJournal()
{
    // Never destroyed: a device may present while static objects go at exit.
    static JournalFile* const journal = []
    {
        auto* made = new JournalFile;
        // An unset variable and an empty one both leave the path empty, which is the off state.
        if (const char* path = std::getenv("TVM_DRAW_JOURNAL"); path && *path)
        {
            made->path = path;
        }
        return made;
    }();
    return *journal;
}

const char* PrimitiveName(D3DPRIMITIVETYPE type)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return "POINTLIST";
    case D3DPT_LINELIST:
        return "LINELIST";
    case D3DPT_LINESTRIP:
        return "LINESTRIP";
    case D3DPT_TRIANGLELIST:
        return "TRIANGLELIST";
    case D3DPT_TRIANGLESTRIP:
        return "TRIANGLESTRIP";
    case D3DPT_TRIANGLEFAN:
        return "TRIANGLEFAN";
    }
    return "UNKNOWN";
}

// Finds the first element with this usage, usage index 0 and exactly this type; the same usage
// stored in another type counts as absent. The stream test keeps element.Stream a valid index into
// the four-entry arrays of PLAT_DrawJournalStreams.
const D3DVERTEXELEMENT9* FindElement(const std::vector<D3DVERTEXELEMENT9>& elements, BYTE usage, BYTE type)
{
    for (const D3DVERTEXELEMENT9& element : elements)
    {
        if (element.Usage == usage && element.UsageIndex == 0 && element.Type == type && element.Stream < 4)
        {
            return &element;
        }
    }
    return nullptr;
}

// The element's bytes of vertex v, or null when they lie outside the stream.
const BYTE* ElementOf(const D3DVERTEXELEMENT9& element, UINT size, const PLAT_DrawJournalStreams& streams, UINT v)
{
    // Computed in 64 bits, so a large index times the stride cannot wrap round and pass the bounds
    // test. With stride 20, offset 16 and size 4, vertex 2 starts at byte 56 and needs a stream
    // length of at least 60.
    const std::uint64_t at = std::uint64_t(v) * streams.stride[element.Stream] + element.Offset;
    const BYTE* bytes = streams.bytes[element.Stream];
    return bytes && at + size <= streams.length[element.Stream] ? bytes + at : nullptr;
}

void AppendTexture(std::string& line, IDirect3DBaseTexture9* texture)
{
    // A texture the cast does not recognise is written as "other", a missing one as "none". The
    // serial tells textures of equal size apart.
    auto* known = PLAT_HeadlessCast<HeadlessTexture>(texture);
    if (!known)
    {
        line += texture ? " other" : " none";
        return;
    }
    const D3DSURFACE_DESC& desc = known->Level(0)->Desc();
    char text[64];
    std::snprintf(text, sizeof text, " %ux%u#%llu", desc.Width, desc.Height,
                  static_cast<unsigned long long>(known->Serial()));
    line += text;
}
} // namespace

bool PLAT_DrawJournal_On()
{
    return !TheJournal().path.empty();
}

std::vector<PLAT_D3DScreenVertex> PLAT_DrawJournal_ScreenVertices(const std::vector<D3DVERTEXELEMENT9>& elements,
                                                                  const PLAT_DrawJournalStreams& streams,
                                                                  const std::vector<UINT>& vertices)
{
    std::vector<PLAT_D3DScreenVertex> out;
    const D3DVERTEXELEMENT9* position = FindElement(elements, D3DDECLUSAGE_POSITIONT, D3DDECLTYPE_FLOAT4);
    if (!position)
    {
        return out;
    }
    const D3DVERTEXELEMENT9* colour = FindElement(elements, D3DDECLUSAGE_COLOR, D3DDECLTYPE_D3DCOLOR);
    out.reserve(vertices.size());
    for (UINT v : vertices)
    {
        // Only x and y are used, so 8 of the 16 position bytes have to lie in the stream. A vertex
        // whose colour is out of reach is dropped whole, so the result can be shorter than the
        // list of vertices.
        const BYTE* xy = ElementOf(*position, 8, streams, v);
        const BYTE* argb = colour ? ElementOf(*colour, 4, streams, v) : nullptr;
        if (!xy || (colour && !argb))
        {
            continue;
        }
        // Without a diffuse element the fixed stage reads opaque white.
        PLAT_D3DScreenVertex vertex{0.0f, 0.0f, 0xFFFFFFFFu};
        std::memcpy(&vertex.x, xy, 4);
        std::memcpy(&vertex.y, xy + 4, 4);
        if (argb)
        {
            std::memcpy(&vertex.colour, argb, 4);
        }
        out.push_back(vertex);
    }
    return out;
}

void PLAT_DrawJournal_SetPositionTransform(const float (*rows)[4])
{
    JournalFile& journal = TheJournal();
    if (journal.path.empty())
    {
        return;
    }
    std::lock_guard<std::mutex> hold(journal.lock);
    std::memcpy(journal.transform, rows, sizeof journal.transform);
    journal.hasTransform = true;
}

bool PLAT_DrawJournal_WindowBox(const std::vector<D3DVERTEXELEMENT9>& elements, const PLAT_DrawJournalStreams& streams,
                                const std::vector<UINT>& vertices, const D3DVIEWPORT9& viewport, float box[4])
{
    JournalFile& journal = TheJournal();
    const D3DVERTEXELEMENT9* position = FindElement(elements, D3DDECLUSAGE_POSITION, D3DDECLTYPE_FLOAT3);
    // Held through the whole loop, so all vertices of the draw go through the same transform.
    std::lock_guard<std::mutex> hold(journal.lock);
    if (!journal.hasTransform || !position)
    {
        return false;
    }
    bool any = false;
    for (UINT v : vertices)
    {
        const BYTE* bytes = ElementOf(*position, 12, streams, v);
        if (!bytes)
        {
            continue;
        }
        float p[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        std::memcpy(p, bytes, 12);
        float clip[4];
        for (int i = 0; i < 4; ++i)
        {
            const float* row = journal.transform[i];
            clip[i] = row[0] * p[0] + row[1] * p[1] + row[2] * p[2] + row[3] * p[3];
        }
        // The negated test also skips a w that is NaN. A w of zero or below has no usable place in
        // the window after the division.
        if (!(clip[3] > 0.0f))
        {
            continue;
        }
        // Normalised device coordinates to the window, y downwards.
        const float x = float(viewport.X) + (clip[0] / clip[3] + 1.0f) * 0.5f * float(viewport.Width);
        // In a 640x480 viewport at 0,0, clip x = 1, y = 1, w = 2 gives x = 1.5 * 0.5 * 640 = 480
        // and y = 0.5 * 0.5 * 480 = 120.
        const float y = float(viewport.Y) + (1.0f - clip[1] / clip[3]) * 0.5f * float(viewport.Height);
        // The first vertex accepted sets all four sides, so the caller need not initialise box,
        // and it is left untouched when the result is false.
        box[0] = any ? std::min(box[0], x) : x;
        box[1] = any ? std::min(box[1], y) : y;
        box[2] = any ? std::max(box[2], x) : x;
        box[3] = any ? std::max(box[3], y) : y;
        any = true;
    }
    return any;
}

void PLAT_DrawJournal_NoteRequest(std::uint32_t id)
{
    JournalFile& journal = TheJournal();
    if (journal.path.empty())
    {
        return;
    }
    std::lock_guard<std::mutex> hold(journal.lock);
    journal.requests.push_back(id);
}

void PLAT_DrawJournal_WriteFrame(unsigned frame, const std::vector<PLAT_D3DDrawRecord>& draws)
{
    JournalFile& journal = TheJournal();
    if (journal.path.empty())
    {
        return;
    }
    std::lock_guard<std::mutex> hold(journal.lock);
    if (!journal.file)
    {
        journal.file = std::fopen(journal.path.c_str(), "w");
        if (!journal.file)
        {
            // Clearing the path turns the journal off after a failed open, instead of trying again
            // at each frame.
            journal.path.clear();
            return;
        }
    }
    std::string text;
    for (const std::uint32_t id : journal.requests)
    {
        char line[64];
        std::snprintf(line, sizeof line, "%u REQUEST %u\n", frame, unsigned(id));
        text += line;
    }
    // Emptied here so that a request appears in the lines of one frame only.
    journal.requests.clear();
    for (const PLAT_D3DDrawRecord& draw : draws)
    {
        char head[64];
        std::snprintf(head, sizeof head, "%u %s %u", frame, PrimitiveName(draw.type),
                      PLAT_D3D_VerticesOf(draw.type, draw.primitiveCount));
        text += head;
        AppendTexture(text, draw.textures[0]);
        if (draw.hasWindowBox)
        {
            char item[96];
            std::snprintf(item, sizeof item, " box:%g,%g,%g,%g", draw.windowBox[0], draw.windowBox[1],
                          draw.windowBox[2], draw.windowBox[3]);
            text += item;
        }
        for (const PLAT_D3DScreenVertex& vertex : draw.screenVertices)
        {
            char item[64];
            // %g rounds to six significant digits: 1234.5678 is written as 1234.57.
            std::snprintf(item, sizeof item, " %g,%g,%08x", vertex.x, vertex.y, unsigned(vertex.colour));
            text += item;
        }
        text += '\n';
    }
    std::fwrite(text.data(), 1, text.size(), journal.file);
    // Readers follow the file while the game runs.
    std::fflush(journal.file);
}
