/*
 * Turns kind numbers into menu objects such as areas, layers with their content, keyframes,
 * actions and handlers. The factory builds some types itself and leaves images, texts,
 * placeholders, materials, readers and actions to three providers given to its constructor. A kind
 * it does not know gives null, and CreateLayer and CreateKeyframe pass that null on, so callers
 * have to test the result. One factory is held for the whole program, and MENU_GetElementFactory
 * gives null until MENU_SetElementFactory has installed it.
 */
#include "menu/menuelementfactory.h"

#include "menu/areainstcontent.h"
#include "menu/buttoninstcontent.h"
#include "menu/editboxcontent.h"
#include "menu/imagecontent.h"
#include "menu/listcontent.h"
#include "menu/menuarea.h"
#include "menu/menucontrollayer.h"
#include "menu/menumaterial.h"
#include "menu/menupackage.h"
#include "menu/menupackagereader.h"
#include "menu/menupage.h"
#include "menu/menuvocabulary.h"
#include "menu/placeholdercontent.h"
#include "menu/slidercontent.h"
#include "menu/textcontent.h"
#include "platform/staticorder.h"

namespace
{
std::unique_ptr<MenuElementFactory> g_factory PLAT_STATIC_STEP(PLAT_kStepMenuGlue);
PLAT_STATIC_MARK(g_factoryMark, PLAT_kStepMenuGlue);
} // namespace

// The caller owns the bare pointer. CreateContent and CreateMaterial of MenuElementFactory wrap
// what this provider returns in a unique_ptr at once.
ImageContent* MenuContentProvider::CreateImage()
{
    return new ImageContent();
}

TextContent* MenuContentProvider::CreateText()
{
    return new TextContent();
}

PlaceholderContent* MenuContentProvider::CreatePlaceholder()
{
    return new PlaceholderContent();
}

MenuMaterial* MenuContentProvider::CreateMaterial()
{
    return new MenuMaterial();
}

MenuPackageReader* MenuReaderProvider::CreateReader(MenuPackage* package, const std::string& baseDirectory,
                                                    const std::vector<MenuPackage*>& packages)
{
    return new MenuPackageReader(package, baseDirectory, packages);
}

MenuAction* MenuActionProvider::CreateAction(int32_t kind)
{
    switch (kind)
    {
    case MENU_ACTION_GOTOFRAME:
        return CreateGotoFrame();
    case MENU_ACTION_STOP:
        return CreateStop();
    case MENU_ACTION_CONTINUE:
        return CreateContinue();
    case MENU_ACTION_PUSHPAGE:
        return CreatePushPage();
    case MENU_ACTION_POPPAGE:
        return CreatePopPage();
    // MenuElementFactory::CreateAction turns this null into an empty unique_ptr.
    default:
        return nullptr;
    }
}

// A null argument is replaced by the default provider, so one can be swapped without supplying the
// others, and the methods below use all three without a null test.
MenuElementFactory::MenuElementFactory(std::unique_ptr<MenuContentProvider> content,
                                       std::unique_ptr<MenuReaderProvider> reader,
                                       std::unique_ptr<MenuActionProvider> action)
    : m_content(content ? std::move(content) : std::make_unique<MenuContentProvider>()),
      m_reader(reader ? std::move(reader) : std::make_unique<MenuReaderProvider>()),
      m_action(action ? std::move(action) : std::make_unique<MenuActionProvider>())
{
}

std::unique_ptr<MenuArea> MenuElementFactory::CreateArea(int32_t kind) const
{
    switch (kind)
    {
    case MENU_AREA_PAGE:
        return std::make_unique<MenuPage>();
    case MENU_AREA_AREA:
        return std::make_unique<MenuArea>();
    case MENU_AREA_BUTTON:
        return std::make_unique<MenuButtonArea>();
    case MENU_AREA_CHECKBOX:
        return std::make_unique<MenuCheckboxArea>();
    case MENU_AREA_CURSOR:
        return std::make_unique<MenuCursorArea>();
    default:
        return nullptr;
    }
}

