// A layer that only has an animated box, for the application to draw into.
#pragma once

#include "menu/layercontent.h"

class PlaceholderContent : public LayerContent
{
public:
    PlaceholderContent();

    void Accept(MenuElementVisitor& visitor) override;
    void Draw() override {}
    int32_t GetKind() const override { return 9; }
};
