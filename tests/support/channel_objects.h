// The channel objects of an animated object's skeleton for a test: the given objects under the given
// channel ids, in a channel list and map of the fixture's own installed on the object, and the object's
// own list and map put back when the fixture goes (before the scene removes the object). GiveSkeleton
// instead gives a template a skeleton that its duplicates copy.
#pragma once

#include "engine/world/channellist.h"
#include "engine/world/channelmap.h"

#include <utility>
#include <vector>

struct OBJ_GameObject;

class ChannelObjects
{
public:
    // The owner must have been created animated; at most 64 channels.
    ChannelObjects(OBJ_GameObject* owner, const std::vector<std::pair<int, OBJ_GameObject*>>& channels);
    ~ChannelObjects();
    ChannelObjects(const ChannelObjects&) = delete;
    ChannelObjects& operator=(const ChannelObjects&) = delete;

    // The object on the channel id (null when the fixture has none).
    OBJ_GameObject* Of(int id) const;

private:
    OBJ_GameObject* m_owner;
    std::vector<std::pair<int, OBJ_GameObject*>> m_channels;
    ANI_ChannelList m_list{};
    ANI_ChannelMap m_map{};
    ANI_ChannelList* m_savedList = nullptr;
    ANI_ChannelMap* m_savedMap = nullptr;
};

// A skeleton and channel map of the animated template's own, which its duplicates copy: each duplicate gets
// copies of the objects under the same channel ids (the template itself shows none). The template's
// removal gives them back; the objects stay the test's (at most 64).
void GiveSkeleton(OBJ_GameObject* templateObject, const std::vector<std::pair<int, OBJ_GameObject*>>& channels);
