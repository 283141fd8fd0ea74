/*
 * Tests how a starting viewer hands paths to one already running. A path list is encoded, then
 * decoded in pieces; the socket is named from display and configuration and placed in a private
 * folder. FakeViewer serves one connection while HandOverPaths writes to it, and forked silent
 * listeners show the time limit and the replacing of unanswering listeners. StartLock keeps starts
 * in turn, and the switch tests check help, version and new-window handling before any window.
 */
#include "app/PathListMessage.h"
#include "app/ViewerChannel.h"
#include "app/ViewerSwitches.h"

#include "tests/core/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using State = PathListDecoder::State;

// Writes n as four bytes, high byte first; 2 becomes three zero bytes then 2.
std::string number(std::uint32_t n)
{
    return {static_cast<char>(n >> 24), static_cast<char>(n >> 16 & 255),
        static_cast<char>(n >> 8 & 255), static_cast<char>(n & 255)};
}

TEST(PathListMessage, EncodesCountThenEachLengthAndBytes)
{
    EXPECT_EQ(EncodePathList({}), std::string("VX32") + number(0));
    // Lengths count bytes, not characters: "/ü\n" is four bytes in UTF-8.
    EXPECT_EQ(EncodePathList({"/a b", "/\xC3\xBC\n"}),
        std::string("VX32") + number(2) + number(4) + "/a b" + number(4) + "/\xC3\xBC\n");
    // Paths that cannot be files are left out.
    EXPECT_EQ(EncodePathList({"", std::string("/a\0b", 4), "/c"}),
        std::string("VX32") + number(1) + number(2) + "/c");
}

TEST(PathListMessage, DecodesInPiecesOfAnySize)
{
    const std::vector<std::string> paths {"/x/SPEAKER.EA", "/y/B70.OHM", std::string(5000, 'p')};
    const std::string message = EncodePathList(paths);
    // Pieces of 1, 3 and 7 bytes split the header and the 5000-byte path; the last size sends the
    // message whole.
    for (const std::size_t piece :
        {std::size_t {1}, std::size_t {3}, std::size_t {7}, message.size()}) {
        PathListDecoder decoder;
        State state = State::Incomplete;
        for (std::size_t at = 0; at < message.size(); at += piece) {
            // The state must stay Incomplete until the last piece has been fed.
            EXPECT_EQ(state, State::Incomplete) << "piece " << piece << " at " << at;
            state = decoder.feed(std::string_view(message).substr(at, piece));
        }
        EXPECT_EQ(state, State::Complete) << "piece " << piece;
        EXPECT_EQ(decoder.paths(), paths) << "piece " << piece;
    }
}

TEST(PathListMessage, RefusesWhatIsNotAList)
{
    const std::string header = std::string("VX32") + number(1);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case is refused from the bytes shown alone: a count or a length past the limit is
    // refused before any path bytes arrive.
    const std::vector<Case> cases {
        {"another start", "GET / HTTP/1.0\r\n"},
        {"too many paths", std::string("VX32") + number(kMaxPaths + 1)},
        {"an empty path", header + number(0)},
        {"a path too long", header + number(kMaxPathBytes + 1)},
        {"a NUL in a path", header + number(3) + std::string("/a\0", 3)},
        {"bytes after the list", header + number(2) + "/a" + "G"},
    };
    for (const Case& c : cases) {
        PathListDecoder decoder;
        EXPECT_EQ(decoder.feed(c.bytes), State::Invalid) << c.name;
        // Invalid is final: a valid list fed afterwards does not recover the decoder.
        EXPECT_EQ(decoder.feed(EncodePathList({"/a"})), State::Invalid) << c.name << ", stays";
    }
    PathListDecoder decoder;
    EXPECT_EQ(decoder.feed(EncodePathList({"/a"})), State::Complete);
    // A complete list takes no more bytes either.
    EXPECT_EQ(decoder.feed("x"), State::Invalid) << "a byte after a complete list";
}

