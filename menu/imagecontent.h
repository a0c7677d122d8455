// An IMAGE layer: a material drawn with a blending mode inside the box of its state. The game's subclass
// draws; the base class only holds the data.
#pragma once

#include "menu/layercontent.h"

class MenuMaterial;

class ImageContent : public LayerContent
{
public:
    ImageContent();

    void Accept(MenuElementVisitor& visitor) override;
    void Draw() override {}
    int32_t GetKind() const override { return 4; }

    ImageFrameState& ImageState() { return static_cast<ImageFrameState&>(*m_state); }
    // The material to draw: the one a control hands down while it draws, else the image's own.
    MenuMaterial* MaterialToDraw() const;

    MenuMaterial* material = nullptr;
    int32_t blendingMode = 0;
};
