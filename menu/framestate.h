// The live values of a layer's content, written by its keyframes: position or box, rotation, colour, and the
// text and image values of those kinds.
#pragma once

#include "menu/menutypes.h"

#include <cstdint>
#include <memory>

class MenuElementVisitor;
class FrameState;

// A pair of keyframes and the time between them, handed to a blend.
struct MenuBlendRecord
{
    float duration = 0.0f;
    float elapsed = 0.0f;
    int32_t curve = 0;
    const FrameState* from = nullptr;
    const FrameState* to = nullptr;
};

// Colour byte i (0 lowest .. 3 alpha) of a 32-bit colour.
uint8_t MENU_ColourByte(uint32_t colour, int index);
// Each byte blended separately; rounded (+0.5) or truncated.
uint32_t MENU_BlendColour(uint32_t from, uint32_t to, const MenuBlendRecord& record, bool rounded);
float MENU_BlendValue(float from, float to, const MenuBlendRecord& record);

class FrameState
{
public:
    FrameState() = default;
    virtual ~FrameState() = default;
    virtual void Accept(MenuElementVisitor& visitor);
    virtual void Interpolate(const MenuBlendRecord& record);
    // Copies every field of a state of the same class.
    virtual void CopyFrom(const FrameState& other);
    // Moves this state by the position of a plain state.
    virtual void Offset(const FrameState& by);
    virtual MenuPoint GetPosition() const;
    virtual void SetPosition(MenuPoint point);
    void SetRotation(float value) { rotation = value; }
    float GetRotation() const { return rotation; }
    virtual std::unique_ptr<FrameState> Clone() const;

    float rotation = 0.0f;
    uint32_t colour = 0xFFFFFFFFu;
    int16_t x = 0;
    int16_t y = 0;

protected:
    void BlendBase(const MenuBlendRecord& record);
};

class BoxFrameState : public FrameState
{
public:
    void Accept(MenuElementVisitor& visitor) override;
    void Interpolate(const MenuBlendRecord& record) override;
    void CopyFrom(const FrameState& other) override;
    void Offset(const FrameState& by) override;
    MenuPoint GetPosition() const override;
    void SetPosition(MenuPoint point) override;
    std::unique_ptr<FrameState> Clone() const override;

    MenuBox box{0, 20, 20, 0};

protected:
    void BlendBox(const MenuBlendRecord& record);
};

class TextFrameState : public BoxFrameState
{
public:
    void Accept(MenuElementVisitor& visitor) override;
    void Interpolate(const MenuBlendRecord& record) override;
    void CopyFrom(const FrameState& other) override;
    std::unique_ptr<FrameState> Clone() const override;

    uint32_t textColour = 0xFFFFFFFFu;
    uint32_t shadowColour = 0xFFFFFFFFu;
    float height = 10.0f;
    int8_t shadowOffsetX = 0;
    int8_t shadowOffsetY = 0;
    int32_t leading = 10;
    int32_t tracking = 0;
    float offsetY = 0.0f;
    // Extra vertical offset that no keyword sets.
    int32_t extraOffsetY = 0;
};

class ImageFrameState : public BoxFrameState
{
public:
    void Accept(MenuElementVisitor& visitor) override;
    void Interpolate(const MenuBlendRecord& record) override;
    void CopyFrom(const FrameState& other) override;
    std::unique_ptr<FrameState> Clone() const override;

    int16_t rotationCentreX = 5;
    int16_t rotationCentreY = 5;
    float tilingU = 1.0f;
    float tilingV = 1.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
    uint32_t corners[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};
