// The plain form of a Zip64 archive. Every number read from the archive is
// checked against its length before it is used: the archive may be
// anyone's.
#include "path/zip_archive.h"

#include <cstdint>
#include <vector>

namespace molvex {

namespace {

constexpr std::uint32_t end_signature = 0x06054b50, zip64_end_signature = 0x06064b50,
                        zip64_locator_signature = 0x07064b50, directory_signature = 0x02014b50,
                        local_signature = 0x04034b50;
constexpr std::size_t end_size = 22, zip64_locator_size = 20, zip64_end_size = 56, directory_size = 46,
                      local_size = 30;
constexpr std::uint16_t zip64_extra_id = 0x0001;
constexpr std::uint32_t all_ones_32 = 0xFFFFFFFF;
constexpr std::uint16_t all_ones_16 = 0xFFFF;
// Bit 3 of the flags: sizes follow the data. The plain form writes them
// before it.
constexpr std::uint16_t sizes_after_data = 1u << 3;
// Version 2.0, what a deflated entry needs.
constexpr std::uint16_t plain_version = 20;

// Little-endian numbers at places checked by the caller.
class Bytes {
public:
    explicit Bytes(std::string_view bytes) : bytes_(bytes) {}
    bool holds(std::uint64_t at, std::uint64_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    std::uint64_t number(std::uint64_t at, int width) const {
        std::uint64_t value = 0;
        for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes_[at + i]);
        return value;
    }
    std::uint16_t u16(std::uint64_t at) const { return static_cast<std::uint16_t>(number(at, 2)); }
    std::uint32_t u32(std::uint64_t at) const { return static_cast<std::uint32_t>(number(at, 4)); }
    std::uint64_t u64(std::uint64_t at) const { return number(at, 8); }
    std::string_view part(std::uint64_t at, std::uint64_t count) const { return bytes_.substr(at, count); }
    std::uint64_t size() const { return bytes_.size(); }

private:
    std::string_view bytes_;
};

void put(std::string& out, std::uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// One entry as the directory gives it, Zip64 fields read.
struct ZipEntry {
    std::uint16_t made_by = 0, flags = 0, method = 0, time = 0, date = 0, internal = 0;
    std::uint32_t crc = 0, external = 0;
    std::uint64_t compressed = 0, size = 0, local_offset = 0;
    std::string_view name;
    std::uint64_t data_start = 0;
};

// Where the directory lies and how many entries it holds, from the end
// record (and the Zip64 end record where the end record points to it).
struct Directory {
    std::uint64_t offset = 0, size = 0, entries = 0;
    bool zip64 = false;
};

std::optional<Directory> find_directory(const Bytes& zip) {
    if (zip.size() < end_size) return std::nullopt;
    // The end record, behind a comment of at most 65535 bytes.
    std::uint64_t end = zip.size() - end_size;
    const std::uint64_t earliest = end > 0xFFFF ? end - 0xFFFF : 0;
    while (zip.u32(end) != end_signature || end + end_size + zip.u16(end + 20) != zip.size()) {
        if (end == earliest) return std::nullopt;
        --end;
    }
    Directory directory{zip.u32(end + 16), zip.u32(end + 12), zip.u16(end + 10), false};
    if (zip.u16(end + 4) != 0 || zip.u16(end + 6) != 0) return std::nullopt;  // a volume of several
    if (end >= zip64_locator_size && zip.u32(end - zip64_locator_size) == zip64_locator_signature) {
        const std::uint64_t record = zip.u64(end - zip64_locator_size + 8);
        if (!zip.holds(record, zip64_end_size) || zip.u32(record) != zip64_end_signature) return std::nullopt;
        directory = {zip.u64(record + 48), zip.u64(record + 40), zip.u64(record + 32), true};
    }
    if (!zip.holds(directory.offset, directory.size)) return std::nullopt;
    return directory;
}

// The Zip64 fields of an entry's extra field: each present only where its
// plain field is all ones, in the order size, compressed size, offset.
bool read_zip64_extra(const Bytes& zip, std::uint64_t at, std::uint64_t length, ZipEntry& entry, bool& used) {
    const std::uint64_t end = at + length;
    while (at + 4 <= end) {
        const std::uint16_t id = zip.u16(at), field_size = zip.u16(at + 2);
        if (at + 4 + field_size > end) return false;
        if (id == zip64_extra_id) {
            std::uint64_t field = at + 4;
            const std::uint64_t field_end = field + field_size;
            for (std::uint64_t* value : {&entry.size, &entry.compressed, &entry.local_offset}) {
                if (*value != all_ones_32) continue;
                if (field + 8 > field_end) return false;
                *value = zip.u64(field);
                field += 8;
            }
            used = true;
        }
        at += 4 + static_cast<std::uint64_t>(field_size);
    }
    return true;
}

// The entries of the directory, each checked to lie within the archive.
std::optional<std::vector<ZipEntry>> read_entries(const Bytes& zip, const Directory& directory, bool& zip64) {
    std::vector<ZipEntry> entries;
    std::uint64_t at = directory.offset;
    const std::uint64_t end = directory.offset + directory.size;
    for (std::uint64_t i = 0; i < directory.entries; ++i) {
        if (at + directory_size > end || zip.u32(at) != directory_signature) return std::nullopt;
        ZipEntry entry;
        entry.made_by = zip.u16(at + 4);
        entry.flags = zip.u16(at + 8);
        entry.method = zip.u16(at + 10);
        entry.time = zip.u16(at + 12);
        entry.date = zip.u16(at + 14);
        entry.crc = zip.u32(at + 16);
        entry.compressed = zip.u32(at + 20);
        entry.size = zip.u32(at + 24);
        const std::uint64_t name_length = zip.u16(at + 28), extra_length = zip.u16(at + 30),
                            comment_length = zip.u16(at + 32);
        entry.internal = zip.u16(at + 36);
        entry.external = zip.u32(at + 38);
        entry.local_offset = zip.u32(at + 42);
        const std::uint64_t next = at + directory_size + name_length + extra_length + comment_length;
        if (next > end) return std::nullopt;
        entry.name = zip.part(at + directory_size, name_length);
        if (!read_zip64_extra(zip, at + directory_size + name_length, extra_length, entry, zip64))
            return std::nullopt;
        // The entry's data lies after its local header, within the archive.
        const std::uint64_t local = entry.local_offset;
        if (!zip.holds(local, local_size) || zip.u32(local) != local_signature) return std::nullopt;
        entry.data_start = local + local_size + zip.u16(local + 26) + zip.u16(local + 28);
        if (!zip.holds(entry.data_start, entry.compressed)) return std::nullopt;
        entries.push_back(entry);
        at = next;
    }
    return entries;
}

// The fields a local header and the directory write alike, from the
// version needed to the extra field's length (none: no Zip64 field).
void put_shared_fields(std::string& out, const ZipEntry& e) {
    put(out, plain_version, 2);
    put(out, e.flags & ~sizes_after_data, 2);
    put(out, e.method, 2);
    put(out, e.time, 2);
    put(out, e.date, 2);
    put(out, e.crc, 4);
    put(out, e.compressed, 4);
    put(out, e.size, 4);
    put(out, e.name.size(), 2);
    put(out, 0, 2);
}

}  // namespace

std::optional<std::string> zip_without_zip64(std::string_view archive) {
    const Bytes zip(archive);
    const std::optional<Directory> directory = find_directory(zip);
    if (!directory) return std::nullopt;
    bool zip64 = directory->zip64;
    const std::optional<std::vector<ZipEntry>> entries = read_entries(zip, *directory, zip64);
    if (!entries || !zip64 || entries->size() >= all_ones_16) return std::nullopt;
    // Entries whose data overlap could make the plain form many times the
    // archive's size: the plain form of a sound archive is never larger.
    std::uint64_t plain_size = end_size;
    for (const ZipEntry& e : *entries) plain_size += local_size + directory_size + 2 * e.name.size() + e.compressed;
    if (plain_size > archive.size()) return std::nullopt;

    std::string out;
    std::vector<std::uint64_t> offsets;
    for (const ZipEntry& e : *entries) {
        if (e.size >= all_ones_32 || e.compressed >= all_ones_32 || out.size() >= all_ones_32) return std::nullopt;
        offsets.push_back(out.size());
        put(out, local_signature, 4);
        put_shared_fields(out, e);
        out += e.name;
        out += zip.part(e.data_start, e.compressed);
    }
    const std::uint64_t directory_offset = out.size();
    for (std::size_t i = 0; i < entries->size(); ++i) {
        const ZipEntry& e = (*entries)[i];
        put(out, directory_signature, 4);
        put(out, e.made_by, 2);
        put_shared_fields(out, e);
        put(out, 0, 2);  // no comment
        put(out, 0, 2);  // the first disk
        put(out, e.internal, 2);
        put(out, e.external, 4);
        put(out, offsets[i], 4);
        out += e.name;
    }
    const std::uint64_t directory_bytes = out.size() - directory_offset;
    if (out.size() >= all_ones_32) return std::nullopt;
    put(out, end_signature, 4);
    put(out, 0, 2);
    put(out, 0, 2);
    put(out, entries->size(), 2);
    put(out, entries->size(), 2);
    put(out, directory_bytes, 4);
    put(out, directory_offset, 4);
    put(out, 0, 2);
    return out;
}

}  // namespace molvex
