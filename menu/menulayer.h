// A layer of an area: a content driven by keyframes, drawn with its draw hooks and mask mode.
#pragma once

#include "menu/framestate.h"
#include "menu/layercontent.h"
#include "menu/menueventhandler.h"
#include "menu/menurefcounted.h"

#include <memory>
#include <string>
#include <vector>

class MenuControlLayer;
class MenuElementVisitor;
class MenuLayer;

class Keyframe
{
public:
    explicit Keyframe(std::unique_ptr<FrameState> state) : state(std::move(state)) {}
    void Accept(MenuElementVisitor& visitor);

    MenuActionList actions;
    int32_t frame = 0;
    std::unique_ptr<FrameState> state;
    int32_t interpolation = 0;
};

// An application object asked before and after a layer draws; true stops the remaining hooks.
class MenuDrawHook : public MenuRefCounted
{
public:
    virtual bool BeforeDraw(MenuLayer& layer) { return false; }
    virtual bool AfterDraw(MenuLayer& layer) { return false; }
};

class MenuLayer
{
public:
    explicit MenuLayer(std::unique_ptr<LayerContent> content);
    MenuLayer(const MenuLayer&) = delete;
    MenuLayer& operator=(const MenuLayer&) = delete;
    virtual ~MenuLayer();

    virtual void Accept(MenuElementVisitor& visitor);
    // NULL for layers that take no focus.
    virtual MenuControlLayer* AsControl() { return nullptr; }

    void SetTime(float time, int32_t frameDuration, bool runActions);
    void Advance(float time, float frameTime, int32_t frameDuration, bool runActions);
    void Draw();
    // Keeps the keyframes sorted by frame; equal frames keep their order of arrival.
    void AddKeyframe(std::unique_ptr<Keyframe> keyframe);
    void AddDrawHook(MenuDrawHook* hook);
    int32_t FindKeyframe(float time, int32_t frameDuration) const;
    void Evaluate(float time, int32_t frameDuration, bool runActions);

    static bool IsFocusable(const MenuLayer& layer);
    static bool IsRadioButton(const MenuLayer& layer);

    LayerContent& Content() { return *m_content; }
    const LayerContent& Content() const { return *m_content; }
    const std::vector<std::unique_ptr<Keyframe>>& Keyframes() const { return m_keyframes; }

    uint8_t visible = 1;
    uint8_t hidden = 0;
    std::string name;
    int32_t currentKeyframe = 0;
    int32_t maskMode = 0;

private:
    bool RunHooks(bool before);

    std::unique_ptr<LayerContent> m_content;
    std::vector<std::unique_ptr<Keyframe>> m_keyframes;
    std::vector<MenuDrawHook*> m_drawHooks;
};
