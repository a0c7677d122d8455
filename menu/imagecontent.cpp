/*
 * Ties an image layer to its frame state, the visitor and the material handed down by the draw
 * context.
 */
#include "menu/imagecontent.h"

#include "menu/menudrawcontext.h"
#include "menu/menuvisitor.h"

// ImageState() casts the state without a check, so the base must be given an ImageFrameState.
ImageContent::ImageContent() : LayerContent(std::make_unique<ImageFrameState>()) {}

void ImageContent::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitImageContent(*this);
}

MenuMaterial* ImageContent::MaterialToDraw() const
{
    MenuMaterial* handedDown = MENU_GetDrawContext()->currentMaterial;
    return handedDown ? handedDown : material;
}
