#pragma once
// The lock every writer of the configuration holds across its read, change
// and write (the viewer's save on "yes", voxacurve config): an advisory
// flock on "VOXA32VW.CFG.lock" beside the file, so that two writers at once
// take turns and neither loses the other's change. The lock file is made
// once and never removed (removing it would let two writers hold locks on
// two different files); it is not a temporary of a save and no clean-up
// touches it.

#include <chrono>
#include <string>

// How long a writer waits for another one before it gives up.
constexpr std::chrono::milliseconds kConfigLockWait {5000};

// The lock file of the configuration at configPath: beside the file a save
// writes (the target of a symbolic link), its name + ".lock".
std::string ConfigLockPath(const std::string& configPath);

class ConfigLock
{
public:
    enum class State {
        Held, // this process holds the lock until it is destroyed
        WithoutLock, // no lock file could be made or opened (a read-only
                     // folder, a file system without flock): go on unlocked
        Busy, // another writer held it through the whole wait
    };

    // Makes the missing folders and the lock file (mode 0666 less the
    // umask), then waits up to wait for the lock.
    explicit ConfigLock(
        const std::string& configPath, std::chrono::milliseconds wait = kConfigLockWait);
    ~ConfigLock();
    ConfigLock(const ConfigLock&) = delete;
    ConfigLock& operator=(const ConfigLock&) = delete;

    State state() const { return m_state; }

private:
    int m_fd = -1;
    State m_state = State::WithoutLock;
};

// Why a writer gave up, in words: "another program kept PATH locked for 5 seconds".
std::string ConfigLockBusyText(const std::string& configPath);
