/*
 * Collects AI nodes in a flat list through chained calls, nearly all of which end in Add. Variable
 * names are looked up at once in the map given to the constructor, while label names are kept and
 * looked up in Finish, so a jump may come before its label. Node indexes are the link between the
 * two: Label and Jump both note the current length of the list.
 */
#include "tools/ai/aiassembler.h"

#include <cstring>
#include <stdexcept>

namespace tvm_tools
{

namespace
{
// Stored node kinds. kLocal and kInstVar are also bases: the array forms add the number of
// dimensions to them, so a two-dimensional local array has kind 7 and a one-dimensional instance
// array 21.
constexpr uint8_t kConstant = 1;
constexpr uint8_t kOperator = 2;
constexpr uint8_t kNative = 3;
constexpr uint8_t kField = 4;
constexpr uint8_t kLocal = 5;
constexpr uint8_t kInstVar = 20;
constexpr uint8_t kText = 24;
constexpr uint8_t kList = 25;
constexpr uint8_t kEventValue = 26;
constexpr uint8_t kCall = 27;
constexpr uint8_t kArgsEnd = 16;
constexpr uint8_t kBody = 28;
constexpr uint8_t kBodyEnd = 29;
constexpr uint8_t kEnd = 31;

// Built on the first call and then shared. "neg" has a name of its own because "-" is already the
// key of 2215.
const std::map<std::string, uint16_t>& Symbols()
{
    static const std::map<std::string, uint16_t> symbols = {
        {"=", 2200},  {"+=", 2201}, {"-=", 2202},  {"++", 2203},  {"--", 2204},  {"*=", 2205},
        {"/=", 2206}, {"!", 2207},  {"neg", 2208}, {"==", 2209},  {">=", 2210},  {"<=", 2211},
        {">", 2212},  {"<", 2213},  {"!=", 2214},  {"-", 2215},   {"+", 2216},   {"*", 2217},
        {"/", 2218},  {"|=", 2219}, {"&=", 2220},  {"^=", 2221},  {"|", 2222},   {"&", 2223},
        {"^", 2224},  {"<<", 2225}, {">>", 2226},  {"<<=", 2227}, {">>=", 2228}, {"~", 2229},
    };
    return symbols;
}
} // namespace

uint16_t AiOperatorId(const std::string& symbol)
{
    const auto found = Symbols().find(symbol);
    if (found == Symbols().end())
    {
        throw std::invalid_argument("unknown operator " + symbol);
    }
    return found->second;
}

AiAssembler::AiAssembler(std::map<std::string, AiVarInfo> variables) : m_variables(std::move(variables)) {}

// Leaves the flags at 0; Raw is the way to set them. Ids above 32767 turn negative in the signed
// field but keep their 16 bits.
AiAssembler& AiAssembler::Add(uint32_t operand, int16_t field, uint8_t kind)
{
    m_out.nodes.push_back({operand, field, 0, kind});
    return *this;
}

AiAssembler& AiAssembler::Constant(uint16_t typeId, uint32_t operand)
{
    return Add(operand, static_cast<int16_t>(typeId), kConstant);
}

AiAssembler& AiAssembler::Int(int32_t value)
{
    return Constant(33, static_cast<uint32_t>(value));
}

// Stores the bit pattern, not a converted number: 1.0f becomes 0x3F800000.
AiAssembler& AiAssembler::Float(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, 4);
    return Constant(34, word);
}

AiAssembler& AiAssembler::Bool(bool value)
{
    return Constant(32, value ? 1 : 0);
}

// The offset is taken before the text is appended, and a zero byte ends each text. "ab" and then
// "c" get offsets 0 and 3. Equal texts are stored again each time.
AiAssembler& AiAssembler::String(const std::string& text)
{
    const auto offset = static_cast<uint32_t>(m_out.data.size());
    m_out.data.insert(m_out.data.end(), text.begin(), text.end());
    m_out.data.push_back(0);
    return Constant(38, offset);
}

AiAssembler& AiAssembler::Ref(uint16_t typeId, uint32_t key)
{
    return Constant(typeId, key);
}

AiAssembler& AiAssembler::Local(uint32_t offset, uint16_t typeId)
{
    return Add(offset, static_cast<int16_t>(typeId), kLocal);
}

