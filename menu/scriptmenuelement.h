// What every element a script builds for the script menus shares: the game object that made it, and the
// way a removal reaches the survivors. Elements name one another by plain pointers; before the manager
// destroys an owner's elements it hands every other element the set of doomed ones, and each drops its
// references to them, so that no page, item, action or slot holds a freed element.
#pragma once

#include "Extern/Base/common/src/base/defaultallocated.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

struct OBJ_GameObject;

using ScriptMenuDoomed = std::unordered_set<const void*>;

class ScriptMenuElement : public cvn::DefaultAllocated
{
public:
    explicit ScriptMenuElement(OBJ_GameObject* owner) : m_owner(owner) {}
    virtual ~ScriptMenuElement() = default;
    ScriptMenuElement(const ScriptMenuElement&) = delete;
    ScriptMenuElement& operator=(const ScriptMenuElement&) = delete;

    OBJ_GameObject* Owner() const { return m_owner; }
    // Drops every reference to an element of the set.
    virtual void Forget(const ScriptMenuDoomed& doomed) {}

private:
    OBJ_GameObject* m_owner;
};

template <class T> void ScriptMenu_Forget(std::vector<T*>& list, const ScriptMenuDoomed& doomed)
{
    list.erase(std::remove_if(list.begin(), list.end(), [&](T* e) { return doomed.count(e) != 0; }), list.end());
}

template <class T> void ScriptMenu_Forget(T*& reference, const ScriptMenuDoomed& doomed)
{
    if (doomed.count(reference))
    {
        reference = nullptr;
    }
}
