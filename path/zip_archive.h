// Zip archives as a model's container (3MF): an archive whose directory is
// written with Zip64 records, as some modellers write every archive however
// small, made over into the plain form that the import library reads. No
// file access: bytes in, bytes out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace molvex {

// The archive without Zip64 records: the same entries, in the same order,
// their compressed bytes as they stand, each size and place in the plain
// 32-bit fields. Nothing (the archive serves as it is) when it uses no Zip64
// record, when it needs them (an entry or the whole of 4 GiB or more, more
// than 65535 entries), or when it is no archive whose entries lie within
// it, apart from each other. The plain form is never larger than the
// archive.
std::optional<std::string> zip_without_zip64(std::string_view archive);

}  // namespace molvex
