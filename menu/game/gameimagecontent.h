// The game's IMAGE content: one quad of its material's texture over its box, turned by its rotation. A
// rotation above 9000 marks a highlighted image, which pulses unless it is a frame, a line or a thumbnail.
#pragma once

#include "menu/imagecontent.h"

class GameImageContent : public ImageContent
{
public:
    // A box in page units that replaces the frame state's box from now on.
    void SetBox(int32_t x, int32_t y, int32_t width, int32_t height);
    void Draw() override;

    uint8_t explicitBox = 0;
    int32_t boxX = 0;
    int32_t boxY = 0;
    int32_t boxWidth = 0;
    int32_t boxHeight = 0;
};
