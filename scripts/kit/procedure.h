// The frame of a compiled procedure: the actor (a reference, 1 and 2 resolved) becomes the current
// object and its instance the current instance, and the caller's four context values come back on every
// way out. A null or AI-less actor gives a null instance, which the accessors accept.
#pragma once

#include "engine/ai/aiscript.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/description.h"
#include "scripts/kit/objref.h"

namespace scripts
{

// A model the archive names by its key while its description is not written yet.
struct ModelKey
{
    std::uint32_t key;
};

class Procedure
{
public:
    explicit Procedure(ObjRef actor) : Procedure(ObjectOf(actor)) {}
    // A procedure of the model: an actor of another model gives a null instance, so that its block is
    // never read with this model's offsets.
    Procedure(ObjRef actor, const ModelDescription& model) : Procedure(ObjectOf(actor), &model) {}
    // The same check by the model's archive key.
    Procedure(ObjRef actor, ModelKey model) : Procedure(ObjectOf(actor), nullptr, model.key) {}
    explicit Procedure(OBJ_GameObject* actor, const ModelDescription* model = nullptr, std::uint32_t modelKey = 0)
        : m_object(actor), m_instance(InstanceFor(actor, model, modelKey)), m_scope(m_object, m_instance)
    {
    }
    OBJ_GameObject* object() const { return m_object; }
    AI_Instance* instance() const { return m_instance; }
    ObjRef self() const { return RefOf(m_object); }

private:
    static AI_Instance* InstanceFor(OBJ_GameObject* actor, const ModelDescription* model, std::uint32_t modelKey)
    {
        AI_Instance* instance = actor && actor->extended ? actor->extended->ai : nullptr;
        if (model)
        {
            return IsOfModel(instance, *model) ? instance : nullptr;
        }
        return modelKey == 0 || IsOfModelKey(instance, modelKey) ? instance : nullptr;
    }

    OBJ_GameObject* m_object;
    AI_Instance* m_instance;
    AI_ProcedureScope m_scope;
};

// The frame of the procedures that only write a given object's block: the context is kept as it is and
// put back on every way out.
class ContextKeeper
{
public:
    ContextKeeper() : m_scope(AI_CurObject, AI_CurInstance) {}

private:
    AI_ProcedureScope m_scope;
};

} // namespace scripts
