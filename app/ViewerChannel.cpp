/*
 * Implements both ends of the hand-over on a Unix stream socket. A starter derives the socket path
 * from its scope and takes the StartLock. It then either hands its paths over with HandOverPaths,
 * which connects, sends the list, waits for kPathsReceived and sends kPathsConfirmed under one
 * deadline, or it creates a ChannelListener itself. Every socket is non-blocking and
 * close-on-exec, so each wait goes through poll with the time left before the deadline. The
 * listener records the device and inode of the socket file it bound, and its destructor compares
 * them before removing the file.
 */
#include "app/ViewerChannel.h"

#include "app/PathListMessage.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace
{

using Clock = std::chrono::steady_clock;

// One byte of sun_path is kept for the terminating NUL that the memcpy calls copy with the path.
constexpr std::size_t kSocketPathCapacity = sizeof(sockaddr_un::sun_path) - 1;

std::uint64_t fnv1a(const std::string& text)
{
    // FNV-1a over the bytes: each byte is xored in, then the hash is multiplied by the prime.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string socketName(const ViewerScope& scope)
{
    // The separators keep ("a", "bc") apart from ("ab", "c"); none of the
    // parts can hold a NUL.
    const std::string key = "x11=" + scope.x11Display + '\0' + "wayland=" + scope.waylandDisplay
        + '\0' + "config=" + scope.configPath;
    // The buffer holds 16 hex digits and the NUL. %016llx pads with zeros, so the name is always
    // 25 characters: "voxa32vw-" plus 16 digits.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(key)));
    return std::string("voxa32vw-") + hex;
}

std::string tmpFolder(uid_t user)
{
    // For user 1000 this gives /tmp/voxa32vw-1000, so each user has a separate folder.
    return "/tmp/voxa32vw-" + std::to_string(user);
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable reads as empty, the same as one set to nothing.
    return value ? value : "";
}

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // A deadline that has passed gives 0, so poll returns at once instead of blocking; a negative
    // timeout would make it wait with no limit.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits until the socket is ready for `events` or the deadline has passed.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p {fd, events, 0};
        const int n = ::poll(&p, 1, millisecondsUntil(deadline));
        if (n > 0)
            return true;
        // After EINTR, the poll is restarted with the time that is left; a timeout or any other
        // error returns false.
        if (n == 0 || errno != EINTR)
            return false;
    }
}

