// Draw calls of the headless device: what the strict device checks before a draw, and the journal.
#include "platform/d3d9_device.h"

#include "platform/d3d9_injection.h"
#include "platform/draw_journal.h"

#include <algorithm>
#include <cstring>

namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

constexpr D3DMATRIX kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// A state that was never set has no map entry and counts as identity. The comparison is bytewise,
// so a matrix holding -0.0 where the constant holds 0.0 does not pass.
bool IsIdentity(const std::map<DWORD, D3DMATRIX>& transforms, DWORD state)
{
    const auto found = transforms.find(state);
    return found == transforms.end() || std::memcmp(&found->second, &kIdentity, sizeof kIdentity) == 0;
}

// The mask strips modifier bits such as D3DTA_COMPLEMENT, so a complemented D3DTA_TEMP still
// counts as the temp register.
bool UsesTemp(DWORD argument)
{
    return (argument & D3DTA_SELECTMASK) == D3DTA_TEMP;
}

bool UsesConstant(DWORD argument)
{
    return (argument & D3DTA_SELECTMASK) == D3DTA_CONSTANT;
}
} // namespace

// Decides whether a draw with no vertex shader may go ahead. A POSITIONT element passes at once,
// because its positions are already in window space; anything else needs lighting off and identity
// world, view and projection matrices.
bool HeadlessDevice::FixedVertexStageAllowed(const std::vector<D3DVERTEXELEMENT9>& elements)
{
    const bool pretransformed = std::any_of(
        elements.begin(), elements.end(), [](const D3DVERTEXELEMENT9& e) { return e.Usage == D3DDECLUSAGE_POSITIONT; });
    if (pretransformed)
    {
        return true;
    }
    // Without a vertex shader only the unlit, untransformed path exists here.
    return renderStates_[D3DRS_LIGHTING] == FALSE && IsIdentity(transforms_, D3DTS_WORLD) &&
           IsIdentity(transforms_, D3DTS_VIEW) && IsIdentity(transforms_, D3DTS_PROJECTION);
}

// Shared checks of the three draw calls, which also fill the caller's DrawInput. An upStride of 0
// means the vertices come from the bound streams; any other value means they come from the
// caller's memory. The start vertex or index is not known here, so the bound-stream draws must
// still compare their range with streamVertices after this returns.
HRESULT HeadlessDevice::CheckDraw(const char* call, D3DPRIMITIVETYPE type, UINT primitiveCount, UINT upStride,
                                  DrawInput* input)
{
    input->vertices = PLAT_D3D_VerticesOf(type, primitiveCount);
    if (!inScene_ || input->vertices == 0 || primitiveCount > caps_.MaxPrimitiveCount)
    {
        return PLAT_D3D_Refuse(call);
    }
    // A vertex declaration takes precedence over the FVF code. With neither set, the element list
    // is empty and the draw is refused below.
    if (HeadlessDeclaration* declaration = declaration_.Get())
    {
        input->elements = declaration->Elements();
    }
    else if (fvf_ != 0)
    {
        input->elements = PLAT_D3D_FvfElements(fvf_);
    }
    if (input->elements.empty() || (!vertexShader_.Get() && !FixedVertexStageAllowed(input->elements)))
    {
        return PLAT_D3D_Refuse(call);
    }
    // For each stream, the end of its furthest element, which is the number of bytes one vertex
    // really reads. An element at offset 12 with a size of 8 gives an extent of at least 20,
    // whatever the stride is.
    UINT extent[4] = {0, 0, 0, 0};
    std::fill(std::begin(input->streamUsed), std::end(input->streamUsed), false);
    for (const D3DVERTEXELEMENT9& element : input->elements)
    {
        extent[element.Stream] = std::max(extent[element.Stream], element.Offset + PLAT_D3D_DeclTypeSize(element.Type));
        input->streamUsed[element.Stream] = true;
    }
    // Works out how many whole vertices each used stream can supply. Unused streams report 0, so
    // callers must look at streamUsed before they compare with streamVertices.
    for (UINT stream = 0; stream < 4; ++stream)
    {
        input->streamVertices[stream] = 0;
        if (!input->streamUsed[stream])
        {
            continue;
        }
        if (upStride != 0)
        {
            // DrawPrimitiveUP reads stream 0 from the caller's memory only.
            if (stream != 0 || upStride < extent[0])
            {
                return PLAT_D3D_Refuse(call);
            }
            // The length of the caller's memory is unknown, so the count is set to the largest
            // UINT and places no limit on the draw.
            input->streamVertices[0] = ~0u;
            continue;
        }
        const Stream& bound = streams_[stream];
        HeadlessVertexBuffer* buffer = bound.buffer.Get();
        if (!buffer || bound.stride < extent[stream])
        {
            return PLAT_D3D_Refuse(call);
        }
        // The last vertex needs only its extent, not a full stride. With 100 usable bytes, a
        // stride of 32 and an extent of 24, (100 - 24) / 32 + 1 gives 3: vertex 2 ends at byte 88,
        // while vertex 3 would end at 120. The test for a short buffer keeps the unsigned
        // subtraction from wrapping.
        const UINT usable = buffer->Memory().Length() - bound.offset;
        input->streamVertices[stream] = usable < extent[stream] ? 0 : (usable - extent[stream]) / bound.stride + 1;
    }
    return D3D_OK;
}

