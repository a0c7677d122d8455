// The vertices a draw reads, in order, from where the device keeps them (the caller's memory of
// DrawPrimitiveUP or the bound buffers' host copies), for the backend's looks at a draw's geometry before
// handing it to GL: every index, offset and length checked.
#pragma once

#include "platform/d3d9_rasteriser.h"

#include <cstddef>
#include <vector>

// The element of that usage and index in the layout; null when it has none.
const D3DVERTEXELEMENT9* PLAT_Gl_FindElement(const std::vector<D3DVERTEXELEMENT9>& elements, BYTE usage, BYTE index);

class PLAT_GlDrawVertices
{
public:
    // The state and the draw must outlive the reader.
    PLAT_GlDrawVertices(const PLAT_D3DDrawState& state, const PLAT_D3DDraw& draw);

    // The first `count` floats of the element for the draw's vertex i (0 <= i < draw.count, through the
    // indices of an indexed draw); false when the index or the element's bytes lie outside what the draw
    // may read.
    bool Read(const D3DVERTEXELEMENT9& element, UINT i, int count, float* out) const;

private:
    const PLAT_D3DDrawState& state_;
    const PLAT_D3DDraw& draw_;
    const BYTE* bytes_[4] = {};
    std::size_t length_[4] = {};
    UINT stride_[4] = {};
};
