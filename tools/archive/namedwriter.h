// Writer of named-file archives: the data archive "TVMData.BF" (index at the start of the file) and
// the two-file form of an index ".FAT" beside its data ".BIG", which the sound disks use.
//
// Index entry: a 16-byte record {not used, data offset from the data base, size, 0}, then a u32 name
// length and the name's bytes. The files' data follows in entry order with no gaps. The single-file
// form is a u32 index size, the index, then the data (data base = index size + 4); in the two-file
// form the ".FAT" file is the index and the data base is 0 in the ".BIG" file. Everything is
// little-endian. Names are written as given (duplicates and any length included); damage comes from
// patches and truncation applied at the offsets that the layout's accessors give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tvm_tools
{

inline constexpr uint32_t kNamedRecordSize = 16;

struct NamedFile
{
    std::string name;
    std::vector<uint8_t> bytes;
};

struct NamedArchive
{
    std::vector<NamedFile> files;
    // Sound disks store each name with its terminating NUL, counted in the name length.
    bool namesEndWithNul = false;
};

enum class NamedForm : uint8_t
{
    SingleFile, // ".BF"
    TwoFiles,   // ".FAT" and ".BIG"
};

// Offsets of an entry's fields from the start of the entry.
enum class NamedEntryField : uint32_t
{
    Unused = 0,
    Offset = 4,
    Size = 8,
    Reserved = 12, // must be 0
    NameLength = 16,
    Name = 20,
};

struct NamedLayout
{
    NamedForm form = NamedForm::SingleFile;
    std::vector<uint8_t> indexFile;     // the ".BF" file, or the ".FAT" file
    std::vector<uint8_t> bigFile;       // the ".BIG" file; empty in the single-file form
    uint32_t dataBase = 0;              // where data offsets count from, in the file that holds the data
    std::vector<uint32_t> entryOffsets; // of each entry in indexFile
    std::vector<uint32_t> dataOffsets;  // of each file's data from the data base

    // The file that holds the data: bigFile, or indexFile in the single-file form.
    std::vector<uint8_t>& DataFile();
    const std::vector<uint8_t>& DataFile() const;

    // Where each field landed; throws std::out_of_range for a record that does not exist.
    uint32_t IndexSizeWord() const;                           // in indexFile; the single-file form only
    uint32_t Entry(size_t file, NamedEntryField field) const; // in indexFile
    uint32_t Data(size_t file) const;                         // in DataFile()
};

// Throws std::length_error when an offset or size would not fit in 32 bits.
NamedLayout LayOutNamed(const NamedArchive& archive, NamedForm form);

} // namespace tvm_tools
