#include "app/qt/ViewerServer.h"

#include "app/PathListMessage.h"
#include "app/qt/LoadFlows.h"
#include "app/qt/VoxaApplication.h"
#include "ui/qt/TMainForm.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <deque>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// A starter that neither finishes its message nor hangs up is dropped then.
constexpr int kConnectionLimitMs = 10000;
// How often the paths waiting for a modal box to close look again.
constexpr int kModalRetryMs = 200;

std::deque<std::string> pendingPaths;
bool opening = false;

void raiseMainWindow()
{
    MainForm->setWindowState(MainForm->windowState() & ~Qt::WindowMinimized);
    MainForm->show();
    MainForm->raise();
    MainForm->activateWindow();
}

// The paths received, opened as the command line's are; not while a modal
// box waits for an answer (a file box, an error box, the quit question).
void openPendingPaths()
{
    if (pendingPaths.empty() || opening)
        return;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        QTimer::singleShot(kModalRetryMs, MainForm, openPendingPaths);
        return;
    }
    raiseMainWindow();
    opening = true;
    // A box shown by a load may let further lists arrive: they join the queue.
    while (!pendingPaths.empty()) {
        const std::string path = pendingPaths.front();
        pendingPaths.pop_front();
        RunReportingErrors([&] { OpenCommandLineCurve(path); });
    }
    opening = false;
}

// One starter: reads its list, answers that it has it, and queues the paths
// once the starter confirms. Ends (and deletes itself) when the starter hangs
// up, sends what is no list, or has not finished after kConnectionLimitMs.
class StarterConnection : public QObject
{
public:
    StarterConnection(int fd, QObject* parent)
        : QObject(parent)
        , fd_(fd)
        , notifier_(new QSocketNotifier(fd, QSocketNotifier::Read))
    {
        connect(notifier_, &QSocketNotifier::activated, this, [this] { readAvailable(); });
        QTimer::singleShot(kConnectionLimitMs, this, [this] { finish(); });
    }
    ~StarterConnection() override
    {
        delete notifier_; // before its descriptor is closed
        ::close(fd_);
    }

private:
    void readAvailable()
    {
        char buffer[4096];
        while (!finished_) {
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                return;
            if (n <= 0 || !take(std::string_view(buffer, static_cast<std::size_t>(n))))
                finish();
        }
    }

    // False once the conversation is over.
    bool take(std::string_view bytes)
    {
        if (decoder_.state() == PathListDecoder::State::Complete) {
            if (bytes == std::string_view(&kPathsConfirmed, 1))
                queuePaths(decoder_.paths());
            return false;
        }
        switch (decoder_.feed(bytes)) {
        case PathListDecoder::State::Incomplete:
            return true;
        case PathListDecoder::State::Complete:
            return ::send(fd_, &kPathsReceived, 1, MSG_NOSIGNAL) == 1;
        case PathListDecoder::State::Invalid:
            break;
        }
        return false;
    }

    static void queuePaths(const std::vector<std::string>& paths)
    {
        if (paths.empty())
            return; // a start that only asked whether a viewer answers
        pendingPaths.insert(pendingPaths.end(), paths.begin(), paths.end());
        QTimer::singleShot(0, MainForm, openPendingPaths);
    }

    void finish()
    {
        finished_ = true;
        notifier_->setEnabled(false);
        deleteLater();
    }

    int fd_;
    QSocketNotifier* notifier_;
    PathListDecoder decoder_;
    bool finished_ = false;
};

} // namespace

ViewerServer::ViewerServer(const std::string& socketPath, bool probeExisting)
    : listener_(socketPath, probeExisting)
{
    if (!listener_.listening())
        return;
    notifier_ = std::make_unique<QSocketNotifier>(listener_.descriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { acceptWaiting(); });
}

ViewerServer::~ViewerServer() = default;

void ViewerServer::acceptWaiting()
{
    for (int fd = listener_.acceptConnection(); fd >= 0; fd = listener_.acceptConnection())
        new StarterConnection(fd, MainForm);
}
