// tvm-archive: writes an engine archive or a named-file archive from a text description.
#include "tools/archive/description.h"
#include "tools/archive/filebytes.h"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace
{

constexpr const char* kUsage = "usage: tvm-archive engine DESCRIPTION OUTPUT\n"
                               "       tvm-archive named DESCRIPTION OUTPUT.BF\n"
                               "       tvm-archive named DESCRIPTION OUTPUT.FAT OUTPUT.BIG\n"
                               "       tvm-archive sound DESCRIPTION OUTPUT.FAT OUTPUT.BIG\n";

// Returns the process exit status: 0 after writing, 2 when the kind and the number of outputs
// match no form. The description is loaded before that check, so even a call that ends in the
// usage text reads the file first.
int Run(std::string_view kind, const std::filesystem::path& description, char** outputs, int outputCount)
{
    const std::vector<uint8_t> bytes = tvm_tools::LoadFile(description);
    // Only a view into bytes, which must stay alive until parsing is over.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::filesystem::path folder = description.parent_path();
    if (kind == "engine" && outputCount == 1)
    {
        tvm_tools::SaveFile(outputs[0], tvm_tools::LayOutBig(tvm_tools::ParseBigDescription(text, folder)).bytes);
        return 0;
    }
    const bool sound = kind == "sound";
    if ((kind == "named" && (outputCount == 1 || outputCount == 2)) || (sound && outputCount == 2))
    {
        // The number of outputs alone picks the form: one path gives a single file, two give an
        // index and a separate data file. Sound has already been held to two.
        const tvm_tools::NamedForm form =
            outputCount == 1 ? tvm_tools::NamedForm::SingleFile : tvm_tools::NamedForm::TwoFiles;
        const tvm_tools::NamedLayout layout =
            tvm_tools::LayOutNamed(tvm_tools::ParseNamedDescription(text, folder, sound), form);
        tvm_tools::SaveFile(outputs[0], layout.indexFile);
        // With one output there is no outputs[1] to read, so the second save depends on the form.
        if (form == tvm_tools::NamedForm::TwoFiles)
        {
            tvm_tools::SaveFile(outputs[1], layout.bigFile);
        }
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    return tvm_tools::RunDescriptionTool("tvm-archive", kUsage, argc, argv, Run);
}
