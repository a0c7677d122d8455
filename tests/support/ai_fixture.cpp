/*
 * Brings the script machine up and down round each test, and builds and runs functions, instances
 * and natives for it. Function turns a list of nodes into a linked function by way of the file
 * layout and the reader, Instance joins such functions to a block of variables, and Run executes
 * one in that instance's context. Native calls pass arguments and results over the machine's
 * global stack. Functions and instances are kept in two lists that TearDown frees, and a function
 * moves out of the first once an instance holds it. AiScriptGuard works apart from this, swapping
 * the installed scripts for its own rows during its lifetime.
 */
#include "tests/support/ai_fixture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/ai/aiinstance.h"
#include "engine/ai/aiinterp.h"
#include "engine/ai/aiload.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/base/tolerance.h"
#include "engine/world/screentexts.h"
#include "platform/addr32.h"
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

AiScriptGuard::AiScriptGuard(std::initializer_list<AI_ScriptRow> rows, std::uint32_t compiledMode)
    : AiScriptGuard(std::vector<AI_ScriptRow>(rows), compiledMode)
{
}

// The mode is saved in the initialiser because the body overwrites it.
AiScriptGuard::AiScriptGuard(const std::vector<AI_ScriptRow>& rows, std::uint32_t compiledMode)
    : m_compiledMode(AI_CompiledMode)
{
    for (int slot = 0; slot < AI_kScriptSlots; ++slot)
    {
        const std::uint32_t i = static_cast<std::uint32_t>(AI_ScriptSlotPosition(slot));
        if (AI_Registry[i].fn.script)
        {
            // The registry position is saved with the key and function, so that the destructor
            // puts each script back where it was.
            m_saved.push_back({i, AI_Registry[i].key, AI_Registry[i].fn.script});
        }
    }
    AI_InstallScripts(rows.data(), rows.size());
    AI_CompiledMode = compiledMode;
}

AiScriptGuard::~AiScriptGuard()
{
    // The guard's own rows have to go first, or those at other positions would stay beside the
    // restored ones.
    AI_ClearScripts();
    AI_InstallScripts(m_saved.data(), m_saved.size());
    AI_CompiledMode = m_compiledMode;
}

void AiTest::SetUp()
{
    LoaderTest::SetUp();
    // Logged searches this captured output, so capture must be on before a test runs anything.
    PLAT_CaptureDebugOutput(true);
    AI_CompiledMode = 1;
    MATH_ResetEngineTolerance();
    AI_InitGlobals();
    TIM_Clock = {};
    AI_Time_Reset();
}

void AiTest::CallNative(std::uint32_t id)
{
    // The table may be shorter than its limit: the search also ends at the first row without a
    // handler, and a key after such a row would not be found.
    for (int i = 0; i < AI_kFunctionNativeCount && AI_NativeTable[i].fn.handler; ++i)
    {
        if (AI_NativeTable[i].key == id)
        {
            AI_Node nodes[2] = {};
            // A handler returns the place to go on from. Given the first of two empty nodes, it
            // must return the second, having used up exactly one.
            EXPECT_EQ(AI_NativeTable[i].fn.handler(nodes), AI_NodeWord(nodes + 1));
            return;
        }
    }
    ADD_FAILURE() << "no native " << id;
}

std::int32_t AiTest::CallWithInts(std::uint32_t id, std::initializer_list<std::int32_t> ints)
{
    // Clears what earlier calls left, so that an old value cannot pass for this call's result.
    AI_ClearStacks();
    for (std::int32_t value : ints)
    {
        AI_Stack_PushInt(value);
    }
    CallNative(id);
    // 0x7FFFFFFF stands for a native that left nothing on the stack; a native that really returns
    // this value looks the same.
    return AI_StackCount ? TopInt() : 0x7FFFFFFF;
}

// Pushes the arguments in the order given, so the last is on top, and runs the native with the
// object as both current and calling object. The result is the raw top word: a float comes back as
// its bits, not as a rounded number.
std::int32_t AiTest::CallOn(OBJ_GameObject* object, std::uint32_t id, const std::vector<Arg>& args)
{
    AI_ClearStacks();
    for (const Arg& arg : args)
    {
        if (const int* i = std::get_if<int>(&arg))
        {
            AI_Stack_PushInt(*i);
        }
        else if (const float* f = std::get_if<float>(&arg))
        {
            AI_Stack_PushFloat(*f);
        }
        else if (const MATH_Vector* v = std::get_if<MATH_Vector>(&arg))
        {
            AI_Stack_PushVector(*v);
        }
        else if (OBJ_GameObject* const* o = std::get_if<OBJ_GameObject*>(&arg))
        {
            AI_Stack_PushObject(*o);
        }
        else if (const AI_TextRef* ref = std::get_if<AI_TextRef>(&arg))
        {
            AI_Stack_PushTyped(ref, AI_kTypeTextRef);
        }
        else
        {
            // A string travels as the 32-bit address of its characters, so the text must stay
            // alive for the whole call.
            const std::uint32_t word = ADDR32_FromPtr(std::get<const char*>(arg));
            AI_Stack_PushTyped(&word, AI_kTypeString);
        }
    }
    AI_CurObject = object;
    AI_CallObject = object;
    CallNative(id);
    return AI_StackCount ? TopInt() : 0x7FFFFFFF;
}

