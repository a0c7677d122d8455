/*
 * Keeps the drawing state of nested areas on counted stacks, where a push or open needs its
 * matching pop or close. Positions are stored as given, so a caller that wants the parent's
 * position added calls ComposeState first, while colours are multiplied into the entry below. Mask
 * levels work on a running depth that drops by smaller steps as levels nest, and BeginFrame sets
 * it back to 1.
 */
#include "menu/menudrawcontext.h"

#include <algorithm>

MenuDrawContext::MenuDrawContext()
{
    // Entry 0 is white and no push overwrites it, so the first pushed colour is multiplied by 1.
    m_colours[0] = {1.0f, 1.0f, 1.0f, 1.0f};
}

// Each stack counts its logical depth; entries are stored only while the depth is within the size.

void MenuDrawContext::PushPosition(const FrameState& state)
{
    ++m_positionDepth;
    if (m_positionDepth > kStackSize)
        return;
    FrameState& entry = m_positions[m_positionDepth - 1];
    entry.rotation = state.rotation;
    entry.colour = state.colour;
    const MenuPoint p = state.GetPosition();
    entry.x = p.x;
    entry.y = p.y;
    m_positionTop = m_positionDepth;
}

void MenuDrawContext::PopPosition()
{
    if (m_positionDepth == 0)
        return;
    --m_positionDepth;
    // When an eleventh push was refused, its pop takes the depth from 11 to 10 and the top stays
    // at 10, so the tenth entry is still current.
    m_positionTop = std::min(m_positionDepth, kStackSize);
}

const FrameState* MenuDrawContext::TopPosition() const
{
    return m_positionTop > 0 ? &m_positions[m_positionTop - 1] : nullptr;
}

void MenuDrawContext::ComposeState(FrameState& state, const FrameState& local) const
{
    state.CopyFrom(local);
    if (const FrameState* top = TopPosition())
        state.Offset(*top);
}

void MenuDrawContext::PushColour(uint32_t colour)
{
    ++m_colourDepth;
    if (m_colourDepth > kStackSize)
        return;
    std::array<float, 4> entry = m_colours[m_colourTop];
    for (int i = 0; i < 4; ++i)
        entry[i] *= static_cast<float>(MENU_ColourByte(colour, i)) / 255.0f;
    m_colourTop = m_colourDepth;
    m_colours[m_colourTop] = entry;
}

void MenuDrawContext::PopColour()
{
    if (m_colourDepth == 0)
        return;
    --m_colourDepth;
    m_colourTop = std::min(m_colourDepth, kStackSize);
}

uint32_t MenuDrawContext::TopColourPacked() const
{
    uint32_t packed = 0;
    for (int i = 0; i < 4; ++i)
        packed |= static_cast<uint32_t>(MENU_TruncToByte(m_colours[m_colourTop][i] * 255.0f)) << (8 * i);
    return packed;
}

void MenuDrawContext::SetMaskMode(int32_t mode)
{
    const int32_t current = m_modes[m_maskTop];
    if (mode == current || (mode == MENU_MASK_USE && current == MENU_MASK_NONE))
        return;
    m_savedModes[m_maskTop] = current;
    m_modes[m_maskTop] = mode;
    if (mode == MENU_MASK_SET)
    {
        // At the start of a frame this keeps 1.0 in m_savedDepth and moves the depth to 0.99;
        // opening a level in USE mode goes back to the kept value.
        m_savedDepth = m_depth;
        m_depth -= m_depthStep;
    }
    m_changed = 1;
}

void MenuDrawContext::OpenMaskLevel()
{
    m_changed = 1;
    ++m_maskLevel;
    if (m_maskLevel >= kStackSize)
        return;
    // One hundredth of the outer step, 0.01 to 0.0001 for the first level, so steps inside a level
    // stay small beside the outer ones.
    m_depthStep *= 0.01f;
    const int32_t mode = m_modes[m_maskTop];
    if (mode == MENU_MASK_NONE)
        m_levelDepths[m_maskTop] = m_depth;
    else if (mode == MENU_MASK_USE)
    {
        m_levelDepths[m_maskTop] = m_depth;
        m_depth = m_savedDepth;
    }
    m_modes[m_maskTop + 1] = mode;
    m_savedModes[m_maskTop + 1] = MENU_MASK_NONE;
    m_maskTop = m_maskLevel;
}

void MenuDrawContext::CloseMaskLevel()
{
    if (m_maskLevel == 0)
        return;
    m_changed = 1;
    --m_maskLevel;
    // Going from level 10 to 9 matches an open that was refused before it changed the step or the
    // modes, so there is nothing to restore.
    if (m_maskLevel >= kStackSize - 1)
        return;
    m_depthStep *= 100.0f;
    m_maskTop = m_maskLevel;
    const int32_t mode = m_modes[m_maskTop];
    if (mode == MENU_MASK_NONE)
        m_savedDepth = m_depth;
    else if (mode == MENU_MASK_USE)
    {
        m_savedDepth = m_depth;
        m_depth = m_levelDepths[m_maskTop];
    }
}

void MenuDrawContext::BeginFrame()
{
    // Expects no open mask level: the step returns to the outermost 0.01, while the level count is
    // kept.
    m_depth = 1.0f;
    m_savedDepth = 1.0f;
    m_depthStep = 0.01f;
    m_modes[m_maskTop] = MENU_MASK_NONE;
    m_savedModes[m_maskTop] = MENU_MASK_NONE;
    m_changed = 1;
    m_last = -1;
}
