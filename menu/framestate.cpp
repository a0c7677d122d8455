/*
 * Blends, copies and moves the values that a layer's content is drawn with. The from and to states
 * of a blend, and the source of a copy, must be of the class being written or derived from it,
 * because the overrides downcast them without a check. Blending builds up in steps: BlendBase does
 * rotation and colour, BlendBox adds the box, and the text and image classes add their own fields.
 * Only a plain state blends x and y; a boxed one takes its position from the box.
 */
#include "menu/framestate.h"

#include "menu/menuinterpolation.h"
#include "menu/menuvisitor.h"

namespace
{
const MenuInterpolation& Curves()
{
    // The tables belong to the game's menu object; code that blends before it exists uses built-in ones.
    static const MenuInterpolation fallback;
    // Fetched again on each call, not cached, so blends switch to the menu object's tables as soon
    // as it has them.
    const MenuInterpolation* tables = MENU_GetInterpolation();
    return tables ? *tables : fallback;
}

template <typename T> const T& Same(const FrameState& state)
{
    // An unchecked cast: a state of another class would be read past its own fields.
    return static_cast<const T&>(state);
}

int16_t Blend16(int16_t from, int16_t to, const MenuBlendRecord& record)
{
    return MENU_TruncToInt16(MENU_BlendValue(from, to, record));
}
} // namespace

uint8_t MENU_ColourByte(uint32_t colour, int index)
{
    // For 0xFF804020, index 0 gives 0x20 and index 3 gives 0xFF.
    return static_cast<uint8_t>(colour >> (8 * index));
}

float MENU_BlendValue(float from, float to, const MenuBlendRecord& record)
{
    return Curves().Interpolate(from, to, record);
}

uint32_t MENU_BlendColour(uint32_t from, uint32_t to, const MenuBlendRecord& record, bool rounded)
{
    uint32_t result = 0;
    for (int i = 0; i < 4; ++i)
    {
        float value = MENU_BlendValue(MENU_ColourByte(from, i), MENU_ColourByte(to, i), record);
        // Halfway along a straight blend from 0 to 255 the value is 127.5, which truncates to 127
        // but becomes 128 when rounded. At the top end 255.5 still truncates to 255.
        if (rounded)
            value += 0.5f;
        result |= static_cast<uint32_t>(MENU_TruncToByte(value)) << (8 * i);
    }
    return result;
}

void FrameState::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitFrameState(*this);
}

void FrameState::BlendBase(const MenuBlendRecord& record)
{
    // x and y are left out on purpose of the split: the boxed classes share this step and must not
    // have them touched.
    rotation = MENU_BlendValue(record.from->rotation, record.to->rotation, record);
    colour = MENU_BlendColour(record.from->colour, record.to->colour, record, true);
}

void FrameState::Interpolate(const MenuBlendRecord& record)
{
    BlendBase(record);
    x = Blend16(record.from->x, record.to->x, record);
    y = Blend16(record.from->y, record.to->y, record);
}

void FrameState::CopyFrom(const FrameState& other)
{
    rotation = other.rotation;
    colour = other.colour;
    x = other.x;
    y = other.y;
}

void FrameState::Offset(const FrameState& by)
{
    // The sum is formed in 64 bits and then limited, so 32000 moved by 1000 stops at 32767 and
    // does not wrap to a negative position.
    x = MENU_ClampToInt16(static_cast<int64_t>(x) + by.x);
    y = MENU_ClampToInt16(static_cast<int64_t>(y) + by.y);
}

MenuPoint FrameState::GetPosition() const
{
    return {x, y};
}

void FrameState::SetPosition(MenuPoint point)
{
    x = point.x;
    y = point.y;
}

std::unique_ptr<FrameState> FrameState::Clone() const
{
    // Each derived class overrides this with its own type; a class that did not would be cut down
    // to its base part when cloned.
    return std::make_unique<FrameState>(*this);
}

void BoxFrameState::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitBoxFrameState(*this);
}

void BoxFrameState::BlendBox(const MenuBlendRecord& record)
{
    BlendBase(record);
    const MenuBox& a = Same<BoxFrameState>(*record.from).box;
    const MenuBox& b = Same<BoxFrameState>(*record.to).box;
    box.left = Blend16(a.left, b.left, record);
    box.right = Blend16(a.right, b.right, record);
    box.top = Blend16(a.top, b.top, record);
    box.bottom = Blend16(a.bottom, b.bottom, record);
}

