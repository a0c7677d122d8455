// Puts the graphic-object type table back as the test found it. A test that starts the table afresh or
// swaps in probes would otherwise leave later tests of the process without the element-set types, or
// drawing through its probes.
#pragma once

#include "engine/display/gobjtypes.h"

#include <algorithm>
#include <array>
#include <iterator>

class TypeTableScope
{
public:
    TypeTableScope()
    {
        std::copy(std::begin(DISP_GraphicObjectTypes), std::end(DISP_GraphicObjectTypes), m_saved.begin());
    }
    ~TypeTableScope() { std::copy(m_saved.begin(), m_saved.end(), std::begin(DISP_GraphicObjectTypes)); }
    TypeTableScope(const TypeTableScope&) = delete;
    TypeTableScope& operator=(const TypeTableScope&) = delete;

private:
    std::array<DISP_GraphicObjectType, DISP_GRAPHIC_OBJECT_TYPES> m_saved;
};
