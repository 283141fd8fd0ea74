/*
 * Builds the main window's controls and menu at designed pixel positions, then lets
 * SetSystemMetrics move and recolour them from ComputeMainLayout each time the window is fitted or
 * resized. FormCreate installs the window as an application-wide event filter, so key presses
 * aimed at any widget of this window reach eventFilter first; they become hook calls or clicks on
 * the navigation buttons. Drops are checked with PlanDrop when the drag enters and again at the
 * drop, and the items reach hooks.drop only after the drop has returned. The outer-size helpers
 * convert between the window's own size and the fixed frame model, and m_fit lets a stored size
 * that was cut down for a small screen be saved unchanged.
 */
#include "ui/qt/TMainForm.h"

#include "app/SettingsRecord.h"
#include "app/qt/VoxaApplication.h"
#include "ui/MainLayout.h"
#include "ui/qt/Colours.h"
#include "ui/qt/Fonts.h"
#include "ui/qt/Glyphs.h"
#include "ui/qt/PaintBox.h"
#include "ui/qt/WindowSystem.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>

// Set by the constructor before any control exists, so code reached during construction can
// already use it.
TMainForm* MainForm = nullptr;
// Set to true by FormCreate and by any layout pass whose result reports a change; nothing in this
// file clears it.
bool LayoutChanged = false;
// Holds 79 until the first layout pass, then whatever ComputeMainLayout returned last.
int SoftKeyWidth = 79;

