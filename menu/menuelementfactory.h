// The one place where areas, layers, contents, frame states, keyframes, event handlers, packages,
// materials, readers and actions are made, with the three providers the client plugs in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FrameState;
class ImageContent;
class Keyframe;
class LayerContent;
class MenuAction;
class MenuArea;
class MenuEventHandler;
class MenuLayer;
class MenuMaterial;
class MenuPackage;
class MenuPackageReader;
class PlaceholderContent;
class TextContent;

class MenuContentProvider
{
public:
    virtual ~MenuContentProvider() = default;
    virtual ImageContent* CreateImage();
    virtual TextContent* CreateText();
    virtual PlaceholderContent* CreatePlaceholder();
    virtual MenuMaterial* CreateMaterial();
};

class MenuReaderProvider
{
public:
    virtual ~MenuReaderProvider() = default;
    virtual MenuPackageReader* CreateReader(MenuPackage* package, const std::string& baseDirectory,
                                            const std::vector<MenuPackage*>& packages);
    virtual MenuPackageReader* Reserved() { return nullptr; }
};

// Action kinds: GotoFrame, Stop, Continue, PushPage, PopPage.
class MenuActionProvider
{
public:
    virtual ~MenuActionProvider() = default;
    // Kind 0 goes to the first creator, 1 to the third, 2 to the second, 3 to the fourth and 4 to the fifth.
    MenuAction* CreateAction(int32_t kind);

protected:
    virtual MenuAction* CreateGotoFrame() { return nullptr; }
    virtual MenuAction* CreateContinue() { return nullptr; }
    virtual MenuAction* CreateStop() { return nullptr; }
    virtual MenuAction* CreatePushPage() { return nullptr; }
    virtual MenuAction* CreatePopPage() { return nullptr; }
};

class MenuElementFactory
{
public:
    // NULL providers are replaced by the framework's own.
    MenuElementFactory(std::unique_ptr<MenuContentProvider> content, std::unique_ptr<MenuReaderProvider> reader,
                       std::unique_ptr<MenuActionProvider> action);

    std::unique_ptr<MenuArea> CreateArea(int32_t kind) const;
    std::unique_ptr<LayerContent> CreateContent(int32_t kind) const;
    std::unique_ptr<MenuLayer> CreateLayer(int32_t kind) const;
    std::unique_ptr<FrameState> CreateFrameState(int32_t kind) const;
    std::unique_ptr<Keyframe> CreateKeyframe(int32_t kind) const;
    // Only ACTIONEVENTHANDLER (1) makes a handler; the count starts at 0.
    MenuEventHandler* CreateEventHandler(int32_t kind) const;
    std::unique_ptr<MenuPackage> CreatePackage(const std::string& name) const;
    std::unique_ptr<MenuMaterial> CreateMaterial() const;
    MenuPackageReader* CreateReader(MenuPackage* package, const std::string& baseDirectory,
                                    const std::vector<MenuPackage*>& packages) const;
    std::unique_ptr<MenuAction> CreateAction(int32_t kind) const;

private:
    std::unique_ptr<MenuContentProvider> m_content;
    std::unique_ptr<MenuReaderProvider> m_reader;
    std::unique_ptr<MenuActionProvider> m_action;
};

MenuElementFactory* MENU_GetElementFactory();
// The framework takes ownership; NULL destroys the current factory.
void MENU_SetElementFactory(MenuElementFactory* factory);
