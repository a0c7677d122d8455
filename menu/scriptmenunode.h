// stand-in: the script menu nodes are not built yet; a node keeps the alphas its element setters receive.
#pragma once

#include <cstdint>

class ScriptMenuNode
{
public:
    void SetElementAlpha(std::uint8_t alpha) { m_elementAlpha = alpha; }
    void SetAltElementAlpha(std::uint8_t alpha) { m_altElementAlpha = alpha; }
    std::uint8_t ElementAlpha() const { return m_elementAlpha; }
    std::uint8_t AltElementAlpha() const { return m_altElementAlpha; }

private:
    std::uint8_t m_elementAlpha = 255;
    std::uint8_t m_altElementAlpha = 255;
};
