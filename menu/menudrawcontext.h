// The framework's one piece of drawing state: the position and colour stacks that nested areas add up, the
// text and material a control hands down to its look, the page size and the mask levels.
#pragma once

#include "menu/framestate.h"
#include "menu/menutypes.h"
#include "menu/menuvocabulary.h"

#include <array>
#include <cstdint>

class MenuMaterial;

class MenuDrawContext
{
public:
    // Entries of each stack, and so the deepest nesting of areas that draws.
    static constexpr int kStackSize = 10;

    MenuDrawContext();

    // A push past the stack's size is refused and its matching pop does nothing, so the stacks stay balanced.
    void PushPosition(const FrameState& state);
    void PopPosition();
    // state = local state moved by the current position.
    void ComposeState(FrameState& state, const FrameState& local) const;
    // The new top is a copy of the previous top multiplied by the colour's bytes / 255.
    void PushColour(uint32_t colour);
    void PopColour();
    void SetMaskMode(int32_t mode);
    void OpenMaskLevel();
    void CloseMaskLevel();
    void BeginFrame();

    int PositionDepth() const { return m_positionDepth; }
    int ColourDepth() const { return m_colourDepth; }
    int MaskLevel() const { return m_maskLevel; }
    const FrameState* TopPosition() const;
    const std::array<float, 4>& TopColour() const { return m_colours[m_colourTop]; }
    // The top colour packed into 32 bits (each channel x 255, truncated).
    uint32_t TopColourPacked() const;

    const MenuWideString* currentString = nullptr;
    MenuMaterial* currentMaterial = nullptr;
    int16_t pageWidth = 640;
    int16_t pageHeight = 480;

    int32_t MaskMode() const { return m_modes[m_maskTop]; }
    float Depth() const { return m_depth; }
    float SavedDepth() const { return m_savedDepth; }
    float DepthStep() const { return m_depthStep; }

private:
    int m_positionDepth = 0;
    int m_positionTop = 0;
    std::array<FrameState, kStackSize> m_positions;
    int m_colourDepth = 0;
    int m_colourTop = 0;
    std::array<std::array<float, 4>, kStackSize + 1> m_colours;
    int m_maskLevel = 0;
    int m_maskTop = 0;
    std::array<int32_t, kStackSize> m_modes{};
    std::array<int32_t, kStackSize> m_savedModes{};
    float m_depth = 1.0f;
    float m_savedDepth = 1.0f;
    float m_depthStep = 0.01f;
    std::array<float, kStackSize> m_levelDepths{};
    uint8_t m_changed = 0;
    int32_t m_last = -1;
};

MenuDrawContext* MENU_GetDrawContext();
