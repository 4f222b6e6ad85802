// Temporary files that an interrupted program must not leave behind (POSIX).
// The list is read by a signal handler, so adding and taking off an entry never
// allocates and the handler only removes files and passes the signal on.
#pragma once

namespace tesselvar {

// Longest name the list holds (names made by this program are much shorter).
inline constexpr int TemporaryNameCapacity = 64;

// Puts the file name in the open folder on the list of files that a signal which ends
// the program (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, the real-time
// signals, ...) removes before it takes its usual course. Returns the entry,
// or -1 when the list is full or the name too long (then the file is removed
// only on the program's own ways out).
int RegisterTemporaryFile(int folder, const char* name);

// Takes an entry off the list (entry -1: nothing).
void UnregisterTemporaryFile(int entry);

// Sets up, once, the handler that empties the list, and has SIGXFSZ ignored (unless the
// program handles it) so that a file size limit fails a write with EFBIG instead of
// ending the program. Signals that were ignored stay ignored.
void PrepareSaveSignals();

// While it lives, those signals (but SIGABRT) wait on the calling thread: a name is
// made and put on the list, or renamed and taken off it, or a file written in place,
// as one step. Also sets up the handlers (PrepareSaveSignals).
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    unsigned char saved_[256];  // the thread's signal mask before (a sigset_t)
};

// A fresh name for a temporary file: ".tesselvar-" and twelve random letters and digits.
void MakeTemporaryName(char (&name)[TemporaryNameCapacity]);

}  // namespace tesselvar
