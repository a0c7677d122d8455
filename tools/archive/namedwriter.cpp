#include "tools/archive/namedwriter.h"

#include "tools/archive/lebytes.h"

#include <span>
#include <stdexcept>

namespace tvm_tools
{
namespace
{

uint32_t Narrow(uint64_t value)
{
    if (value > UINT32_MAX)
    {
        throw std::length_error("named archive offset or size beyond 32 bits");
    }
    return static_cast<uint32_t>(value);
}

} // namespace

NamedLayout LayOutNamed(const NamedArchive& archive, NamedForm form)
{
    NamedLayout layout;
    layout.form = form;
    const uint32_t indexStart = form == NamedForm::SingleFile ? 4 : 0;

    std::vector<uint8_t> index;
    std::vector<uint8_t> data;
    for (const NamedFile& file : archive.files)
    {
        const uint64_t nameLength = file.name.size() + (archive.namesEndWithNul ? 1 : 0);
        layout.entryOffsets.push_back(Narrow(indexStart + uint64_t{index.size()}));
        layout.dataOffsets.push_back(Narrow(data.size()));
        PutU32(index, 0);
        PutU32(index, layout.dataOffsets.back());
        PutU32(index, Narrow(file.bytes.size()));
        PutU32(index, 0);
        PutU32(index, Narrow(nameLength));
        PutBytes(index, std::span(reinterpret_cast<const uint8_t*>(file.name.data()), file.name.size()));
        if (archive.namesEndWithNul)
        {
            index.push_back(0);
        }
        PutBytes(data, file.bytes);
    }

    if (form == NamedForm::SingleFile)
    {
        layout.dataBase = Narrow(indexStart + uint64_t{index.size()});
        Narrow(uint64_t{layout.dataBase} + data.size());
        PutU32(layout.indexFile, static_cast<uint32_t>(index.size()));
        PutBytes(layout.indexFile, index);
        PutBytes(layout.indexFile, data);
    }
    else
    {
        Narrow(data.size());
        layout.indexFile = std::move(index);
        layout.bigFile = std::move(data);
    }
    return layout;
}

std::vector<uint8_t>& NamedLayout::DataFile()
{
    return form == NamedForm::SingleFile ? indexFile : bigFile;
}

const std::vector<uint8_t>& NamedLayout::DataFile() const
{
    return form == NamedForm::SingleFile ? indexFile : bigFile;
}

uint32_t NamedLayout::IndexSizeWord() const
{
    if (form != NamedForm::SingleFile)
    {
        throw std::out_of_range("the two-file form has no index size word");
    }
    return 0;
}

uint32_t NamedLayout::Entry(size_t file, NamedEntryField field) const
{
    return entryOffsets.at(file) + static_cast<uint32_t>(field);
}

uint32_t NamedLayout::Data(size_t file) const
{
    return dataBase + dataOffsets.at(file);
}

} // namespace tvm_tools
