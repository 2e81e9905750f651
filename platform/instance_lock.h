// One copy of the installer at a time for a user: a lock on a file in a folder that only the
// user can enter, which the system lets go of when the process ends, however it ends; and the
// knock with which a later copy asks the running one to bring its window to the front, and
// the running copy's side of it.
#pragma once

#include <string>

namespace platform {

// The installer's folder for files that last as long as a run: in $XDG_RUNTIME_DIR when that
// is a private folder of the user's, else in $TMPDIR likewise (a Mac's per-user temporary
// folder), else in ~/.cache; made private (0700) when missing. Empty when none can be had:
// a folder that someone else owns or can enter is never used.
std::string instanceFolder();

// Where the running copy that shows a window listens for later copies.
std::string instanceSocketPath();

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

// What the running copy answers a knock with, once its window is in front.
inline constexpr char frontAnswer = '!';

// Asks the copy listening at the socket to bring its window to the front; true once it said
// it has. Keeps trying for up to `patienceMs` while process `holder` lives (it may still be
// opening its window).
bool knockAtRunningCopy(const std::string& socketPath, long holder, int patienceMs);

// The running copy's side, none of which waits: the caller watches the descriptors for input.
// Listens at socketPath, open to this user alone; a socket that an ended copy left there is
// replaced (only the lock's holder listens). The listening descriptor, or -1.
int listenForKnocks(const std::string& socketPath);

// Closes the listener and takes its socket away.
void stopListening(int listener, const std::string& socketPath);

// The connection of a later copy waiting at the listener, or -1 when none waits.
int takeKnocker(int listener);

enum class Knock {
    // Nothing has come yet.
    notYet,
    knocked,
    // The later copy hung up without a word.
    gone,
};

// Reads what came through a knocker's connection.
Knock readKnock(int connection);

// Tells the later copy that the window is in front, and hangs up.
void answerKnock(int connection);

// Hangs up without an answer.
void hangUp(int connection);

} // namespace platform
