#include "app/ConfigLock.h"

#include "app/FileReplace.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr std::chrono::milliseconds kRetryPause {20};

// A lock file that exists already can be locked through a descriptor opened
// for reading where the folder or the file refuses writing.
int openLockFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    return fd >= 0 ? fd : ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
}

// 0 when locked, else the errno value of flock (EWOULDBLOCK: held by another).
int tryLock(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

} // namespace

std::string ConfigLockPath(const std::string& configPath)
{
    const std::optional<std::string> target = FollowLinks(configPath);
    return (target ? *target : configPath) + ".lock";
}

ConfigLock::ConfigLock(const std::string& configPath, std::chrono::milliseconds wait)
{
    const std::string path = ConfigLockPath(configPath);
    if (MakeDirectoriesFor(path) != 0 || (m_fd = openLockFile(path)) < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const int error = tryLock(m_fd);
        if (error == 0) {
            m_state = State::Held;
            return;
        }
        if (error != EWOULDBLOCK)
            return; // no flock here: go on as without a lock file
        if (std::chrono::steady_clock::now() >= deadline) {
            m_state = State::Busy;
            return;
        }
        std::this_thread::sleep_for(kRetryPause);
    }
}

ConfigLock::~ConfigLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the only descriptor releases the lock
}

std::string ConfigLockBusyText(const std::string& configPath)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(kConfigLockWait).count();
    return "another program kept " + ConfigLockPath(configPath) + " locked for "
        + std::to_string(seconds) + " seconds";
}
