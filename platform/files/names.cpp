// Names found whatever their case: a folder's entries read and kept in
// case-blind order, so that the entries matching a name stand together, the
// lookup part by part, the DOS patterns of the browser's search, and the
// program's own folder.
#include "platform/files/names.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace molvex {

namespace fs = std::filesystem;

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Ignoring case first gives "a.cad", "B.CAD", "c.cad" rather than all
// capitals before all small letters; names equal but for case then stand in
// byte order, so the order never depends on the directory.
bool before_ignoring_case(std::string_view a, std::string_view b) {
    const auto [x, y] =
        std::mismatch(a.begin(), a.end(), b.begin(), b.end(), [](char p, char q) { return lower(p) == lower(q); });
    if (x == a.end() || y == b.end()) {
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    }
    return static_cast<unsigned char>(lower(*x)) < static_cast<unsigned char>(lower(*y));
}

bool exists_as_named(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// What was read of one folder: its entries in before_ignoring_case's order, and the
// folder's identity and times when it was read, which say whether it may
// have changed since.
struct FolderListing {
    std::string folder;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{}, changed{};
    std::vector<std::string> entries;
};

// The folders read last. A redraw or an export looks up names in a few
// folders, many times over; a folder of more entries than this is read
// afresh each time rather than held.
constexpr std::size_t kept_listings = 4;
constexpr std::size_t most_entries_kept = 1000000;
std::vector<FolderListing> listings;
std::size_t folder_reads = 0;
// The folders read last and the count of readings, for any thread.
std::mutex listings_lock;

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool unchanged(const FolderListing& listing, const std::string& folder, const struct stat& info) {
    return listing.folder == folder && listing.device == info.st_dev && listing.inode == info.st_ino &&
           same_time(listing.modified, info.st_mtim) && same_time(listing.changed, info.st_ctim);
}

// Whether the folder's last change lies far enough before the moment its
// reading began that a later change cannot carry the same times.
bool settled(const struct stat& info, const timespec& read_at) {
    const auto nanoseconds = [](const timespec& t) {
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    };
    const long long last = std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
    return last + folder_settle_seconds * 1000000000LL < nanoseconds(read_at);
}

FolderListing read_listing(const std::string& folder, const struct stat& info) {
    ++folder_reads;
    FolderListing listing{folder, info.st_dev, info.st_ino, info.st_mtim, info.st_ctim, {}};
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        listing.entries.push_back(entry->path().filename().string());
    std::sort(listing.entries.begin(), listing.entries.end(), before_ignoring_case);
    return listing;
}

// The entries whose names match the part ignoring case: they stand
// together in the listing, in byte order.
std::vector<std::string> entries_in(const FolderListing& listing, std::string_view part) {
    auto at = std::lower_bound(
        listing.entries.begin(), listing.entries.end(), part, [](const std::string& entry, std::string_view p) {
            const auto [x, y] = std::mismatch(entry.begin(), entry.end(), p.begin(), p.end(),
                                              [](char e, char q) { return lower(e) == lower(q); });
            if (x == entry.end() || y == p.end()) return entry.size() < p.size();
            return static_cast<unsigned char>(lower(*x)) < static_cast<unsigned char>(lower(*y));
        });
    std::vector<std::string> found;
    for (; at != listing.entries.end() && same_ignoring_case(*at, part); ++at) found.push_back(*at);
    return found;
}

// The entries of the folder whose names match the part ignoring case, in
// byte order. What was read of a folder serves again while the folder's
// times say it is unchanged, so a hundred records naming missing files in a
// folder of 200,000 cost one reading of it, not a hundred at every redraw.
std::vector<std::string> entries_ignoring_case(const std::string& given_folder, std::string_view part) {
    const std::string folder = given_folder.empty() ? "." : given_folder;
    timespec read_at{};
    ::clock_gettime(CLOCK_REALTIME, &read_at);
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    const std::lock_guard guard(listings_lock);
    for (const FolderListing& listing : listings)
        if (unchanged(listing, folder, info)) return entries_in(listing, part);
    FolderListing listing = read_listing(folder, info);
    std::vector<std::string> found = entries_in(listing, part);
    if (settled(info, read_at) && listing.entries.size() <= most_entries_kept) {
        std::erase_if(listings, [&](const FolderListing& kept) { return kept.folder == folder; });
        if (listings.size() == kept_listings) listings.erase(listings.begin());
        listings.push_back(std::move(listing));
    }
    return found;
}

}  // namespace

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string find_file_ignoring_case(std::string_view name) {
    const std::string given(name);
    if (name.empty() || exists_as_named(given)) return given;
    // The name is rebuilt part by part, its separators kept as they stand.
    std::string found;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        const std::string folder = found;
        found += part;
        if (!part.empty() && part != "." && part != ".." && !exists_as_named(found)) {
            // The first in byte order when several match; when nothing
            // does, the rest of the name stays as given.
            const std::vector<std::string> entries = entries_ignoring_case(folder, part);
            if (entries.empty()) return folder + std::string(name.substr(start));
            found = folder + entries.front();
        }
        if (end == name.size()) break;
        found += '/';
        start = end + 1;
    }
    return found;
}

std::size_t folder_name_reads() {
    const std::lock_guard guard(listings_lock);
    return folder_reads;
}

std::vector<std::string> find_all_ignoring_case(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::string_view part = slash == std::string_view::npos ? name : name.substr(slash + 1);
    const std::string folder =
        slash == std::string_view::npos ? "" : find_file_ignoring_case(name.substr(0, slash + 1));
    std::vector<std::string> found = entries_ignoring_case(folder, part);
    for (std::string& entry : found) entry.insert(0, folder);
    return found;
}

std::string find_record_file(std::string_view name) {
    std::string slashed(name);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return find_file_ignoring_case(slashed);
}

bool is_regular_file(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool matches_pattern(std::string_view name, std::string_view pattern) {
    // The usual two-pointer match: on a mismatch after a "*", the star takes
    // one more character and the rest is tried again.
    std::size_t n = 0, p = 0;
    std::size_t star = std::string_view::npos, star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_n = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> find_matching_files(std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(".", error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.starts_with('.') || !matches_pattern(name, pattern) || !is_regular_file(name)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end(), before_ignoring_case);
    return names;
}

BrowsedFolder list_folder(const std::string& folder) {
    BrowsedFolder listing;
    const fs::path where = folder.empty() ? fs::path(".") : fs::path(folder);
    std::error_code error;
    for (fs::directory_iterator entry(where, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        struct stat info {};
        if (name.starts_with('.') || ::stat(entry->path().c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) listing.folders.push_back(name);
        if (S_ISREG(info.st_mode)) listing.files.push_back(name);
    }
    std::sort(listing.folders.begin(), listing.folders.end(), before_ignoring_case);
    std::sort(listing.files.begin(), listing.files.end(), before_ignoring_case);
    return listing;
}

std::string program_folder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return "";
    return exe.parent_path().string();
}

}  // namespace molvex
