// The AI fixture: the loader as the engine sets it up, the AI globals started (natives registered,
// compiled mode 1, no script installed), debugger output captured, and helpers that build functions and
// instances in engine memory from the AI writer's files and run them. Everything built is freed when
// the test ends, the screen texts and text groups that natives made among it.
#pragma once

#include "engine/ai/airegistry.h"
#include "engine/ai/aistack.h"
#include "engine/ai/aitypes.h"
#include "engine/ai/natives/aitext.h"
#include "tests/engine/loading/loader_fixture.h"
#include "tools/ai/aiwriter.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

struct OBJ_GameObject;

// Installs script rows (and a compiled-mode word) for its lifetime; the registry's script positions and
// the word are restored on every exit.
class AiScriptGuard
{
public:
    explicit AiScriptGuard(std::initializer_list<AI_ScriptRow> rows, std::uint32_t compiledMode = 1);
    explicit AiScriptGuard(const std::vector<AI_ScriptRow>& rows, std::uint32_t compiledMode = 1);
    ~AiScriptGuard();
    AiScriptGuard(const AiScriptGuard&) = delete;
    AiScriptGuard& operator=(const AiScriptGuard&) = delete;

private:
    std::vector<AI_ScriptRow> m_saved;
    std::uint32_t m_compiledMode;
};

class AiTest : public LoaderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A function read from the writer's full layout and linked; null when the reader refuses it.
    AI_Function* Function(const tvm_tools::AiNodes& nodes, std::int32_t frameSize = 0);
    // As Function, for nodes whose reference constants hold the addresses of records the test made rather
    // than archive keys: linking turns what no archive lists into 0, so those words are put back.
    AI_Function* FunctionNamingRecords(const tvm_tools::AiNodes& nodes, std::int32_t frameSize = 0);
    // An instance of a model with the variables and the functions (which it then owns), prepared and
    // reset.
    AI_Instance* Instance(const tvm_tools::AiVariablesFile& variables,
                          std::initializer_list<AI_Function*> functions = {});
    // Runs the function from its first node on the instance (both context pairs).
    AI_Word Run(AI_Function* function, AI_Instance* instance);
    // The top entry of the value stack after a run.
    AI_Tag Top() const;
    std::int32_t TopInt() const;
    float TopFloat() const;
    // Runs the function native registered under the id on what the test pushed; it must hand back the
    // next node.
    void CallNative(std::uint32_t id);
    // Pushes the ints, first first, on an emptied value stack and runs the native; the top int afterwards,
    // 0x7FFFFFFF when the stack is empty.
    std::int32_t CallWithInts(std::uint32_t id, std::initializer_list<std::int32_t> ints);
    // Pushes the arguments in order on an emptied value stack, with the object as current and call object,
    // and runs the native; the top int afterwards, 0x7FFFFFFF when the stack is empty. Strings go as
    // string values and must lie below 4 GB (static storage); objects go as object references.
    using Arg = std::variant<int, float, const char*, MATH_Vector, OBJ_GameObject*, AI_TextRef>;
    std::int32_t CallOn(OBJ_GameObject* object, std::uint32_t id, const std::vector<Arg>& args);
    // Whether the captured debugger output holds the text.
    bool Logged(const std::string& text) const;

    AI_Word m_cursor = 0;
    std::vector<AI_Function*> m_loose;
    std::vector<AI_Instance*> m_instances;
};

std::uint32_t FloatWord(float value);

// An array as scripts hold it: the dimension word, then the elements.
struct ScriptArray
{
    explicit ScriptArray(std::vector<std::uint32_t> elements) : storage(1, static_cast<std::uint32_t>(elements.size()))
    {
        storage.insert(storage.end(), elements.begin(), elements.end());
    }
    std::uint32_t* words() { return storage.data() + 1; }
    std::int32_t* ints() { return reinterpret_cast<std::int32_t*>(words()); }
    std::vector<std::uint32_t> elements() const { return {storage.begin() + 1, storage.end()}; }
    std::vector<std::uint32_t> storage;
};