namespace
{

// An empty std::function is skipped, so any unset hook in MainFormHooks does nothing.
void run(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

// Designed lefts and widths of the soft keys, kept until the label painter sets them.
constexpr std::array<std::pair<int, int>, 9> kDesignedSoftKeys {{{0, 81}, {79, 82}, {161, 85},
    {247, 79}, {329, 71}, {400, 66}, {467, 64}, {533, 73}, {605, 73}}};

} // namespace

TMainForm::TMainForm()
{
    MainForm = this; // the layout pass of the creation already needs the instance
    setObjectName("MainForm");
    setWindowTitle(" Sonivex");
    setFont(PixelFont("System", 13, true));
    client = new QWidget(this);
    client->setObjectName("client");
    client->setAutoFillBackground(true);
    setCentralWidget(client);
    setAcceptDrops(true);
    createControls();
    createMenu();
}

// Every speed button is a child of client and never takes focus, so the keyboard stays with the
// window and the arrow keys are not used up moving focus between buttons.
QToolButton* TMainForm::makeSpeedButton(const QString& name, const QRect& designed)
{
    auto* b = new QToolButton(client);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFont(PixelFont("Arial", 12, true));
    b->setGeometry(designed);
    return b;
}

void TMainForm::createControls()
{
    // Soft keys are named "F1" to "F9" and sit at y 2 with height 23; for example, i = 2 gives F3
    // at left 161 and width 85.
    for (int i = 0; i < 9; ++i)
        F[i] = makeSpeedButton(QString("F%1").arg(i + 1),
            QRect(kDesignedSoftKeys[i].first, 2, kDesignedSoftKeys[i].second, 23));
    ESCButton = makeSpeedButton("ESCButton", QRect(0, 27, 49, 20));
    ESCButton->setText("ESC");
    PrintButton = makeSpeedButton("PrintButton", QRect(49, 27, 26, 20));
    PrintButton->setIcon(MakeGlyph(Glyph::Printer));
    PrintButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // This order must match navNames, navigationButtons and the rectangle array in
    // SetSystemMetrics, since layout rectangles are handed out by index.
    const std::array<std::pair<QToolButton**, Glyph>, 8> nav {
        {{&UpButton, Glyph::Up}, {&ZoomYButton, Glyph::ZoomY}, {&ReZoomYButton, Glyph::ReZoomY},
            {&DownButton, Glyph::Down}, {&LeftButton, Glyph::Left}, {&ZoomXButton, Glyph::ZoomX},
            {&ReZoomXButton, Glyph::ReZoomX}, {&RightButton, Glyph::Right}}};
    const std::array<const char*, 8> navNames {"UpButton", "ZoomYButton", "ReZoomYButton",
        "DownButton", "LeftButton", "ZoomXButton", "ReZoomXButton", "RightButton"};
    // Buttons start 26 pixels apart from x 110: i = 0 at 110 and i = 7 at 292.
    for (std::size_t i = 0; i < nav.size(); ++i) {
        *nav[i].first = makeSpeedButton(navNames[i], QRect(110 + 26 * int(i), 27, 26, 20));
        (*nav[i].first)->setIcon(MakeGlyph(nav[i].second));
        (*nav[i].first)->setVisible(false); // shown once the settings are loaded
    }

    InfoPanel = new QLabel(client);
    InfoPanel->setObjectName("InfoPanel");
    InfoPanel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    InfoPanel->setFont(PixelFont("Arial", 12));

    Bevel1 = new QFrame(client);
    Bevel1->setObjectName("Bevel1");
    Bevel2 = new QFrame(client);
    Bevel2->setObjectName("Bevel2");
    // Both bevels start as 1024 by 2 lines; the layout pass gives them their real places.
    for (QFrame* bevel : {Bevel1, Bevel2}) {
        bevel->setFrameStyle(QFrame::HLine | QFrame::Raised);
        bevel->setGeometry(0, 0, 1024, 2);
    }

    DatWinFrame = new MouseFrame(client, "DatWinFrame", 1);
    // The axis strips and the position label are children of DatWinFrame, so their layout
    // rectangles are relative to that frame, not to client.
    yAchse = new PaintBox(DatWinFrame, "yAchse");
    yAchseR = new PaintBox(DatWinFrame, "yAchseR");
    xAchse = new PaintBox(DatWinFrame, "xAchse");
    for (PaintBox* strip : {yAchse, yAchseR, xAchse})
        strip->setFont(PixelFont("Arial", 11));
    Positionslabel = new QLabel(DatWinFrame);
    Positionslabel->setObjectName("Positionslabel");
    Positionslabel->setFont(PixelFont("Arial", 12));
    // Mouse events pass through the label to the frame beneath it, so the label never blocks
    // pointing inside the data window.
    Positionslabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    Positionslabel->setGeometry(50, 2, 400, 16);

    SigWinFrame = new MouseFrame(client, "SigWinFrame", 2);
    SigWin = new PaintBox(SigWinFrame, "SigWin");
    SigWin->setFont(PixelFont("Arial", 11, true));

    MO = new QLabel(client);
    MO->setObjectName("MO");
    MO->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Zeit = new QLabel(client);
    Zeit->setObjectName("Zeit");
    Zeit->setAlignment(Qt::AlignCenter);
    for (QLabel* panel : {MO, Zeit}) {
        panel->setFont(PixelFont("Arial", 11));
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setAutoFillBackground(true);
    }

    // Only the one-second interval is set here; the timer is not started.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
}

void TMainForm::createMenu()
{
    QMenu* datei = menuBar()->addMenu("&File  ");
    LoadH = datei->addAction("&Load Freuqency Resp. Curve");
    LoadZ = datei->addAction("Load &Impedance Curve");
    Print = datei->addAction("&Print");
    ExitSwitch = datei->addAction("&Quit");

    QMenu* parameter = menuBar()->addMenu("&Load...    ");
    EA1 = parameter->addAction("Loudspeaker (electrical-acoustical)");
    EE1 = parameter->addAction("Electrical systems (e.g. Amplifiers)");
    AE1 = parameter->addAction("Microphons  (acoustical-elecrical)");
    AA1 = parameter->addAction("Room transfer function");
    // One exclusive group: one entry carries the mark, shown as a radio mark.
    auto* kinds = new QActionGroup(parameter);
    // Checking one kind clears the others, so exactly one kind stays marked once EA1 is checked
    // below.
    kinds->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (QAction* a : {EA1, EE1, AE1, AA1}) {
        a->setCheckable(true);
        kinds->addAction(a);
    }
    EA1->setChecked(true);

    QMenu* options = menuBar()->addMenu("Op&tions    ");
    PrintOptions1 = options->addAction("&Print Options");
    QMenu* colours = options->addMenu("&Desktop Colors");
    ScalingGrid1 = colours->addAction("Scaling Grid");
    SignalLines1 = colours->addAction("Signal Lines");
    PhaseLines1 = colours->addAction("Phase Lines");
    PhaseLines1->setVisible(false);
    DataWindow1 = colours->addAction("Data Window");
    DataWindowInscription1 = colours->addAction("Data Window Inscription");
    DefaultColors1 = colours->addAction("Default Colors");
    SelectZrv = options->addAction("&Select Serial Resistor");

    QMenu* info = menuBar()->addMenu("&Info");
    Version = info->addAction("&Version");
    Messobjekt = info->addAction("&Remarks");
}

// Same order as the nav array in createControls and the rectangle array in SetSystemMetrics.
std::array<QToolButton*, 8> TMainForm::navigationButtons() const
{
    return {UpButton, ZoomYButton, ReZoomYButton, DownButton, LeftButton, ZoomXButton,
        ReZoomXButton, RightButton};
}

void TMainForm::FormCreate()
{
    // Also runs on every resize through resizeEvent, so each call lays out again and marks the
    // plot for a rebuild.
    SetSystemMetrics();
    qApp->installEventFilter(this); // keyboard preview: the window sees keys first
    LayoutChanged = true;
}

// The client area spans the window's width and lies below the menu bar.
// Computed from the window's own size, which is right even before the window
// is shown and the client area is laid out.
int TMainForm::outerWidth() const
{
    // For example, a window 800 wide has an outer width of 808.
    return width() + kFrameWidth;
}
int TMainForm::outerHeight() const
{
    // For example, height 600 with a 20-pixel menu bar gives 600 - 20 + 46 = 626.
    return height() - menuBar()->sizeHint().height() + kFrameHeight;
}

void TMainForm::setOuterSize(int width, int height)
{
    const int menuHeight = menuBar()->sizeHint().height();
    // Inverse of outerWidth and outerHeight: 808 by 626 with a 20-pixel menu bar becomes
    // resize(800, 600). The clamps keep both sides at least 1 when the outer size is smaller than
    // the frame.
    resize(std::max(1, width - kFrameWidth), std::max(1, height - kFrameHeight) + menuHeight);
}

void TMainForm::fitStoredOuterSize(int width, int height)
{
    const QRect area = screen()->availableGeometry();
    m_fit = FitWindowSize({width, height}, {area.width(), area.height()});
    setOuterSize(m_fit.shown.width, m_fit.shown.height);
    // Lays the window out here rather than waiting for a resize event, because a hidden window
    // gets that event only when it is shown.
    SetSystemMetrics();
    // A fitted size is what the layout made of it: the size the user has not
    // changed yet.
    if (m_fit.shown != m_fit.stored)
        m_fit.shown = {outerWidth(), outerHeight()};
}

WindowSize TMainForm::outerSizeToSave() const
{
    // SavedWindowSize chooses between the stored size kept in m_fit and the current outer size.
    return SavedWindowSize(m_fit, {outerWidth(), outerHeight()});
}

int TMainForm::stateCode() const
{
    // Minimised is tested first, so a minimised window that is also maximised reports 1.
    if (isMinimized())
        return 1;
    return isMaximized() ? 2 : 0;
}

void TMainForm::applyStateCode(int code)
{
    // Any code other than 1 or 2 restores the normal state.
    if (code == 1)
        setWindowState(Qt::WindowMinimized);
    else if (code == 2)
        setWindowState(Qt::WindowMaximized);
    else
        setWindowState(Qt::WindowNoState);
}

QPoint TMainForm::clientOrigin() const
{
    return client->mapToGlobal(QPoint(0, 0));
}

void TMainForm::centreOnScreen()
{
    // Wayland does not let a client place its own window, so the window is left where the
    // compositor puts it.
    if (OnWayland())
        return;
    const QRect area = screen()->availableGeometry();
    // Centres the outer rectangle; for example, an area 1920 wide at x 0 and an outer width of 808
    // give left = 556.
    const int left = area.x() + (area.width() - outerWidth()) / 2;
    const int top = area.y() + (area.height() - outerHeight()) / 2;
    // The outer frame is 4 pixels wide at the sides and at the bottom; above
    // the client area it holds the title bar and the menu bar, which is part
    // of this window.
    const int side = kFrameWidth / 2;
    const int clientLeft = left + side;
    const int clientTop = top + kFrameHeight - side;
    // setGeometry places the window without its decorations, and the menu bar lies inside it, so
    // the top is the client top less the menu height. For example, top 200 gives a client top of
    // 242 and, with a 20-pixel menu bar, y 222.
    setGeometry(clientLeft, clientTop - menuBar()->sizeHint().height(), width(), height());
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Every resize, including one made by the layout pass itself, runs a full layout.
    FormCreate();
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // The desktop's close request is answered by the quit question.
    event->ignore();
    // Whether and how the program ends is left to the quit hook; the window itself is never closed
    // by this event.
    run(hooks.quit);
}

namespace
{

// The URLs of a drag, each a local path in the file system's bytes or, for
// any other, its text.
std::vector<DroppedItem> droppedItems(const QMimeData* data)
{
    std::vector<DroppedItem> items;
    if (!data || !data->hasUrls())
        return items;
    for (const QUrl& url : data->urls()) {
        // Non-local URLs get an empty path and are described only by their display text.
        const QByteArray path = url.isLocalFile() ? QFile::encodeName(url.toLocalFile()) : "";
        items.push_back({path.toStdString(), url.toDisplayString().toStdString()});
    }
    return items;
}

} // namespace

// The drop cursor: decided once as the drag enters, since the decision looks
// at every file of the drag.
void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // The result is remembered, so dragMoveEvent does not plan the drop again on every mouse move.
    m_dragTaken = !PlanDrop(droppedItems(event->mimeData())).steps.empty();
    if (m_dragTaken)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_dragTaken)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    const std::vector<DroppedItem> items = droppedItems(event->mimeData());
    // The drop's data is read and planned again instead of trusting m_dragTaken.
    if (PlanDrop(items).steps.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The loads may open boxes: they run after the drop has ended, so that
    // the drag source is not kept waiting.
    QTimer::singleShot(0, this, [this, items] {
        // The items were copied into the lambda. Using this as the context object drops the call
        // if the window is destroyed first.
        if (hooks.drop)
            hooks.drop(items);
    });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys aimed at widgets of this window are looked at; keys for other windows and
        // boxes pass through untouched.
        if (widget && widget->window() == this) {
            auto* key = static_cast<QKeyEvent*>(event);
            // A key whose command failed counts as taken: handed on to the
            // parent widgets, it would run the command again.
            bool taken = true;
            // Read before the handlers run; it limits ExtraKeyDown to times when the main window
            // itself is active.
            const bool active = QApplication::activeWindow() == this;
            RunReportingErrors([&] {
                taken = FormKeyDown(key->key(), key->modifiers())
                    || (active && ExtraKeyDown(key->key(), key->modifiers()));
            });
            if (taken)
                return true;
        }
    }
    // Keys no handler took, and every other event, go on to normal delivery.
    return QMainWindow::eventFilter(watched, event);
}