// Kinds without a case, MENU_KIND_MOVIE among them, give null. A new kind needs a case here, one
// in CreateLayer if it is a control, and a check of the range in CreateFrameState.
std::unique_ptr<LayerContent> MenuElementFactory::CreateContent(int32_t kind) const
{
    switch (kind)
    {
    case MENU_KIND_AREAINST:
        return std::make_unique<AreaInstContent>();
    case MENU_KIND_BUTTONINST:
        return std::make_unique<ButtonInstContent>();
    case MENU_KIND_CHECKBOXINST:
        return std::make_unique<CheckboxInstContent>();
    case MENU_KIND_RADIOBUTTONINST:
        return std::make_unique<RadioButtonInstContent>();
    case MENU_KIND_IMAGE:
        return std::unique_ptr<LayerContent>(m_content->CreateImage());
    case MENU_KIND_TEXT:
        return std::unique_ptr<LayerContent>(m_content->CreateText());
    case MENU_KIND_EDITBOX:
        return std::make_unique<EditBoxContent>();
    case MENU_KIND_LIST:
        return std::make_unique<ListContent>();
    case MENU_KIND_PLACEHOLDER:
        return std::unique_ptr<LayerContent>(m_content->CreatePlaceholder());
    case MENU_KIND_SLIDER:
        return std::make_unique<SliderContent>();
    default:
        return nullptr;
    }
}

std::unique_ptr<MenuLayer> MenuElementFactory::CreateLayer(int32_t kind) const
{
    std::unique_ptr<LayerContent> content = CreateContent(kind);
    if (!content)
        return nullptr;
    // Unknown kinds have already left above, so the default here receives area instances, images,
    // texts and placeholders. A control kind left out of these cases would get a plain MenuLayer,
    // without the flags, neighbours and handlers of a control.
    switch (kind)
    {
    case MENU_KIND_BUTTONINST:
    case MENU_KIND_EDITBOX:
    case MENU_KIND_LIST:
    case MENU_KIND_SLIDER:
        return std::make_unique<MenuControlLayer>(std::move(content));
    case MENU_KIND_CHECKBOXINST:
    case MENU_KIND_RADIOBUTTONINST:
        return std::make_unique<MenuToggleLayer>(std::move(content), kind == MENU_KIND_RADIOBUTTONINST);
    default:
        return std::make_unique<MenuLayer>(std::move(content));
    }
}

std::unique_ptr<FrameState> MenuElementFactory::CreateFrameState(int32_t kind) const
{
    switch (kind)
    {
    case MENU_KIND_IMAGE:
        return std::make_unique<ImageFrameState>();
    case MENU_KIND_TEXT:
        return std::make_unique<TextFrameState>();
    case MENU_KIND_PLACEHOLDER:
        return std::make_unique<BoxFrameState>();
    default:
        // The range holds as long as MENU_KIND_SLIDER is the highest kind; one numbered above it
        // gets null here, and so no keyframes either.
        if (kind < 0 || kind > MENU_KIND_SLIDER || kind == MENU_KIND_MOVIE)
            return nullptr;
        return std::make_unique<FrameState>();
    }
}

// The state's type follows the kind, so a keyframe made for an image holds an ImageFrameState and
// one for a list a plain FrameState.
std::unique_ptr<Keyframe> MenuElementFactory::CreateKeyframe(int32_t kind) const
{
    std::unique_ptr<FrameState> state = CreateFrameState(kind);
    if (!state)
        return nullptr;
    return std::make_unique<Keyframe>(std::move(state));
}

// Handlers are counted through AddRef and Release, which is why this gives a bare pointer: a
// unique_ptr would delete a handler that control layers still hold.
MenuEventHandler* MenuElementFactory::CreateEventHandler(int32_t kind) const
{
    if (kind != MENU_HANDLER_ACTIONEVENTHANDLER)
        return nullptr;
    return new MenuActionEventHandler();
}

std::unique_ptr<MenuPackage> MenuElementFactory::CreatePackage(const std::string& name) const
{
    return std::make_unique<MenuPackage>(name);
}

std::unique_ptr<MenuMaterial> MenuElementFactory::CreateMaterial() const
{
    return std::unique_ptr<MenuMaterial>(m_content->CreateMaterial());
}

// The reader is not stored here, so the caller has to keep the pointer.
MenuPackageReader* MenuElementFactory::CreateReader(MenuPackage* package, const std::string& baseDirectory,
                                                    const std::vector<MenuPackage*>& packages) const
{
    return m_reader->CreateReader(package, baseDirectory, packages);
}

std::unique_ptr<MenuAction> MenuElementFactory::CreateAction(int32_t kind) const
{
    return std::unique_ptr<MenuAction>(m_action->CreateAction(kind));
}

MenuElementFactory* MENU_GetElementFactory()
{
    return g_factory.get();
}

// Takes ownership, so pass an object made with new, and not the one already installed: reset would
// delete it and keep the pointer. The former factory is deleted, which ends pointers got earlier
// from MENU_GetElementFactory. Null leaves no factory installed.
void MENU_SetElementFactory(MenuElementFactory* factory)
{
    g_factory.reset(factory);
}
