#pragma once
// A read-only zip archive held in memory (the workbook file), on libzip.
//
// Members are inflated with their size counted: one that inflates past the
// size the directory declares, or reads that together pass the archive limit,
// end the load with a clear message, so memory stays bounded whatever the
// directory claims.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace tessellor::xlsx {

struct ZipEntry {
    std::string name;
    std::uint64_t size = 0;             // unpacked, as the directory declares it
    std::uint64_t compressed_size = 0;  // packed
};

// True when the bytes end with a zip end-of-central-directory record (the
// signature within the last 65,557 bytes): the file is a zip archive, readable
// or not.
bool has_end_of_central_directory(std::string_view bytes);

class ZipArchive {
public:
    // Throws WorkbookError with the damaged-workbook message when the
    // directory cannot be read.
    explicit ZipArchive(std::string bytes);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    std::size_t entry_count() const { return entries_.size(); }
    const ZipEntry& entry(std::size_t index) const { return entries_.at(index); }
    // The member of that name; a member whose name differs only in the case
    // of ASCII letters when there is none of that exact name.
    std::optional<std::size_t> find(std::string_view name) const;

    // The member's unpacked bytes. Throws WorkbookError: damaged data, a
    // member that inflates past its declared size, or the total of the
    // members read passing MAX_XLSX_UNCOMPRESSED_BYTES.
    std::string read(std::size_t index);
    // The named member; nothing when the archive has no such member.
    std::optional<std::string> read(std::string_view name);

private:
    std::string bytes_;
    struct zip* archive_ = nullptr;
    std::vector<ZipEntry> entries_;
    std::vector<bool> counted_;  // members whose size is in total_read_
    std::uint64_t total_read_ = 0;
};

}  // namespace tessellor::xlsx