TEST(ViewerChannel, SocketIsScopedByDisplayAndConfiguration)
{
    // The fields are runtime directory, user id, X11 display, Wayland display and configuration
    // path.
    const ViewerScope base {
        "/run/user/1000", 1000, ":0", "", "/home/ann/.config/voxa32vw/VOXA32VW.CFG"};
    const std::string path = ChannelSocketPath(base);
    // 64-bit FNV-1a of "x11=:0\0wayland=\0config=" and the path, worked out
    // apart from this code (the same sum gives cbf29ce484222325 for "").
    EXPECT_EQ(path, "/run/user/1000/voxa32vw-c05aa57358c5935d");
    EXPECT_EQ(ChannelSocketPath(base), path) << "the same for every start";

    auto with = [&](auto change) {
        ViewerScope scope = base;
        change(scope);
        return ChannelSocketPath(scope);
    };
    EXPECT_NE(with([](ViewerScope& s) { s.x11Display = ":1"; }), path);
    EXPECT_NE(with([](ViewerScope& s) { s.waylandDisplay = "wayland-0"; }), path);
    EXPECT_NE(with([](ViewerScope& s) { s.configPath = "/opt/voxa/VOXA32VW.CFG"; }), path);
    // The parts are kept apart: a display and a path cannot trade characters.
    ViewerScope shifted = base;
    // Joined without separators, ":0x" with "/b" and ":0" with "x/b" give the same characters, so
    // the parts must be kept apart.
    shifted.x11Display = ":0x";
    shifted.configPath = "/b";
    ViewerScope unshifted = base;
    unshifted.x11Display = ":0";
    unshifted.configPath = "x/b";
    EXPECT_NE(ChannelSocketPath(shifted), ChannelSocketPath(unshifted));
}

TEST(ViewerChannel, FolderFallsBackToAPrivateTmpFolder)
{
    // No runtime directory means the folder under /tmp named with the user id.
    ViewerScope scope {"", 1234, ":0", "", "/p/VOXA32VW.CFG"};
    EXPECT_EQ(ChannelFolder(scope), "/tmp/voxa32vw-1234") << "no runtime directory";
    scope.runtimeDirectory = "run/user";
    EXPECT_EQ(ChannelFolder(scope), "/tmp/voxa32vw-1234") << "a relative one";
    // 107 bytes fit into a socket address: "/" and the 25-byte name leave 81.
    scope.runtimeDirectory = "/" + std::string(80, 'r');
    EXPECT_EQ(ChannelFolder(scope), scope.runtimeDirectory);
    scope.runtimeDirectory += 'r';
    EXPECT_EQ(ChannelFolder(scope), "/tmp/voxa32vw-1234") << "a socket path too long";
    // Even the fallback path fits into a socket address.
    EXPECT_LE(ChannelSocketPath(scope).size(), 107u);
}

TEST(ViewerChannel, PrivateFolderIsTheUsersAlone)
{
    const TempDir temp;
    const std::string made = temp.dir() + "made";
    // A missing folder is created with mode 0700.
    EXPECT_TRUE(PrivateFolderReady(made));
    struct stat st {
    };
    ASSERT_EQ(::stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::string open = temp.dir() + "open";
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    // Set again after mkdir, since the umask may have cleared bits at creation.
    ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
    EXPECT_FALSE(PrivateFolderReady(open)) << "others may enter";
    const std::string link = temp.dir() + "link";
    ASSERT_EQ(::symlink(made.c_str(), link.c_str()), 0);
    EXPECT_FALSE(PrivateFolderReady(link)) << "a link, perhaps someone else's";
    // A path whose parent is missing is not created.
    EXPECT_FALSE(PrivateFolderReady(temp.dir() + "missing/deeper"));
}

TEST(ViewerChannel, RuntimeDirectoryOthersMayEnterIsNotUsed)
{
    const TempDir temp;
    // The real user id is used so that ownership checks on the folder pass.
    ViewerScope scope {temp.dir() + "runtime", ::getuid(), ":5", "", "/p/VOXA32VW.CFG"};
    ASSERT_EQ(::mkdir(scope.runtimeDirectory.c_str(), 0700), 0);
    EXPECT_EQ(UsableSocketPath(scope), ChannelSocketPath(scope));
    ASSERT_EQ(::chmod(scope.runtimeDirectory.c_str(), 0755), 0);
    // When others may enter the runtime directory, the path moves into the user's folder under
    // /tmp rather than failing.
    const std::optional<std::string> path = UsableSocketPath(scope);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->starts_with("/tmp/voxa32vw-" + std::to_string(::getuid()) + "/")) << *path;
}