// Modifiers are ignored, so Shift+P or Ctrl+P also prints.
bool TMainForm::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    switch (key) {
    case Qt::Key_Escape:
        run(hooks.quit);
        return true;
    case Qt::Key_P:
        run(hooks.print);
        return true;
    default:
        return false;
    }
}

bool TMainForm::ExtraKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_F1:
        run(hooks.loadResponse);
        return true;
    case Qt::Key_F2:
        run(hooks.loadImpedance);
        return true;
    // The arrow keys never move the focus: they step the scales like the
    // navigation buttons (with Ctrl: zoom).
    case Qt::Key_Right:
        // click() emits the button's clicked signal, so a key runs the same command as a mouse
        // click on that button.
        ctrl ? ZoomXButton->click() : RightButton->click();
        return true;
    case Qt::Key_Left:
        ctrl ? ReZoomXButton->click() : LeftButton->click();
        return true;
    case Qt::Key_Up:
        ctrl ? ZoomYButton->click() : UpButton->click();
        return true;
    case Qt::Key_Down:
        ctrl ? ReZoomYButton->click() : DownButton->click();
        return true;
    default:
        return false;
    }
}

namespace
{

QRect toQRect(const Rect& r)
{
    // Negative widths or heights from the layout are clamped to 0 instead of giving an invalid
    // QRect.
    return QRect(r.left, r.top, std::max(0, r.width), std::max(0, r.height));
}

void setPanelColour(QWidget* w, const QColor& colour)
{
    // Only the Window role changes; it shows because client, MO and Zeit fill their backgrounds
    // automatically.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
}

} // namespace

