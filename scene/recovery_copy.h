// The recovery copy: while the scene holds changes not saved, a copy of it in
// the three files of a save (.CAD, .TEX, .WRL) in a folder of the user's
// state, one copy per session, named by the session's start and its process
// id ("20250314-153012-4242.CAD"). Beside the copy stands a marker file
// (".RUN") for as long as the session runs, locked by it; a session that
// ends cleanly removes its marker. A copy whose marker stands unlocked was
// left by a session that crashed or was killed. Beside the copy, its scene's
// own file name (".NAM"); once the user has been offered a copy at start, an
// answer marker (".ASK"), and once a scripted start has named it, a told
// marker (".TLD"). No pixels, no prompts.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "scene/records.h"
#include "scene/scene_files.h"

namespace molvex {

// How many copies a folder keeps: a session that writes its first copy
// removes the older ones beyond these (never one whose session still runs).
inline constexpr int kept_recovery_copies = 10;

// The folder of the copies (and of the list of recent scenes, see
// recent_scenes.h): XDG_STATE_HOME/molvex when that variable names
// an absolute folder, else HOME/.local/state/molvex. A scripted session uses
// only the first, so test and batch runs leave nothing behind unless asked.
// "" when there is none. The values are the variables' (null when unset).
std::string recovery_folder(const char* xdg_state_home, const char* home, bool scripted);
// Makes the folder and any missing folder above it, each with mode 0700 as
// a folder of the user's state is made. True when the folder is there.
bool make_state_folder(const std::string& folder);

// The base name of a session's files: local date and time of its start,
// then its process id.
std::string session_stamp(std::time_t start, long process_id);

// The newest copy left by a session that did not end cleanly and no longer
// runs, as the path of its .CAD file; "" when there is none.
std::string newest_unclean_copy(const std::string& folder);

// The newest copy that a session which no longer runs left with changes not
// saved, when the user has not been asked about it yet: the path of its .CAD
// file, or "". An older copy is never offered once a newer one stands.
std::string copy_to_offer(const std::string& folder);
// The newest copy left by a session that did not end cleanly, when no
// scripted start has named it yet (once named, it is marked as told).
std::string copy_to_tell_once(const std::string& folder);
// Marks the copy (the path of its .CAD file) as offered: copy_to_offer never
// gives it again. The copy itself stays.
void mark_copy_answered(const std::string& cad_path);
// The scene's own file name kept beside the copy; "" for a scene never saved.
std::string copy_scene_name(const std::string& cad_path);
// When the copy was last written, local time, as "YYYY-MM-DD HH:MM".
std::string copy_time_text(const std::string& cad_path);

// One session's copy. A default one keeps none.
class RecoveryCopy {
public:
    RecoveryCopy() = default;
    RecoveryCopy(std::string folder, std::string stamp);
    // Releases the lock. The marker stays: only end_cleanly removes it.
    ~RecoveryCopy();
    RecoveryCopy(RecoveryCopy&& other) noexcept;
    RecoveryCopy& operator=(RecoveryCopy&& other) noexcept;
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;

    bool enabled() const { return !folder_.empty(); }
    // The path of the copy's .CAD file.
    std::string cad_path() const;

    // Writes the copy through the one file writer, first making the folder
    // (mode 0700) and the locked marker when they are not there; the first
    // copy of the session also removes the oldest copies beyond the kept
    // ones. Returns false when any file could not be written.
    [[nodiscard]] bool write(const SceneList& scene, const WorldRect& limits);
    // Removes the copy and the marker: the scene holds nothing unsaved.
    void remove();
    // The clean end of the session: the marker goes, a copy stays.
    void end_cleanly();
    // A copy for the same session to go on in, in the same folder, stamped
    // with the time given and the process id and named like no copy there
    // (a later second where the name is taken), so that this one can be
    // left standing.
    RecoveryCopy successor(std::time_t now, long process_id) const;

private:
    std::string path_of(std::string_view extension) const;
    [[nodiscard]] bool hold_marker();
    void release_lock();
    void remove_older_copies() const;

    std::string folder_;
    std::string stamp_;
    int lock_fd_ = -1;
    bool pruned_ = false;
};

}  // namespace molvex