// A viewer's side run on a thread: accepts one starter, reads its list,
// answers and records whether the starter confirmed.
struct FakeViewer {
    std::vector<std::string> received;
    bool confirmed = false;

    // Accepting is polled up to 300 times, 10 ms apart, so a negative result means not yet.
    // Reading ends when the decoder leaves Incomplete or the peer closes. After one received byte
    // is sent, up to about 3 s is spent waiting for the one-byte confirmation.
    void serveOne(const ChannelListener& listener)
    {
        int fd = -1;
        for (int i = 0; i < 300 && fd < 0; ++i) {
            fd = listener.acceptConnection();
            if (fd < 0)
                std::this_thread::sleep_for(10ms);
        }
        ASSERT_GE(fd, 0);
        PathListDecoder decoder;
        char buffer[256];
        while (decoder.state() == State::Incomplete) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0)
                decoder.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
            else if (n == 0)
                break;
            else
                std::this_thread::sleep_for(1ms);
        }
        received = decoder.paths();
        ::send(fd, &kPathsReceived, 1, MSG_NOSIGNAL);
        for (int i = 0; i < 300; ++i) {
            char c = 0;
            const ssize_t n = ::recv(fd, &c, 1, 0);
            if (n == 1) {
                confirmed = c == kPathsConfirmed;
                break;
            }
            if (n == 0)
                break;
            std::this_thread::sleep_for(10ms);
        }
        ::close(fd);
    }
};

TEST(ViewerChannel, PathsReachTheListeningViewer)
{
    const TempDir temp;
    const std::string socket = temp.dir() + "s";
    // With no listener the handover fails rather than waiting.
    EXPECT_FALSE(HandOverPaths(socket, {"/a.EA"})) << "no viewer listens";
    // True makes the listener ask any existing one first; false takes the place without asking.
    const ChannelListener listener(socket, true);
    ASSERT_TRUE(listener.listening());
    FakeViewer viewer;
    std::thread thread([&] { viewer.serveOne(listener); });
    const std::vector<std::string> paths {"/a b/SPEAKER.EA", "/B70.OHM"};
    EXPECT_TRUE(HandOverPaths(socket, paths));
    thread.join();
    EXPECT_EQ(viewer.received, paths);
    EXPECT_TRUE(viewer.confirmed);
}

// A process that listens on the socket and never reads, as a stopped viewer.
pid_t silentListener(const std::string& socket)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // The child keeps the listener open and never accepts; pause waits until it is killed.
        const ChannelListener listener(socket, false);
        ::pause();
        ::_exit(0);
    }
    // The parent waits up to about 3 s for the socket file to appear before returning.
    for (int i = 0; i < 300; ++i) {
        struct stat st {
        };
        if (::lstat(socket.c_str(), &st) == 0)
            break;
        std::this_thread::sleep_for(10ms);
    }
    return child;
}

void endProcess(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST(ViewerChannel, SilentViewerIsNotRunningWithinTheLimit)
{
    const TempDir temp;
    const std::string socket = temp.dir() + "s";
    const pid_t silent = silentListener(socket);
    const auto start = std::chrono::steady_clock::now();
    // Against a listener that never answers, the handover must fail after roughly the 300 ms
    // limit.
    EXPECT_FALSE(HandOverPaths(socket, {"/a.EA"}, 300ms));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, 1000ms);
    // A new viewer asks once more, finds it silent too and takes its place.
    {
        // Asking first still takes the place when the one found does not answer.
        const ChannelListener listener(socket, true);
        EXPECT_TRUE(listener.listening());
    }
    endProcess(silent);
}