std::vector<PLAT_D3DScreenVertex> HeadlessDevice::ScreenVertices(const DrawInput& input, bool indexed, INT baseVertex,
                                                                 UINT start, const void* upVertices, UINT upStride)
{
    const PLAT_DrawJournalStreams streams = JournalStreams(input, upVertices, upStride);
    return PLAT_DrawJournal_ScreenVertices(input.elements, streams, DrawnVertices(input, indexed, baseVertex, start));
}

bool HeadlessDevice::WindowBox(const DrawInput& input, bool indexed, INT baseVertex, UINT start, const void* upVertices,
                               UINT upStride, float box[4])
{
    const PLAT_DrawJournalStreams streams = JournalStreams(input, upVertices, upStride);
    return PLAT_DrawJournal_WindowBox(input.elements, streams, DrawnVertices(input, indexed, baseVertex, start),
                                      viewport_, box);
}

// Describes where the journal can read vertex bytes. The pointers refer straight into the caller's
// memory or the bound buffers, so the result must be used while that memory is still there.
PLAT_DrawJournalStreams HeadlessDevice::JournalStreams(const DrawInput& input, const void* upVertices, UINT upStride)
{
    PLAT_DrawJournalStreams streams{};
    if (upVertices)
    {
        // The user-pointer draw read exactly its vertices from stream 0.
        streams.bytes[0] = static_cast<const BYTE*>(upVertices);
        streams.stride[0] = upStride;
        // Widened before multiplying, so a large vertex count times the stride does not wrap at 32
        // bits.
        streams.length[0] = std::size_t(input.vertices) * streams.stride[0];
    }
    else
    {
        // The stream offset is already applied to both pointer and length, so vertex 0 starts at
        // bytes[stream]. A stream with no buffer, or with an offset past the buffer's end, keeps
        // its zeroed entry.
        for (UINT stream = 0; stream < 4; ++stream)
        {
            const HeadlessVertexBuffer* buffer = streams_[stream].buffer.Get();
            const UINT offset = streams_[stream].offset;
            if (buffer && offset <= buffer->Memory().Length())
            {
                streams.bytes[stream] = buffer->Memory().Bytes() + offset;
                streams.length[stream] = buffer->Memory().Length() - offset;
                streams.stride[stream] = streams_[stream].stride;
            }
        }
    }
    return streams;
}

// Lists the vertex numbers in draw order, repeats included. For an indexed draw, start is a
// position in the index buffer: if the index at that position is 3 and baseVertex is 100, the
// first entry is 103. An index buffer must then be bound, which DrawIndexedPrimitive checks before
// it journals.
std::vector<UINT> HeadlessDevice::DrawnVertices(const DrawInput& input, bool indexed, INT baseVertex, UINT start)
{
    std::vector<UINT> vertices(input.vertices);
    for (UINT i = 0; i < input.vertices; ++i)
    {
        vertices[i] = indexed ? UINT(baseVertex) + indices_.Get()->Index(start + i) : start + i;
    }
    return vertices;
}

// Adds one record of the draw and the current bindings to the current frame. For an indexed draw,
// startVertex carries the start index. The record reads the device state as it is now, so where a
// draw call places this relative to its own state changes decides what is recorded.
void HeadlessDevice::Journal(const char* call, D3DPRIMITIVETYPE type, UINT count, INT baseVertex, UINT startVertex,
                             UINT minIndex, UINT vertexCount, const DrawInput& input, const void* upVertices,
                             UINT upStride)
{
    if (!PLAT_D3D_JournalKept())
    {
        return;
    }
    PLAT_D3DDrawRecord record{};
    record.call = call;
    record.type = type;
    record.primitiveCount = count;
    record.vertexCount = vertexCount;
    record.baseVertex = baseVertex;
    record.startVertex = startVertex;
    record.minIndex = minIndex;
    record.vertexShader = vertexShader_.Get();
    record.pixelShader = pixelShader_.Get();
    record.declaration = declaration_.Get();
    record.elements = input.elements;
    record.fvf = fvf_;
    for (UINT stream = 0; stream < 4; ++stream)
    {
        record.streams[stream] = {streams_[stream].buffer.Get(), streams_[stream].offset, streams_[stream].stride};
    }
    record.indices = indices_.Get();
    for (DWORD stage = 0; stage < PLAT_D3D_STAGE_COUNT; ++stage)
    {
        record.textures[stage] = textures_[stage].Get();
    }
    for (D3DRENDERSTATETYPE state : PLAT_D3D_WatchedStates())
    {
        // A watched state numbered beyond the render state array is recorded as 0 instead of being
        // read out of bounds.
        record.states.emplace_back(state, state < PLAT_D3D_RENDERSTATE_COUNT ? renderStates_[state] : 0);
    }
    // Decoding vertices is extra work on top of the plain record, so it has a switch of its own.
    if (PLAT_DrawJournal_On())
    {
        const bool indexed = record.call == "DrawIndexedPrimitive";
        record.screenVertices = ScreenVertices(input, indexed, baseVertex, startVertex, upVertices, upStride);
        // The window box is tried only when no screen vertices came back and a vertex shader is
        // bound.
        if (record.screenVertices.empty() && record.vertexShader)
        {
            record.hasWindowBox =
                WindowBox(input, indexed, baseVertex, startVertex, upVertices, upStride, record.windowBox);
        }
    }
    currentFrame_.push_back(std::move(record));
}

