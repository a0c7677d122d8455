/*
 * Points an object's animation data at records that live inside the kit object: its action slots,
 * one action with its items, and one track with its list and run state. Play, PlayTrack and
 * ListLayers fill these members and hand their addresses to the engine, so the kit must stay alive
 * while the object uses them. The destructor cuts the links again, the layers first and the action
 * pointers last.
 */
#include "tests/scripts/player/talvan_actionkit.h"

#include "engine/world/animation.h"
#include "engine/world/aniplayer.h"

TestActionKit::TestActionKit(OBJ_GameObject* object) : m_object(object)
{
    m_kit = {kSlots, kUses, nullptr, m_slots.data()};
    ANI_Get(m_object)->actionKit = &m_kit;
}

TestActionKit::~TestActionKit()
{
    ANI_AnimData* animation = ANI_Get(m_object);
    if (m_trackBound)
    {
        animation->players[0]->controller.layers[0].set = {};
    }
    for (const int layer : m_listedLayers)
    {
        animation->players[0]->controller.layers[layer].set = {};
    }
    // A layer slot holds the kit's action it plays.
    ANI_FreeLayeredController(animation);
    animation->action = nullptr;
    animation->actionKit = nullptr;
}

void TestActionKit::Play(const std::vector<std::pair<std::uint8_t, std::uint16_t>>& items, std::uint8_t item,
                         std::uint8_t loopItem)
{
    m_items.assign(items.size(), ACT_ActionItem{});
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        m_items[i].repeat = 1;
        m_items[i].flags = items[i].first;
        m_items[i].word = items[i].second;
    }
    // The action is rebuilt on each call because refilling the items may have moved them in
    // memory. Its item count is one byte, so up to 255 items fit.
    m_action = {static_cast<std::uint8_t>(m_items.size()), loopItem, kUses, m_items.data()};
    ANI_AnimData* animation = ANI_Get(m_object);
    animation->action = &m_action;
    animation->item = item;
    if (ANI_HasPlayer(animation->players[0]))
    {
        animation->players[0]->flags &= static_cast<std::uint8_t>(~ANI_PF_FINISHED);
    }
}

void TestActionKit::EndAction()
{
    EndAction(m_object);
}

void TestActionKit::EndAction(OBJ_GameObject* object)
{
    ANI_AnimData* animation = ANI_Get(object);
    if (!ANI_HasPlayer(animation->players[0]))
    {
        animation->players[0] = ANI_CreatePlayer(object);
    }
    animation->players[0]->flags |= ANI_PF_FINISHED;
}

void TestActionKit::Define(std::uint16_t slot)
{
    // A use count of 0 means that neither Play nor Define has filled the action yet; an action
    // already made by Play keeps its items here.
    if (m_action.useCount == 0)
    {
        m_action = {0, 255, kUses, nullptr};
    }
    m_slots.at(slot) = &m_action;
}

ACT_Action* TestActionKit::Slot(std::uint16_t slot) const
{
    return m_kit.actions[slot];
}

void TestActionKit::PlayTrack(std::uint16_t frames, float atFrame)
{
    ANI_AnimData* animation = ANI_Get(m_object);
    if (!ANI_HasPlayer(animation->players[0]))
    {
        animation->players[0] = ANI_CreatePlayer(m_object);
    }
    m_event = {frames, EVE_KIND_TIME, 0};
    m_track = {nullptr, &m_event, nullptr, 1, 0, 0, 0};
    m_list = {&m_track, 1, 0, 1};
    m_runState = {};
    // Track time is kept in seconds at 60 frames each, so frame 30 is stored as 0.5.
    m_runState.time = atFrame / 60.0f;
    animation->players[0]->controller.layers[0].set = {&m_list, &m_runState, 1};
    m_trackBound = true;
}

void TestActionKit::ListLayers(std::initializer_list<int> layers)
{
    ANI_AnimData* animation = ANI_Get(m_object);
    if (!m_trackBound)
    {
        PlayTrack(60, 0.0f);
    }
    ANI_LayerController& controller = animation->players[0]->controller;
    for (const int layer : layers)
    {
        // Layer 0 is left to PlayTrack, and a layer the controller lacks is skipped without being
        // recorded, so the destructor visits only layers that were set.
        if (layer > 0 && layer < ANI_GetLayerCount(&controller))
        {
            controller.layers[layer].set = {&m_list, &m_runState, 1};
            m_listedLayers.push_back(layer);
        }
    }
}
