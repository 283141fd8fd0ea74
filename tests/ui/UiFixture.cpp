/*
 * Provides the fixture every UI test derives from. SetUp points the program directory at a
 * temporary directory, creates the program's windows once for the whole run, loads settings, shows
 * the main form and clears the curve state; TearDown drains pending events. Modal dialogs are
 * answered by polling: whenModal starts a timer that checks every 10 ms until the expected modal
 * widget is active, then runs its action once. The answer must therefore be registered before the
 * call that opens the dialog. pressKey sends keys to the current modal, focused or main window,
 * and runInEventLoop runs an action inside a nested event loop and then ends that loop.
 */
#include "UiFixture.h"

#include "app/LoadState.h"
#include "app/qt/Startup.h"
#include "app/qt/TBox.h"
#include "app/qt/Windows.h"
#include "dialogs/qt/TFileBox.h"
#include "plot/qt/PlotView.h"
#include "ui/qt/TMainForm.h"

#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

void UiTest::SetUp()
{
    // Without the temporary directory every path below would be meaningless, so the test stops
    // here.
    ASSERT_TRUE(m_dir.isValid());
    ProgramDir = programDir();
    CommandLine = {"voxa32vw", "/Init", "/:"};
    // MainForm outlives each test, so the windows are created only on the first SetUp and reused
    // afterwards.
    if (!MainForm)
        CreateWindows();
    LoadSettings();
    // The slots empty before the first paint, which rebuilds the plot (the
    // program itself resets before it handles any event).
    ResetPlot();
    MainForm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(MainForm));
    // Reset again once the window is exposed, so the state a test starts from does not depend on
    // what the first paint did.
    ResetPlot();
    // Curves are looked for in the program directory; nothing loaded yet.
    Settings.CurveDirectory.assign(programDir());
    CurveName.clear();
    CommandLineCurveFolder.clear();
    CurveColours.restart();
    MainForm->MO->clear();
}

void UiTest::TearDown()
{
    // Lets deferred deletions and queued events run before the next SetUp reuses the same windows.
    QApplication::processEvents();
}

namespace
{

void moveMainFormTo(QScreen* screen)
{
    MainForm->windowHandle()->setScreen(screen);
    // Lets the screen change take effect before the caller continues.
    QApplication::processEvents();
}

QScreen* screenOfRatio(qreal ratio)
{
    // Returns the first screen whose device pixel ratio equals ratio exactly, or nullptr when none
    // does; on a machine with only ratio-1 screens, screenOfRatio(2) gives nullptr.
    for (QScreen* screen : QApplication::screens())
        if (screen->devicePixelRatio() == ratio)
            return screen;
    return nullptr;
}

} // namespace

bool UiTest::moveToHighDensityScreen()
{
    QScreen* dense = screenOfRatio(2);
    // Returns false rather than failing, so a caller can skip when there is no ratio-2 screen.
    if (!dense)
        return false;
    moveMainFormTo(dense);
    return true;
}

void UiTest::moveToFirstScreen()
{
    moveMainFormTo(screenOfRatio(1));
}

std::string UiTest::programDir() const
{
    // The trailing slash lets callers append a file name directly.
    return m_dir.path().toStdString() + "/";
}

void UiTest::whenModal(std::function<void()> action)
{
    whenModal(nullptr, std::move(action));
}

void UiTest::whenModal(QWidget* window, std::function<void()> action)
{
    // The timer is allocated on the heap and deletes itself with deleteLater after the action, so
    // the caller's scope may end before the dialog opens.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, window, action] {
        QWidget* modal = QApplication::activeModalWidget();
        // With window nullptr any modal widget matches. The timer stops before the action runs, so
        // an action that calls whenModal again gets a fresh timer, and this timer never fires
        // twice.
        if (modal && (!window || modal == window)) {
            timer->stop();
            timer->deleteLater();
            action();
        }
    });
    timer->start();
}

void UiTest::chooseWhenAsked(const QString& name)
{
    whenModal(FileBox, [name] {
        // An empty name cancels the box. Any other name must be listed exactly once, or the
        // assertion fails inside the timer callback.
        if (name.isEmpty()) {
            FileBox->AbortBtnClick();
            return;
        }
        const auto items = FileBox->FileListBox1->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        FileBox->FileListBox1->setCurrentItem(items[0]);
        FileBox->OKButtonClick();
    });
}

void UiTest::pressKey(int key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::activeModalWidget();
    if (!target)
        target = QApplication::focusWidget() ? QApplication::focusWidget() : MainForm;
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

void UiTest::runInEventLoop(const std::function<void()>& action)
{
    // Deferred to the first turn of the event loop, so the action runs while exec is active and
    // can open modal dialogs. The captured reference stays valid because exec blocks until exit is
    // called.
    QTimer::singleShot(0, [&action] {
        action();
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
}
