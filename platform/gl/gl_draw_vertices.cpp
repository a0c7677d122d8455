/*
 * Finds an element in a vertex layout and reads its floats for a draw's vertices out of host
 * memory. The constructor resolves the streams to a start, a length and a stride; each read turns
 * the draw's vertex number into a byte range and checks it against them. A stream that was not
 * resolved keeps a null start, so reads from it fail.
 */
#include "platform/gl/gl_draw_vertices.h"

#include "platform/d3d9_resources.h"

#include <cstdint>
#include <cstring>

const D3DVERTEXELEMENT9* PLAT_Gl_FindElement(const std::vector<D3DVERTEXELEMENT9>& elements, BYTE usage, BYTE index)
{
    for (const D3DVERTEXELEMENT9& element : elements)
    {
        if (element.Usage == usage && element.UsageIndex == index && element.Stream < 4)
        {
            return &element;
        }
    }
    return nullptr;
}

PLAT_GlDrawVertices::PLAT_GlDrawVertices(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw)
    : state_(state), draw_(draw)
{
    for (UINT stream = 0; stream < 4; ++stream)
    {
        const PLAT_D3DStreamBinding& binding = state.streams[stream];
        stride_[stream] = binding.stride;
        if (draw.userVertices && stream == 0)
        {
            // The caller's memory holds exactly the draw's vertices.
            bytes_[0] = static_cast<const BYTE*>(draw.userVertices);
            length_[0] = std::size_t(draw.count) * binding.stride;
        }
        else if (!draw.userVertices && binding.buffer && binding.offset <= binding.buffer->Memory().Length())
        {
            // An offset equal to the buffer's length passes and leaves zero readable bytes; the
            // check before it keeps this subtraction from wrapping.
            bytes_[stream] = binding.buffer->Memory().Bytes() + binding.offset;
            length_[stream] = binding.buffer->Memory().Length() - binding.offset;
        }
    }
}

bool PLAT_GlDrawVertices::Read(const D3DVERTEXELEMENT9& element, UINT i, int count, float* out) const
{
    if (i >= draw_.count || element.Stream >= 4 || (draw_.indexed && (draw_.userVertices || !state_.indices)))
    {
        return false;
    }
    std::int64_t vertex = draw_.userVertices ? i : std::int64_t(draw_.start) + i;
    if (draw_.indexed)
    {
        if (std::uint64_t(draw_.start) + i >= state_.indices->Count())
        {
            return false;
        }
        // Signed 64-bit arithmetic keeps a negative sum visible: base -10 with index 12 reads
        // vertex 2, with index 4 it gives -6 and is refused below.
        vertex = std::int64_t(draw_.baseVertex) + state_.indices->Index(draw_.start + i);
    }
    if (vertex < 0 || vertex > std::int64_t(UINT(~0u)))
    {
        return false;
    }
    // With stride 24, offset 12 and two floats, vertex 2 needs bytes 60 to 67.
    const std::uint64_t at = std::uint64_t(vertex) * stride_[element.Stream] + element.Offset;
    const std::uint64_t size = std::uint64_t(count) * sizeof(float);
    if (!bytes_[element.Stream] || at + size > length_[element.Stream])
    {
        return false;
    }
    std::memcpy(out, bytes_[element.Stream] + at, size);
    return true;
}