// Gathers the current bindings for the rasteriser. The elements pointer is stored as given, so the
// list must outlive the use of the view; Clear passes null because it has no vertices.
PLAT_D3DDrawState HeadlessDevice::StateView(const std::vector<D3DVERTEXELEMENT9>* elements)
{
    PLAT_D3DDrawState state{};
    state.renderStates = renderStates_;
    state.samplerStates = samplerStates_;
    state.stageStates = stageStates_;
    state.vertexConstants = vertexConstants_;
    state.pixelConstants = pixelConstants_;
    for (DWORD sampler = 0; sampler < PLAT_D3D_SAMPLER_COUNT; ++sampler)
    {
        state.textures[sampler] = textures_[sampler].Get();
    }
    for (UINT stream = 0; stream < 4; ++stream)
    {
        state.streams[stream] = {streams_[stream].buffer.Get(), streams_[stream].offset, streams_[stream].stride};
    }
    state.indices = indices_.Get();
    state.elements = elements;
    state.vertexShader = vertexShader_.Get();
    state.pixelShader = pixelShader_.Get();
    state.renderTarget = renderTarget_.Get();
    state.depthStencil = depthStencil_.Get();
    state.viewport = viewport_;
    return state;
}

// Without a rasteriser nothing is drawn, and the draw has only been checked and journalled.
void HeadlessDevice::Rasterise(const PLAT_D3DDraw& draw, const DrawInput& input)
{
    if (rasteriser_)
    {
        rasteriser_->Draw(StateView(&input.elements), draw);
    }
}

HRESULT HeadlessDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    static constexpr const char* kCall = "IDirect3DDevice9::DrawPrimitive";
    Lock hold(shared_->lock);
    // This comes before the checks, so while calls are ignored even a bad draw reports success and
    // leaves no journal record.
    if (Ignored())
    {
        return D3D_OK;
    }
    DrawInput input;
    if (const HRESULT result = CheckDraw(kCall, type, primitiveCount, 0, &input); FAILED(result))
    {
        return result;
    }
    const UINT vertices = input.vertices;
    for (UINT stream = 0; stream < 4; ++stream)
    {
        // Written as a subtraction so that startVertex + vertices cannot overflow. With 10
        // vertices available and a start of 8, a draw of 3 is refused because 3 > 2; the first
        // test keeps the subtraction from going below zero.
        if (input.streamUsed[stream] &&
            (startVertex > input.streamVertices[stream] || vertices > input.streamVertices[stream] - startVertex))
        {
            return PLAT_D3D_Refuse(kCall);
        }
    }
    Journal("DrawPrimitive", type, primitiveCount, 0, startVertex, 0, vertices, input);
    Rasterise({type, vertices, false, 0, startVertex, nullptr}, input);
    return D3D_OK;
}

