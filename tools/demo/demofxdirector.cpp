#include "tools/demo/demofxdirector.h"

#include "tools/demo/demoscripted.h"

namespace tvm_tools
{
namespace
{
constexpr uint16_t kIntType = 33;
// The effect natives the timeline calls.
constexpr uint16_t kCreateEffect = 15400, kSetFlag = 15410, kSetFloat = 15416, kSetInt = 15418,
                   kStartFade = 15516;
constexpr uint16_t kJumpUnlessSet = 2304;
constexpr int32_t kBlack = static_cast<int32_t>(0xFF000000u);
constexpr int32_t kWhite = static_cast<int32_t>(0xFFFFFFFFu);

struct DirectorKeys
{
    uint32_t instance, model, variables, track0;
};

DirectorKeys KeysFrom(uint32_t base)
{
    return {base, base + 1, base + 2, base + 3};
}

AiVariablesFile Variables(const DirectorKeys& keys)
{
    AiVariablesFile file;
    file.variables = {AiScalar("frames", kIntType, {0}), AiScalar("mask", kIntType, {0}),
                      AiScalar("warp", kIntType, {0}), AiScalar("iris", kIntType, {0})};
    file.tracks = {keys.track0, 0, 0, 0, 0};
    return file;
}

// Writes the timeline's steps: each runs in the frame its number gives.
class Timeline
{
public:
    explicit Timeline(const AiVariablesFile& variables) : m_a(AiVariableMap(variables))
    {
        m_a.Var("frames").Op("++");
    }

    Timeline& At(int32_t frame)
    {
        Close();
        m_label = "after" + std::to_string(frame);
        m_a.Var("frames").Int(frame).Op("==").Jump(kJumpUnlessSet, m_label);
        return *this;
    }
    Timeline& Create(const char* variable, int32_t kind)
    {
        m_a.Var(variable).Int(kind).Native(kCreateEffect).Op("=");
        return *this;
    }
    Timeline& SetInt(const char* variable, int32_t number, int32_t value)
    {
        m_a.Var(variable).Int(number).Int(value).Native(kSetInt);
        return *this;
    }
    Timeline& SetFloat(const char* variable, int32_t number, float value)
    {
        m_a.Var(variable).Int(number).Float(value).Native(kSetFloat);
        return *this;
    }
    Timeline& SwitchOn(const char* variable)
    {
        m_a.Var(variable).Int(0).Int(1).Native(kSetFlag);
        return *this;
    }
    Timeline& Fade(int32_t colour, float fadeIn, float hold, float fadeOut)
    {
        m_a.Int(colour).Float(fadeIn).Float(hold).Float(fadeOut).Native(kStartFade);
        return *this;
    }
    AiNodes Finish()
    {
        Close();
        return m_a.Finish();
    }

private:
    void Close()
    {
        if (!m_label.empty())
        {
            m_a.Label(m_label);
        }
    }

    AiAssembler m_a;
    std::string m_label;
};

AiFunctionFile TimelineFunction(const AiVariablesFile& variables)
{
    Timeline t(variables);
    t.At(1).Fade(0, 0.0f, 0.5f, 1.0f);
    t.At(90)
        .Create("mask", 14)
        .SetInt("mask", 14100, 0x1 | 0x2 | 0x10 | 0x100)
        .SetFloat("mask", 14000, 0.8f)
        .SetFloat("mask", 14001, 0.8f)
        .SetFloat("mask", 14004, 0.0f)
        .SetFloat("mask", 14005, 0.5f)
        .SetInt("mask", 14101, kBlack)
        .SetInt("mask", 14102, kWhite)
        .SetFloat("mask", 14007, 8.0f)
        .SetFloat("mask", 14008, 8.0f)
        .SetFloat("mask", 14009, 24.0f)
        .SetFloat("mask", 14010, 24.0f)
        .SetFloat("mask", 14011, 3.0f)
        .SwitchOn("mask");
    t.At(120)
        .Create("warp", 26)
        .SetInt("warp", 26101, 0)
        .SetFloat("warp", 26000, 0.5f)
        .SetInt("warp", 26100, 1);
    t.At(240).SetInt("warp", 26100, 2);
    t.At(360).SetFloat("mask", 14006, 0.5f).SetInt("mask", 14100, 0x10 | 0x200);
    t.At(420)
        .Create("iris", 15)
        .SetFloat("iris", 15000, 0.0f)
        .SetFloat("iris", 15001, 0.5f)
        .SetFloat("iris", 15002, 0.5f)
        .SetFloat("iris", 15003, 0.5f)
        .SetInt("iris", 15100, kBlack)
        .SwitchOn("iris");
    AiFunctionFile function;
    function.nodes = t.Finish();
    return function;
}
} // namespace

AiVariablesFile DemoFxDirectorVariables()
{
    return Variables(KeysFrom(0));
}

void AddDemoFxDirector(WorldArchive& archive, uint32_t base)
{
    const DirectorKeys keys = KeysFrom(base);
    GaoDesc director;
    director.identity = 0x1000 | 0x2000 | 0x20;
    director.name = "FX Director";
    director.matrix = Translation(0, -8, 0);
    director.volume = {Vec3{-0.5f, -0.5f, -0.5f}, Vec3{0.5f, 0.5f, 0.5f}};
    director.extended.aiKey = keys.instance;
    archive.Add(kDemoFxDirector, WriteGao(director, Form::Direct), WriteGao(director, Form::Streamed));

    const std::vector<uint8_t> instance = WriteAiInstanceFile(keys.model, 0);
    AddDemoAiItem(archive, keys.instance, instance, instance, {keys.model});
    const std::vector<uint8_t> model = WriteAiModelFile({{keys.variables, ".ova"}, {keys.track0, ".ofc"}});
    AddDemoAiItem(archive, keys.model, model, model, {keys.variables, keys.track0});
    const AiVariablesFile variables = Variables(keys);
    AddDemoAiItem(archive, keys.variables, LayOutAiVariables(variables, AiLayout::Full).bytes,
                  LayOutAiVariables(variables, AiLayout::Streamed).bytes, {keys.track0});
    const AiFunctionFile track0 = TimelineFunction(variables);
    AddDemoAiItem(archive, keys.track0, LayOutAiFunction(track0, AiLayout::Full).bytes,
                  LayOutAiFunction(track0, AiLayout::Streamed).bytes, {});
}

} // namespace tvm_tools