void TMainForm::SetSystemMetrics()
{
    // The input is the current geometry, so soft-key rectangles set by the previous pass, or by
    // the label painter, feed into this one.
    MainLayoutInput in;
    in.windowWidth = outerWidth();
    in.windowHeight = outerHeight();
    for (int i = 0; i < 9; ++i)
        in.softKeys[i] = {F[i]->x(), F[i]->y(), F[i]->width(), F[i]->height()};
    in.escButtonWidth = ESCButton->width();
    in.datWinFrameWidth = DatWinFrame->width();
    in.sigWinFrameHeight = SigWinFrame->height();
    const MainLayout l = ComputeMainLayout(in);

    if (l.LayoutChanged)
        LayoutChanged = true;
    // setOuterSize on a visible window sends a resize event at once, which runs this method again
    // through FormCreate; m_inLayout lets that nested pass lay out without resizing once more.
    if (l.windowResized && !m_inLayout) {
        m_inLayout = true;
        setOuterSize(l.windowWidth, l.windowHeight);
        m_inLayout = false;
    }
    SoftKeyWidth = l.SoftKeyWidth;

    const QColor axisPanel = ToQColor(Settings.AxisPanelColor);
    setPanelColour(client, axisPanel);
    for (int i = 0; i < 9; ++i)
        F[i]->setGeometry(toQRect(l.softKeys[i]));
    ESCButton->setGeometry(toQRect(l.ESCButton));
    PrintButton->setGeometry(toQRect(l.PrintButton));
    const std::array<const Rect*, 8> nav {&l.UpButton, &l.ZoomYButton, &l.ReZoomYButton,
        &l.DownButton, &l.LeftButton, &l.ZoomXButton, &l.ReZoomXButton, &l.RightButton};
    const auto buttons = navigationButtons();
    for (std::size_t i = 0; i < nav.size(); ++i)
        buttons[i]->setGeometry(toQRect(*nav[i]));
    Bevel1->setGeometry(toQRect(l.Bevel1));
    Bevel2->setGeometry(toQRect(l.Bevel2));
    InfoPanel->setGeometry(toQRect(l.InfoPanel));
    Zeit->setGeometry(toQRect(l.Zeit));
    setPanelColour(Zeit, axisPanel);
    MO->setGeometry(toQRect(l.MO));
    setPanelColour(MO, axisPanel);
    SigWinFrame->setGeometry(toQRect(l.SigWinFrame));
    SigWinFrame->setFillColour(ToQColor(Settings.DataWindowColor));
    // Only the left edge follows the layout; the label keeps y 2 from createControls.
    Positionslabel->move(l.PositionslabelLeft, Positionslabel->y());
    DatWinFrame->setGeometry(toQRect(l.DatWinFrame));
    DatWinFrame->setFillColour(axisPanel);
    SigWin->setGeometry(toQRect(l.SigWin));
    yAchse->setGeometry(toQRect(l.yAchse));
    yAchseR->setGeometry(toQRect(l.yAchseR));
    xAchse->setGeometry(toQRect(l.xAchse));
    // Stacks SigWinFrame above client's other children, so it covers them wherever their
    // rectangles overlap.
    SigWinFrame->raise();
    // Runs after every pass, including a nested one started by the window resize above.
    run(hooks.dataWindowSized);
}