HRESULT HeadlessDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT vertexCount,
                                             UINT startIndex, UINT primitiveCount)
{
    static constexpr const char* kCall = "IDirect3DDevice9::DrawIndexedPrimitive";
    Lock hold(shared_->lock);
    if (Ignored())
    {
        return D3D_OK;
    }
    DrawInput input;
    if (const HRESULT result = CheckDraw(kCall, type, primitiveCount, 0, &input); FAILED(result))
    {
        return result;
    }
    HeadlessIndexBuffer* indices = indices_.Get();
    // For an indexed draw, the vertex count from CheckDraw is the number of indices consumed.
    const UINT indexCount = input.vertices;
    if (!indices || baseVertex < 0 || startIndex > indices->Count() || indexCount > indices->Count() - startIndex)
    {
        return PLAT_D3D_Refuse(kCall);
    }
    for (UINT stream = 0; stream < 4; ++stream)
    {
        if (!input.streamUsed[stream])
        {
            continue;
        }
        const std::uint64_t available = input.streamVertices[stream];
        // Negative base vertices were refused above, so the cast keeps the value, and the 64-bit
        // sum cannot wrap. A base of 100, a minIndex of 4 and a vertexCount of 20 need 124
        // vertices in each used stream.
        if (std::uint64_t(baseVertex) + minIndex + vertexCount > available)
        {
            return PLAT_D3D_Refuse(kCall);
        }
    }
    // Every index lies in the range the call announced, and (added to the base vertex) in the bound vertices.
    for (UINT i = 0; i < indexCount; ++i)
    {
        const DWORD index = indices->Index(startIndex + i);
        // With a minIndex of 4 and a vertexCount of 20, indices 4 to 23 pass. The first test must
        // come first, since index - minIndex would wrap for a smaller index.
        if (index < minIndex || index - minIndex >= vertexCount)
        {
            return PLAT_D3D_Refuse(kCall);
        }
    }
    Journal("DrawIndexedPrimitive", type, primitiveCount, baseVertex, startIndex, minIndex, vertexCount, input);
    Rasterise({type, indexCount, true, baseVertex, startIndex, nullptr}, input);
    return D3D_OK;
}

HRESULT HeadlessDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices, UINT stride)
{
    static constexpr const char* kCall = "IDirect3DDevice9::DrawPrimitiveUP";
    Lock hold(shared_->lock);
    if (Ignored())
    {
        return D3D_OK;
    }
    DrawInput input;
    // A zero stride must be stopped here, because CheckDraw would take it to mean a draw from the
    // bound streams.
    if (!vertices || stride == 0)
    {
        return PLAT_D3D_Refuse(kCall);
    }
    if (const HRESULT result = CheckDraw(kCall, type, primitiveCount, stride, &input); FAILED(result))
    {
        return result;
    }
    // The user-pointer draw leaves stream 0 unbound afterwards, as the original device does.
    streams_[0].buffer.Set(nullptr);
    streams_[0].offset = 0;
    streams_[0].stride = stride;
    // Stream 0 holds the caller's stride only for this call, so that the rasteriser's state view
    // carries it; the vertex pointer travels in the draw itself.
    Rasterise({type, input.vertices, false, 0, 0, vertices}, input);
    streams_[0].stride = 0;
    // Journalled after the reset, so the record shows stream 0 unbound. The vertices can still be
    // decoded because the pointer and stride are passed separately.
    Journal("DrawPrimitiveUP", type, primitiveCount, 0, 0, 0, input.vertices, input, vertices, stride);
    return D3D_OK;
}

HRESULT HeadlessDevice::ValidateDevice(DWORD* passes)
{
    Lock hold(shared_->lock);
    if (!passes)
    {
        return PLAT_D3D_Refuse("IDirect3DDevice9::ValidateDevice");
    }
    *passes = 1;
    // The checks below concern only the fixed-function texture stages, which a pixel shader
    // replaces.
    if (pixelShader_.Get())
    {
        return D3D_OK;
    }
    const bool tempRegister = caps_.PrimitiveMiscCaps & D3DPMISCCAPS_TSSARGTEMP;
    const bool stageConstants = caps_.PrimitiveMiscCaps & D3DPMISCCAPS_PERSTAGECONSTANT;
    for (DWORD stage = 0; stage < PLAT_D3D_STAGE_COUNT; ++stage)
    {
        const DWORD* ts = stageStates_[stage];
        // The first disabled colour operation ends the cascade, so whatever is set on later stages
        // cannot fail the call.
        if (ts[D3DTSS_COLOROP] == D3DTOP_DISABLE)
        {
            break;
        }
        if (stage >= caps_.MaxTextureBlendStages)
        {
            return D3DERR_UNSUPPORTEDCOLOROPERATION;
        }
        const DWORD colourArgs[] = {ts[D3DTSS_COLORARG0], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2]};
        const DWORD alphaArgs[] = {ts[D3DTSS_ALPHAARG0], ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2]};
        for (DWORD argument : colourArgs)
        {
            if ((UsesTemp(argument) && !tempRegister) || (UsesConstant(argument) && !stageConstants))
            {
                return D3DERR_UNSUPPORTEDCOLORARG;
            }
        }
        for (DWORD argument : alphaArgs)
        {
            if ((UsesTemp(argument) && !tempRegister) || (UsesConstant(argument) && !stageConstants))
            {
                return D3DERR_UNSUPPORTEDALPHAARG;
            }
        }
        // The result argument may also name the temp register, so it needs the same capability as
        // reading from it.
        if (UsesTemp(ts[D3DTSS_RESULTARG]) && !tempRegister)
        {
            return D3DERR_UNSUPPORTEDCOLORARG;
        }
    }
    return D3D_OK;
}