// A connection to the socket, or -1. A listener whose queue is full (a
// stopped viewer, asked often) is tried again until the deadline.
int connectBefore(const std::string& socketPath, Clock::time_point deadline)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // A path that does not fit cannot be connected to, so it counts as no viewer.
    if (socketPath.size() > kSocketPathCapacity)
        return -1;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        const int error = errno;
        ::close(fd);
        // Only EAGAIN, a full listen queue, is retried, every 10 ms with a fresh socket until the
        // deadline. Any other error, such as no listener at the path, ends the attempt at once.
        if (error != EAGAIN || Clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool sendAll(int fd, const std::string& bytes, Clock::time_point deadline)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a peer that has closed give EPIPE instead of SIGPIPE, whose default
        // action would end the process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full send buffer is waited out with POLLOUT until the deadline; a return of 0 or any
        // other error gives up.
        if (n < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

bool receivedByte(int fd, char expected, Clock::time_point deadline)
{
    while (waitFor(fd, POLLIN, deadline)) {
        char c = 0;
        const ssize_t n = ::recv(fd, &c, 1, 0);
        // Any single byte other than the expected one counts as a refusal.
        if (n == 1)
            return c == expected;
        // 0 means the peer closed. EAGAIN after a ready poll, like EINTR, is polled again.
        if (n == 0 || (errno != EINTR && errno != EAGAIN))
            return false;
    }
    return false;
}

// A listening socket bound to the path, or -1 with errno set.
int bindAndListen(const std::string& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() > kSocketPathCapacity) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(fd, 16) != 0) {
        // close may overwrite errno, so the bind or listen error is saved and restored. The
        // constructor then tests it for EADDRINUSE.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool isSocketFile(const std::string& path)
{
    struct stat st {
    };
    // lstat, so a symbolic link at the path is not taken for a socket.
    return ::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

std::string ChannelFolder(const ViewerScope& scope)
{
    const std::string& runtime = scope.runtimeDirectory;
    // Falls back to /tmp when the runtime directory is empty or relative, or when directory + "/"
    // + the 25-character name would exceed 107 bytes. A runtime directory of 82 bytes gives 108
    // and falls back; one of 81 bytes gives exactly 107 and is used.
    if (runtime.empty() || runtime[0] != '/'
        || runtime.size() + 1 + socketName(scope).size() > kSocketPathCapacity)
        return tmpFolder(scope.user);
    return runtime;
}

std::string ChannelSocketPath(const ViewerScope& scope)
{
    return ChannelFolder(scope) + '/' + socketName(scope);
}

ViewerScope CurrentViewerScope(const std::string& configPath)
{
    return {environment("XDG_RUNTIME_DIR"), ::getuid(), environment("DISPLAY"),
        environment("WAYLAND_DISPLAY"), configPath};
}

bool PrivateFolderReady(const std::string& folder)
{
    // EEXIST is accepted here; the checks below decide whether the existing entry will do.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {
    };
    // lstat rejects a link even when it points to a private directory, and the 077 mask requires
    // that no group or other permission bits are set.
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid()
        && (st.st_mode & 077) == 0;
}

std::optional<std::string> UsableSocketPath(ViewerScope scope)
{
    // Clearing runtimeDirectory makes ChannelFolder return the /tmp folder for the second try.
    if (!PrivateFolderReady(ChannelFolder(scope)))
        scope.runtimeDirectory.clear();
    if (!PrivateFolderReady(ChannelFolder(scope)))
        return std::nullopt;
    return ChannelSocketPath(scope);
}

StartLock::StartLock(const std::string& socketPath, std::chrono::milliseconds wait)
{
    const int fd
        = ::open((socketPath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    const auto deadline = Clock::now() + wait;
    // The non-blocking flock is tried every 20 ms until the deadline, so the wait stays bounded;
    // EINTR is retried like a busy lock.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() >= deadline) {
            ::close(fd);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // fd_ is set only when the lock is held, so held() is false after every failure above.
    fd_ = fd;
}

StartLock::~StartLock()
{
    release();
}

void StartLock::release()
{
    if (fd_ >= 0)
        ::close(fd_); // closing the only descriptor ends the lock
    // Reset, so that the destructor after an explicit release closes nothing a second time.
    fd_ = -1;
}

bool HandOverPaths(const std::string& socketPath, const std::vector<std::string>& paths,
    std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    const int fd = connectBefore(socketPath, deadline);
    if (fd < 0)
        return false;
    // The chain stops at the first step that fails, and kPathsConfirmed is sent only after
    // kPathsReceived has arrived.
    const bool taken = sendAll(fd, EncodePathList(paths), deadline)
        && receivedByte(fd, kPathsReceived, deadline)
        && sendAll(fd, std::string(1, kPathsConfirmed), deadline);
    ::close(fd);
    return taken;
}

ChannelListener::ChannelListener(const std::string& socketPath, bool probeExisting)
    : path_(socketPath)
{
    fd_ = bindAndListen(path_);
    // Only a socket file in the way is probed or replaced; with any other kind of file there, fd_
    // stays -1.
    if (fd_ < 0 && errno == EADDRINUSE && isSocketFile(path_)) {
        // When a viewer answers, fd_ stays -1, so listening() is false and the file is left in
        // place.
        if (probeExisting && HandOverPaths(path_, {}))
            return;
        ::unlink(path_.c_str());
        fd_ = bindAndListen(path_);
    }
    struct stat st {
    };
    // Recorded right after the bind, so that the destructor can recognise this file.
    if (fd_ >= 0 && ::lstat(path_.c_str(), &st) == 0) {
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
}

ChannelListener::~ChannelListener()
{
    if (fd_ < 0)
        return;
    struct stat st {
    };
    // When another listener has replaced the file, the device or inode differs and its socket is
    // left alone.
    if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_)
        ::unlink(path_.c_str());
    ::close(fd_);
}

int ChannelListener::acceptConnection() const
{
    // Without a listening socket, -1 is returned and accept4 is not called. On this non-blocking
    // socket, accept4 gives -1 with EAGAIN when no connection is waiting.
    return fd_ < 0 ? -1 : ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
}
