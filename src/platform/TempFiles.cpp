#include "platform/TempFiles.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <pthread.h>

#include <cerrno>
#include <mutex>
#if defined(__linux__)
#include <sys/random.h>
#endif
#endif

namespace tesselvar {

namespace {

std::uint64_t Mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t RandomBits()
{
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    seed ^= Mix(counter.fetch_add(1) + 1);
#ifdef _WIN32
    seed ^= Mix(GetCurrentProcessId()) ^ Mix(static_cast<std::uint64_t>(GetCurrentThreadId()) << 32);
#else
    seed ^= Mix(static_cast<std::uint64_t>(getpid()));
#if defined(__linux__)
    std::uint64_t random = 0;
    if (getrandom(&random, sizeof random, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof random))
        seed ^= random;
#endif
#endif
    return Mix(seed);
}

}  // namespace

void MakeTemporaryName(char (&name)[TemporaryNameCapacity])
{
    static constexpr char Prefix[] = ".tesselvar-";
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::memcpy(name, Prefix, sizeof Prefix - 1);
    std::uint64_t bits = RandomBits();
    std::size_t at = sizeof Prefix - 1;
    for (int i = 0; i < 12; ++i, bits /= 36)
        name[at++] = Letters[bits % 36];
    name[at] = '\0';
}

#ifndef _WIN32

namespace {

constexpr int EntryCount = 32;
enum : int { Free = 0, Filling = 1, Ready = 2 };

struct Entry {
    std::atomic<int> state{Free};
    int folder = -1;
    char name[TemporaryNameCapacity] = {};
};

Entry entries[EntryCount];

// Every signal that ends the process by default and may come from outside: each
// removes the listed files first. (Faults of the program itself end it at once.)
constexpr int CaughtSignals[] = {
    SIGINT,    SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPIPE, SIGABRT,
#ifdef SIGPOLL
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int FixedSignalCount = sizeof CaughtSignals / sizeof CaughtSignals[0];

// The caught signals with the real-time ones, which end the process by default too.
int caughtSignals[FixedSignalCount + 64];
int caughtCount = 0;
struct sigaction previousActions[sizeof caughtSignals / sizeof caughtSignals[0]];

void ListCaughtSignals()
{
    for (const int signal : CaughtSignals)
        caughtSignals[caughtCount++] = signal;
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX && caughtCount < static_cast<int>(std::size(caughtSignals));
         ++signal)
        caughtSignals[caughtCount++] = signal;
#endif
}

void RemoveListedFiles()
{
    for (Entry& entry : entries)
        if (entry.state.load(std::memory_order_acquire) == Ready)
            unlinkat(entry.folder, entry.name, 0);
}

void OnSignal(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    RemoveListedFiles();
    for (int i = 0; i < caughtCount; ++i) {
        if (caughtSignals[i] != signal)
            continue;
        const struct sigaction& previous = previousActions[i];
        if (previous.sa_flags & SA_SIGINFO) {
            previous.sa_sigaction(signal, info, context);
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signal);
        } else {
            // The usual course: end the program by this signal once the handler returns.
            sigaction(signal, &previous, nullptr);
            raise(signal);
        }
    }
    errno = savedErrno;
}

void InstallHandlers()
{
    ListCaughtSignals();
    for (int i = 0; i < caughtCount; ++i) {
        struct sigaction current {};
        if (sigaction(caughtSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;  // an ignored signal stays ignored
        // The program's own handler of a signal other than the three that stop a program
        // on request may well not end it (a profiler's timer): it is left alone.
        const bool askedToStop =
            caughtSignals[i] == SIGINT || caughtSignals[i] == SIGTERM || caughtSignals[i] == SIGHUP;
        if (!askedToStop && ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL))
            continue;
        previousActions[i] = current;
        struct sigaction action {};
        action.sa_sigaction = OnSignal;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(caughtSignals[i], &action, nullptr);
    }
    // A file size limit makes the write fail (EFBIG), which a save reports, instead of
    // ending the program without a word.
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL)
        signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

void PrepareSaveSignals()
{
    static std::once_flag installed;
    std::call_once(installed, InstallHandlers);
}

SignalsHeld::SignalsHeld()
{
    static_assert(sizeof(sigset_t) <= sizeof saved_);
    PrepareSaveSignals();
    sigset_t held;
    sigemptyset(&held);
    for (int i = 0; i < caughtCount; ++i)
        if (caughtSignals[i] != SIGABRT)  // abort() is the program's own end
            sigaddset(&held, caughtSignals[i]);
    pthread_sigmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(saved_));
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(saved_), nullptr); }

int RegisterTemporaryFile(int folder, const char* name)
{
    PrepareSaveSignals();
    const std::size_t length = std::strlen(name);
    if (length >= TemporaryNameCapacity)
        return -1;
    for (int i = 0; i < EntryCount; ++i) {
        int expected = Free;
        if (!entries[i].state.compare_exchange_strong(expected, Filling, std::memory_order_acq_rel))
            continue;
        entries[i].folder = folder;
        std::memcpy(entries[i].name, name, length + 1);
        entries[i].state.store(Ready, std::memory_order_release);
        return i;
    }
    return -1;
}

void UnregisterTemporaryFile(int entry)
{
    if (entry >= 0 && entry < EntryCount)
        entries[entry].state.store(Free, std::memory_order_release);
}

#endif

}  // namespace tesselvar
