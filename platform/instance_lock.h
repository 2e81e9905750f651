// One copy of the installer at a time for a user: a lock on a file in a folder that only the
// user can enter, which the system lets go of when the process ends, however it ends; and the
// request with which a later copy asks the running one to bring its window to the front.
//
// The lock and the FIFO live in the installer's folder for files that last as long as a run,
// the instance folder: in $XDG_RUNTIME_DIR when that is a private folder of the user's, else in
// $TMPDIR likewise (a Mac's per-user temporary folder), else in ~/.cache; made private (0700)
// when missing. Without one there is neither: a folder that someone else owns or can enter is
// never used. The folder is checked as opened, and the lock and the FIFO are made, opened and
// removed through that descriptor, so a folder swapped in at its path after the check (a link
// to elsewhere) is never written to.
#pragma once

#include <string>

namespace platform {

struct InstanceLock {
    enum class State {
        held,
        // Another copy holds it.
        heldElsewhere,
        // No lock can be had here (no private folder); the run goes on unguarded.
        unavailable,
    };
    State state = State::unavailable;
    // heldElsewhere: the holder's process id (0 when it could not be read) and whether it
    // shows a window.
    long holder = 0;
    bool holderShowsWindow = false;
};

// Takes the lock without waiting. Held, it lasts until the process ends; started commands do
// not inherit it.
InstanceLock takeInstanceLock(bool showsWindow);

// Where the running copy that shows a window takes requests to bring it to the front: a FIFO
// in the instance folder; empty when there is no such folder.
std::string frontRequestPath();

// The later copy's side: asks the copy listening at `path` to bring its window to the front.
// True once the request is delivered; never when the FIFO's folder is not private to the user.
// The window comes to the front as soon as that copy's event loop runs. Keeps trying for up to
// `patienceMs` while process `holder` lives (it may not be listening yet).
bool askToBringWindowToFront(const std::string& path, long holder, int patienceMs);

// The running copy's side, none of which waits: the caller watches the descriptor for input.
// Listens at `path`, open to this user alone, in place of whatever an ended copy left there.
// The descriptor to watch, or -1 (also when the folder at `path` is not private to the user).
int listenForFrontRequests(const std::string& path);

// Reads every request waiting at the listener; true when at least one came.
bool takeFrontRequests(int listener);

// Stops listening: later requests find nobody and fail.
void stopListening(int listener);

} // namespace platform
