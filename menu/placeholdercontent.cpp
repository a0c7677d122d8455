/*
 * Gives the layer a box frame state and sends visitors to VisitPlaceholderContent.
 */
#include "menu/placeholdercontent.h"

#include "menu/menuvisitor.h"

PlaceholderContent::PlaceholderContent() : LayerContent(std::make_unique<BoxFrameState>()) {}

void PlaceholderContent::Accept(MenuElementVisitor& visitor)
{
    visitor.VisitPlaceholderContent(*this);
}
