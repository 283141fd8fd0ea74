#pragma once
// The running viewer's end of the channel of app/ViewerChannel.h: later
// starts hand their curve files to it, and it opens them in its window.

#include "app/ViewerChannel.h"

#include <memory>
#include <string>

class QSocketNotifier;

class ViewerServer
{
public:
    // Listens on socketPath (see ChannelListener) from the next turn of the
    // event loop on. Each list of paths received is opened in order, as the
    // command line's curves, once no modal box is open; the main window is
    // raised and activated first.
    ViewerServer(const std::string& socketPath, bool probeExisting);
    ~ViewerServer();
    ViewerServer(const ViewerServer&) = delete;
    ViewerServer& operator=(const ViewerServer&) = delete;

private:
    void acceptWaiting();

    ChannelListener listener_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