void AiTest::TearDown()
{
    for (AI_Instance* instance : m_instances)
    {
        AI_FreeInstance(instance);
    }
    for (AI_Function* function : m_loose)
    {
        AI_FreeFunction(function);
    }
    // The natives' screen texts and text groups are the engine's for the life of the process.
    while (ScreenTextGroup* group = TXT_ScreenTextGroupAt(0))
    {
        // Always takes group 0, as removing it moves the next one up. It leaves the list before it
        // is deleted, so the list never holds a dead pointer.
        TXT_UnregisterScreenTextGroup(group);
        delete group;
    }
    TXT_GetScreenTexts().Reset();
    AI_CloseGlobals();
    LoaderTest::TearDown();
}

AI_Function* AiTest::Function(const tvm_tools::AiNodes& nodes, std::int32_t frameSize)
{
    tvm_tools::AiFunctionFile file;
    file.frameSize = static_cast<std::uint32_t>(frameSize);
    file.nodes = nodes;
    const auto layout = tvm_tools::LayOutAiFunction(file, tvm_tools::AiLayout::Full);
    auto* bytes = static_cast<std::uint8_t*>(AI_Alloc(static_cast<std::uint32_t>(layout.bytes.size())));
    std::memcpy(bytes, layout.bytes.data(), layout.bytes.size());
    AI_Function* function = AI_ReadFunction(bytes, static_cast<std::uint32_t>(layout.bytes.size()), 0x44000001);
    // The laid-out bytes are only input to the reader and are freed even when it returns null.
    MEM_Free(bytes);
    if (function && function->nodes)
    {
        function->nodes[0].flags |= AI_kNodeLinked;
        AI_LinkFunctionNodes(function->nodes, function);
    }
    // A failed read gives the caller null and adds nothing to the list of functions to free.
    if (function)
    {
        m_loose.push_back(function);
    }
    return function;
}

// Builds the function as usual, then writes the stated operands back into its reference constants,
// so that they hold the record's key as given and not what loading made of it. Nodes are matched
// by index, and type 47 is left as loaded.
AI_Function* AiTest::FunctionNamingRecords(const tvm_tools::AiNodes& nodes, std::int32_t frameSize)
{
    AI_Function* function = Function(nodes, frameSize);
    for (std::size_t i = 0; function && function->nodes && i < nodes.nodes.size(); ++i)
    {
        const tvm_tools::AiNode& node = nodes.nodes[i];
        const auto type = static_cast<std::uint16_t>(node.field);
        if (node.kind == AI_kKindConstant && AI_IsRefType(type) && type != 47)
        {
            function->nodes[i].operand = node.operand;
        }
    }
    return function;
}

AI_Instance* AiTest::Instance(const tvm_tools::AiVariablesFile& variables,
                              std::initializer_list<AI_Function*> functions)
{
    const auto layout = tvm_tools::LayOutAiVariables(variables, tvm_tools::AiLayout::Full);
    auto* model = static_cast<AI_Model*>(AI_Alloc(sizeof(AI_Model)));
    model->variables =
        AI_ReadVariables(layout.bytes.data(), static_cast<std::uint32_t>(layout.bytes.size()), 0x45000001, nullptr);
    model->functionCount = static_cast<std::uint32_t>(functions.size());
    // One element more than needed, so that a model without functions still gets a real array.
    model->functions = static_cast<AI_Function**>(AI_Alloc(sizeof(AI_Function*) * (functions.size() + 1)));
    std::uint32_t i = 0;
    for (AI_Function* function : functions)
    {
        model->functions[i++] = function;
        // The instance's model holds the function from here on; left in the loose list as well, it
        // would be freed twice.
        std::erase(m_loose, function);
    }
    auto* instance = static_cast<AI_Instance*>(AI_Alloc(sizeof(AI_Instance)));
    instance->model = model;
    AI_PrepareInstance(instance);
    AI_ResetInstance(instance, false);
    m_instances.push_back(instance);
    return instance;
}

// The function must have at least one node. The cursor is a member, so a test can see after the
// run where it stopped.
AI_Word AiTest::Run(AI_Function* function, AI_Instance* instance)
{
    AI_CurInstance = AI_CallInstance = instance;
    m_cursor = AI_NodeWord(function->nodes);
    return AI_RunFunction(function, &m_cursor, 0, 0, false);
}

// An empty stack gives a tag of 0xFFFF with a null address, which callers must not read through.
AI_Tag AiTest::Top() const
{
    return AI_StackCount ? AI_StackTags[AI_StackCount - 1] : AI_Tag{0xFFFF, nullptr};
}

// Copies four bytes whatever the type on top, and gives 0 for an empty stack; a test that must
// tell the two apart checks the count.
std::int32_t AiTest::TopInt() const
{
    std::int32_t value = 0;
    if (AI_StackCount)
    {
        std::memcpy(&value, Top().address, 4);
    }
    return value;
}

// Reads the bits as a float without converting, so an integer 1 on top does not come back as 1.0.
float AiTest::TopFloat() const
{
    float value = 0;
    if (AI_StackCount)
    {
        std::memcpy(&value, Top().address, 4);
    }
    return value;
}

bool AiTest::Logged(const std::string& text) const
{
    return PLAT_CapturedDebugOutput().find(text) != std::string::npos;
}

// Gives the bit pattern, not the rounded value: 1.0f becomes 0x3F800000.
std::uint32_t FloatWord(float value)
{
    std::uint32_t word;
    std::memcpy(&word, &value, 4);
    return word;
}
