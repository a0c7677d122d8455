/*
 * Lays out named files as one or two byte buffers and records where each entry and its data
 * landed. LayOutNamed builds index and data separately in one pass, then joins them, because the
 * data base depends on the finished index size. The accessors turn the recorded offsets into
 * positions within those buffers.
 */
#include "tools/archive/namedwriter.h"

#include "tools/archive/lebytes.h"

#include <span>
#include <stdexcept>

namespace tvm_tools
{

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
        layout.entryOffsets.push_back(NarrowU32(indexStart + uint64_t{index.size()}));
        // Taken before the bytes are appended: files of 3 and 5 bytes get offsets 0 and 3.
        layout.dataOffsets.push_back(NarrowU32(data.size()));
        PutU32(index, 0);
        PutU32(index, layout.dataOffsets.back());
        PutU32(index, NarrowU32(file.bytes.size()));
        PutU32(index, 0);
        PutU32(index, NarrowU32(nameLength));
        PutBytes(index, std::span(reinterpret_cast<const uint8_t*>(file.name.data()), file.name.size()));
        if (archive.namesEndWithNul)
        {
            index.push_back(0);
        }
        PutBytes(data, file.bytes);
    }

    if (form == NamedForm::SingleFile)
    {
        layout.dataBase = NarrowU32(indexStart + uint64_t{index.size()});
        // Called only for its range check: the end of the data must fit in 32 bits too, not just
        // the base.
        NarrowU32(uint64_t{layout.dataBase} + data.size());
        PutU32(layout.indexFile, static_cast<uint32_t>(index.size()));
        PutBytes(layout.indexFile, index);
        PutBytes(layout.indexFile, data);
    }
    else
    {
        NarrowU32(data.size());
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
    // This is the word's offset, not its value.
    return 0;
}

uint32_t NamedLayout::Entry(size_t file, NamedEntryField field) const
{
    // The enumerator is itself the byte distance, so Size in an entry at 4 gives 12.
    return entryOffsets.at(file) + static_cast<uint32_t>(field);
}

uint32_t NamedLayout::Data(size_t file) const
{
    return dataBase + dataOffsets.at(file);
}

} // namespace tvm_tools
