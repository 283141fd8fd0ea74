#pragma once
// How a viewer started with curve files hands them to the viewer already
// running for the same user, display and configuration, through a local
// socket that every viewer listens on:
//   starter -> viewer: the path list (PathListMessage.h)
//   viewer  -> starter: kPathsReceived once the whole list is read
//   starter -> viewer: kPathsConfirmed, after which the viewer opens them.
// The confirmation makes a starter that gave up (a viewer slower than the
// time limit, e.g. a stopped process) and opened its own window sure that
// the late viewer does not open the same files as well.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

inline constexpr char kPathsReceived = 'R';
inline constexpr char kPathsConfirmed = 'G';
// A viewer that does not answer within this time is taken as not running.
inline constexpr std::chrono::milliseconds kViewerAnswerLimit {1000};

// What scopes the channel: one per user, display session and configuration.
struct ViewerScope {
    std::string runtimeDirectory; // XDG_RUNTIME_DIR, empty where unset or relative
    uid_t user = 0;
    std::string x11Display; // DISPLAY
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string configPath; // the configuration file a save writes
};

// The folder of the socket: the runtime directory, or /tmp/voxa32vw-UID
// where there is none or where the socket's path would pass the 107 bytes a
// socket address holds.
std::string ChannelFolder(const ViewerScope& scope);
// The socket's path: "voxa32vw-" and 16 hexadecimal digits of the 64-bit
// FNV-1a hash (Fowler, Noll and Vo; IETF draft-eastlake-fnv) of the displays
// and the configuration's path, in ChannelFolder. Not a secret: the folder is
// private; the hash only keeps the name short.
std::string ChannelSocketPath(const ViewerScope& scope);

// The scope of this process: its environment, its user and configuration.
ViewerScope CurrentViewerScope(const std::string& configPath);

// Makes the folder where it is missing (mode 0700); true when it is a
// directory (not a link) owned by this user that nobody else may enter.
bool PrivateFolderReady(const std::string& folder);

// ChannelSocketPath where its folder is private (made where missing). A
// runtime directory that others may enter gives way to the /tmp folder;
// nothing where that cannot be used either (the viewer then runs alone).
std::optional<std::string> UsableSocketPath(ViewerScope scope);

// An exclusive lock on socketPath + ".lock" while a viewer decides whether to
// hand its files over or to listen itself, so that viewers started at once
// take turns: the second finds the first listening. Waits at most `wait`;
// without the lock the start goes on as it would with it.
class StartLock
{
public:
    StartLock(const std::string& socketPath, std::chrono::milliseconds wait);
    ~StartLock();
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Sends the paths to the viewer listening on socketPath and waits for its
// answer, all within `limit`. True when that viewer took them; false when
// none listens, it refused them or it did not answer in time. An empty list
// asks whether a viewer answers.
bool HandOverPaths(const std::string& socketPath, const std::vector<std::string>& paths,
    std::chrono::milliseconds limit = kViewerAnswerLimit);

// The running viewer's listening socket. Where another socket file is in the
// way, it is replaced unless a viewer answers on it (HandOverPaths with no
// paths; skipped where probeExisting is false, the caller having just found
// it silent): a file left by a killed viewer, or one of a viewer that does
// not answer in time, e.g. a stopped one.
class ChannelListener
{
public:
    ChannelListener(const std::string& socketPath, bool probeExisting);
    // Removes the socket file while it is still this listener's (a viewer
    // that took the place over keeps its own).
    ~ChannelListener();
    ChannelListener(const ChannelListener&) = delete;
    ChannelListener& operator=(const ChannelListener&) = delete;
    // False where a viewer answers on the socket or it cannot be made.
    bool listening() const { return fd_ >= 0; }
    // The descriptor to watch for readability.
    int descriptor() const { return fd_; }
    // The next waiting connection (non-blocking, close-on-exec), or -1.
    int acceptConnection() const;

private:
    std::string path_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};
