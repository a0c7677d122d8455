// The run sweep's driver: every described model's scene loaded once, a puppet main actor in slot 0, a
// universe instance and an object without AI. A run gives one registered function one frame or more on
// the model's sweep actor, reset to its initial values and then, for a filling above 0, filled with the
// hostile values of its variables' types (in the last, other types' words in its reference rows) and sent
// messages of hostile ids and fields. Runs reuse the
// scene and one actor per model (an instance reset, never a reload), so a run's cost does not grow with
// the runs before it. The engine allocators keep no red zone between blocks, so every sweep actor's
// block gets a guard tail of its own. After each run the sweep checks that every call of the function
// gave its caller the context back and returned 1000 or a control code, and that no guard tail changed.
// The run and surface sweeps and the sweep benchmark share it.
#pragma once

#include "scripts/kit/description.h"
#include "tests/support/script_fixture.h"

#include <cstdint>
#include <map>

class RunSweepScene : public ScriptTest
{
public:
    // Hostile fillings after the initial one; the last stores other types' words where references belong.
    static constexpr int kFillings = 9;

protected:
    void SetUp() override;
    void TearDown() override;

    // One run of the registered function on the model's actor under the filling (0: the initial values).
    void Run(const scripts::ModelDescription& model, std::uint32_t key, int filling, int frames);
    // The model's sweep actor, made on first use (and again once a run destroyed it) with its events raised.
    OBJ_GameObject* SweepActor(const scripts::ModelDescription& model);
    // Resets the model's sweep actor to its initial values, no track running and no message waiting, then
    // for a filling above 0 fills it with that filling's hostile values and messages.
    void Refill(const scripts::ModelDescription& model, int filling);
    // The registered function of the key, as the scene's load resolved it; null when it did not.
    static AI_Function* FunctionOf(std::uint32_t key);
    // Expects every sweep actor's guard tail as it was written, and writes it again.
    void CheckGuardTails() const;

private:
    // Moves the actor's block into one with a guard tail past its end.
    static void GuardTail(OBJ_GameObject* actor);
    std::uint32_t Hostile(const scripts::ModelDescription& model, const scripts::VarRow& v, int k, std::uint32_t i,
                          OBJ_GameObject* self, OBJ_GameObject* other) const;
    void Fill(const scripts::ModelDescription& model, OBJ_GameObject* actor, int k, OBJ_GameObject* other);
    // An actor of another model, for object variables that name one.
    OBJ_GameObject* OtherOf(const scripts::ModelDescription& model);

    OBJ_GameObject* m_noAi = nullptr;
    AI_Instance* m_universe = nullptr;
    std::map<const scripts::ModelDescription*, OBJ_GameObject*> m_actors;
};