void BoxFrameState::Interpolate(const MenuBlendRecord& record)
{
    BlendBox(record);
}

void BoxFrameState::CopyFrom(const FrameState& other)
{
    FrameState::CopyFrom(other);
    box = Same<BoxFrameState>(other).box;
}

void BoxFrameState::Offset(const FrameState& by)
{
    // Reads x and y straight from the other state, so that must be a plain one. The x and y of a
    // boxed state do not follow its box.
    box.Offset(by.x, by.y);
}

MenuPoint BoxFrameState::GetPosition() const
{
    return {box.left, box.top};
}

void BoxFrameState::SetPosition(MenuPoint point)
{
    box.MoveTo(point.x, point.y);
}

std::unique_ptr<FrameState> BoxFrameState::Clone() const
{
    return std::make_unique<BoxFrameState>(*this);
}

void TextFrameState::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitTextFrameState(*this);
}

void TextFrameState::Interpolate(const MenuBlendRecord& record)
{
    BlendBox(record);
    const auto& a = Same<TextFrameState>(*record.from);
    const auto& b = Same<TextFrameState>(*record.to);
    // Truncated, unlike the base colour, so the same two end colours can come out one step apart
    // in the two fields.
    textColour = MENU_BlendColour(a.textColour, b.textColour, record, false);
    shadowColour = MENU_BlendColour(a.shadowColour, b.shadowColour, record, false);
    height = MENU_BlendValue(a.height, b.height, record);
    // Both ends fit in 8 bits, so the narrowing keeps the value as long as the curve stays between
    // them.
    shadowOffsetX = static_cast<int8_t>(MENU_TruncToInt16(MENU_BlendValue(a.shadowOffsetX, b.shadowOffsetX, record)));
    shadowOffsetY = static_cast<int8_t>(MENU_TruncToInt16(MENU_BlendValue(a.shadowOffsetY, b.shadowOffsetY, record)));
    offsetY = MENU_BlendValue(a.offsetY, b.offsetY, record);
    extraOffsetY = MENU_TruncToInt32(MENU_BlendValue(a.extraOffsetY, b.extraOffsetY, record));
    leading = MENU_TruncToInt32(MENU_BlendValue(a.leading, b.leading, record));
    tracking = MENU_TruncToInt32(MENU_BlendValue(a.tracking, b.tracking, record));
}

// Plain assignment copies the inherited fields too. A field added to the class is therefore copied
// without a change here, but it must be added to Interpolate by hand.
void TextFrameState::CopyFrom(const FrameState& other)
{
    *this = Same<TextFrameState>(other);
}

std::unique_ptr<FrameState> TextFrameState::Clone() const
{
    return std::make_unique<TextFrameState>(*this);
}

void ImageFrameState::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitImageFrameState(*this);
}

void ImageFrameState::Interpolate(const MenuBlendRecord& record)
{
    BlendBox(record);
    const auto& a = Same<ImageFrameState>(*record.from);
    const auto& b = Same<ImageFrameState>(*record.to);
    rotationCentreX = Blend16(a.rotationCentreX, b.rotationCentreX, record);
    rotationCentreY = Blend16(a.rotationCentreY, b.rotationCentreY, record);
    tilingU = MENU_BlendValue(a.tilingU, b.tilingU, record);
    tilingV = MENU_BlendValue(a.tilingV, b.tilingV, record);
    offsetU = MENU_BlendValue(a.offsetU, b.offsetU, record);
    offsetV = MENU_BlendValue(a.offsetV, b.offsetV, record);
    // The corner colours are blended one by one, each between the same corner of the two
    // keyframes, and truncated like the text colours.
    for (int i = 0; i < 4; ++i)
        corners[i] = MENU_BlendColour(a.corners[i], b.corners[i], record, false);
}

void ImageFrameState::CopyFrom(const FrameState& other)
{
    *this = Same<ImageFrameState>(other);
}

std::unique_ptr<FrameState> ImageFrameState::Clone() const
{
    return std::make_unique<ImageFrameState>(*this);
}