// The kind carries dims, which is not range-checked here; the caller must keep the sum clear of
// the other kinds.
AiAssembler& AiAssembler::LocalArray(uint32_t offset, uint16_t typeId, int dims)
{
    return Add(offset, static_cast<int16_t>(typeId), static_cast<uint8_t>(kLocal + dims));
}

AiAssembler& AiAssembler::Var(uint32_t offset, uint16_t typeId)
{
    return Add(offset, static_cast<int16_t>(typeId), kInstVar);
}

AiAssembler& AiAssembler::Var(const std::string& name)
{
    const auto found = m_variables.find(name);
    if (found == m_variables.end())
    {
        throw std::invalid_argument("unknown variable " + name);
    }
    return Var(found->second.offset, found->second.typeId);
}

// As with LocalArray, dims is added to the base kind; it must stay below 4, since 24 is kText.
AiAssembler& AiAssembler::VarArray(const std::string& name, int dims)
{
    const auto found = m_variables.find(name);
    if (found == m_variables.end())
    {
        throw std::invalid_argument("unknown variable " + name);
    }
    return Add(found->second.offset, static_cast<int16_t>(found->second.typeId), static_cast<uint8_t>(kInstVar + dims));
}

AiAssembler& AiAssembler::Text(uint32_t key, int16_t index)
{
    return Add(key, index, kText);
}

AiAssembler& AiAssembler::Op(uint16_t id)
{
    return Add(0, static_cast<int16_t>(id), kOperator);
}

AiAssembler& AiAssembler::Op(const std::string& symbol)
{
    return Op(AiOperatorId(symbol));
}

AiAssembler& AiAssembler::Native(uint16_t id)
{
    return Add(0, static_cast<int16_t>(id), kNative);
}

AiAssembler& AiAssembler::Field(uint16_t id)
{
    return Add(0, static_cast<int16_t>(id), kField);
}

// Adds no node: the label stands for the next node added, or for the end node if none follows. A
// repeated name replaces the earlier position, for jumps already noted as well.
AiAssembler& AiAssembler::Label(const std::string& name)
{
    m_labels[name] = m_out.nodes.size();
    return *this;
}

// The index must be noted before Op appends, while the list's length is still the index this node
// will get.
AiAssembler& AiAssembler::Jump(uint16_t op, const std::string& label)
{
    m_jumps.emplace_back(m_out.nodes.size(), label);
    return Op(op);
}

AiAssembler& AiAssembler::Call(uint16_t dynId)
{
    return Add(0, static_cast<int16_t>(dynId), kCall);
}

AiAssembler& AiAssembler::ArgsEnd()
{
    return Add(0, 0, kArgsEnd);
}

AiAssembler& AiAssembler::Body(uint16_t dynId)
{
    return Add(0, static_cast<int16_t>(dynId), kBody);
}

AiAssembler& AiAssembler::BodyEnd()
{
    return Add(0, 0, kBodyEnd);
}

AiAssembler& AiAssembler::List(uint32_t offset)
{
    return Add(offset, 33, kList);
}

AiAssembler& AiAssembler::EventValue(uint16_t typeId)
{
    return Add(0, static_cast<int16_t>(typeId), kEventValue);
}

AiAssembler& AiAssembler::Raw(uint32_t operand, int16_t field, uint8_t flags, uint8_t kind)
{
    m_out.nodes.push_back({operand, field, flags, kind});
    return *this;
}

// Works on a copy, so the assembler itself gets no end node and can be extended and finished
// again.
AiNodes AiAssembler::Finish() const
{
    AiNodes out = m_out;
    out.nodes.push_back({0, 0, 0, kEnd});
    for (const auto& [at, label] : m_jumps)
    {
        const auto found = m_labels.find(label);
        if (found == m_labels.end())
        {
            throw std::invalid_argument("unknown label " + label);
        }
        // The distance counts nodes from the jump itself: a jump at node 5 to a label at node 2
        // gives -3, stored as 0xFFFFFFFD.
        out.nodes[at].operand = static_cast<uint32_t>(static_cast<int64_t>(found->second) - static_cast<int64_t>(at));
    }
    return out;
}

} // namespace tvm_tools