TEST(ViewerChannel, ListenerReplacesOnlyWhatDoesNotAnswer)
{
    const TempDir temp;
    const std::string socket = temp.dir() + "s";
    {
        // A file left by a killed viewer.
        const pid_t killed = silentListener(socket);
        // The killed child leaves a socket file with nobody listening.
        endProcess(killed);
        const ChannelListener listener(socket, true);
        EXPECT_TRUE(listener.listening()) << "a stale socket file is replaced";
    }
    struct stat st {
    };
    // The listener removes its socket file when destroyed.
    EXPECT_NE(::lstat(socket.c_str(), &st), 0) << "removed at the end";

    auto first = std::make_unique<ChannelListener>(socket, true);
    ASSERT_TRUE(first->listening());
    FakeViewer viewer;
    std::thread thread([&] { viewer.serveOne(*first); });
    {
        const ChannelListener second(socket, true);
        EXPECT_FALSE(second.listening()) << "a viewer that answers stays the one reached";
    }
    thread.join();
    // The second's check sends an empty list and confirms it, so a viewer that answers stays.
    EXPECT_TRUE(viewer.received.empty());
    EXPECT_TRUE(viewer.confirmed);

    // Taken over without asking (the first found silent), the place stays
    // the second's when the first ends.
    auto second = std::make_unique<ChannelListener>(socket, false);
    ASSERT_TRUE(second->listening());
    // The first's destructor must not remove the file now owned by the second.
    first.reset();
    EXPECT_EQ(::lstat(socket.c_str(), &st), 0) << "the second's socket file was removed";
    second.reset();
    EXPECT_NE(::lstat(socket.c_str(), &st), 0);
}

TEST(ViewerChannel, StartLockMakesStartsTakeTurns)
{
    const TempDir temp;
    const std::string socket = temp.dir() + "s";
    // The lock is keyed on the socket path; a zero wait tries once.
    StartLock first(socket, 0ms);
    EXPECT_TRUE(first.held());
    const auto start = std::chrono::steady_clock::now();
    // A second lock on the same path waits the full 200 ms and then gives up.
    const StartLock waiting(socket, 200ms);
    EXPECT_FALSE(waiting.held());
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    first.release();
    // After release the lock is taken at once.
    const StartLock next(socket, 0ms);
    EXPECT_TRUE(next.held());
}

TEST(ViewerSwitches, HelpAndVersionBeforeAnyWindow)
{
    // The first information switch wins: --help before --version gives the help text, and "/:"
    // does not stop it.
    const auto help = InformationRequested({"voxa32vw", "/:", "--help", "--version"}, "1.2.3");
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->starts_with("usage: voxa32vw [/Init] [/:] [--new-window] [FILE...]\n"));
    for (const char* option : {"/Init", "/:", "--new-window", "--help", "--version", "FILE"})
        EXPECT_NE(help->find(std::string("\n  ") + option + ' '), std::string::npos) << option;
    EXPECT_EQ(InformationRequested({"voxa32vw", "--version", "--help"}, "1.2.3"),
        "voxa32vw 1.2.3 (VOXA 32 Curve Viewer)\n");
    EXPECT_FALSE(InformationRequested({"voxa32vw", "/Init", "--frobnicate", "a.EA"}, "1"));
    // The first argument is the program's name and is not read as a switch.
    EXPECT_FALSE(InformationRequested({"--help"}, "1")) << "the program's own name";
    EXPECT_TRUE(NewWindowRequested({"voxa32vw", "a.EA", "--new-window"}));
    // The same holds for --new-window.
    EXPECT_FALSE(NewWindowRequested({"--new-window", "a.EA"}));
}

} // namespace
