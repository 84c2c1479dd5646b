// Keeps the windowed mode to one instance. On Windows a system-wide named mutex; elsewhere an exclusive,
// non-blocking flock on "kelvora.lock" in the user's runtime folder (XDG_RUNTIME_DIR) or in a per-user
// folder "kelvora-<uid>" under TMPDIR or /tmp. Best effort: only the guard's own answer (mutex already
// there, lock held elsewhere) refuses a start; any other failure starts unguarded. The guard is held
// until the process ends and never passes to programs the process starts.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::app {

inline constexpr std::string_view SINGLE_INSTANCE_MUTEX_NAME = "Global\\Kelvora_SingleInstance_Mutex";
inline constexpr std::string_view LOCK_FILE_NAME = "kelvora.lock";

// The folder of the lock file for these environment values (null: unset). The runtime folder when it
// names an existing folder; else "<TMPDIR or /tmp>/kelvora-<uid>", created (0700) when missing and set
// to 0700, but only when it is then a real folder (not a link) owned by `uid`: a folder planted by
// someone else under a shared temporary folder gives nothing, and the program starts unguarded.
std::optional<std::filesystem::path> lock_dir_for(const char* xdg_runtime_dir, const char* tmpdir, unsigned uid);
// The same for this process's environment and real user id.
std::optional<std::filesystem::path> _lock_dir();

enum class LockOutcome { held, busy, unguarded };
struct LockAttempt {
    LockOutcome outcome = LockOutcome::unguarded;
    int fd = -1;   // the open lock file when held
};
// Opens (creating, never emptying, never through a link) `path` and locks it exclusively without
// waiting. The descriptor is close-on-exec. Busy when another open file holds the lock.
LockAttempt lock_file(const std::filesystem::path& path);

// Outcome of the Windows named mutex, through our own small layer over the system call.
struct MutexAttempt {
    bool has_handle = false;       // the call gave a handle
    bool already_existed = false;  // the system said the mutex existed already (error 183)
};
// Creates or opens the named mutex and keeps its handle for the life of the process (Windows only;
// elsewhere it gives no handle).
MutexAttempt create_named_mutex(std::string_view name);
// The guard's answer for a mutex attempt: false only for a handle to a mutex that existed already.
bool mutex_allows_start(const MutexAttempt& a);

// True when this process now holds the guard or the guard cannot be set up; false when another
// windowed instance holds it. Never fails; called once, before any window exists.
bool _acquire_single_instance_lock();

}  // namespace kelvora::app
