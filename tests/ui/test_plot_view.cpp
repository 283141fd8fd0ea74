/*
 * UI tests for the main form's plot: the layout at fixed sizes, how the picture is rebuilt after a
 * resize, the axis labels, resets, where curves are drawn, the faults curves raise, the buttons
 * and mouse handling. The tests set and read globals such as MainForm, Settings, Plot,
 * ResponseCurve, ImpedanceCurve and OffscreenBitmap directly. The fixture helpers write flat curve
 * files, read bitmap pixels without their alpha byte and check the empty grid for a given data
 * window size. One helper also closes and counts modal boxes with a polling timer.
 */
#include "UiFixture.h"

#include "app/LoadState.h"
#include "app/qt/LoadFlows.h"
#include "curves/ArithmeticFault.h"
#include "curves/CurveSlot.h"
#include "curves/ExampleCurves.h"
#include "plot/AxisLabels.h"
#include "plot/PixelMapping.h"
#include "plot/PlotState.h"
#include "plot/qt/PlotView.h"
#include "ui/qt/Colours.h"
#include "ui/qt/PaintBox.h"
#include "ui/qt/TMainForm.h"

#include <QApplication>
#include <QInputDialog>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace
{

// Qt's geometry() is relative to the parent widget, so every expected rectangle below is in the
// parent's coordinates.
QRect geometryOf(const QWidget* w)
{
    return w->geometry();
}

class PlotView : public UiTest
{
protected:
    // A flat curve file at `level` dB (LevelFactor 1) or `ratio` of the serial resistor.
    void writeFlatCurve(const std::string& name, float value, int n = 4096)
    {
        CurveHeader h {1.0f, 48000, n, 20000.0f, 20.0f};
        // The file holds n / 2 values, all equal to value; the default n of 4096 gives 2048
        // values.
        const std::vector<float> values(std::size_t(n / 2), value);
        // An ASSERT in a helper returns only from the helper, so the calling test goes on after a
        // failed write.
        ASSERT_TRUE(WriteCurveFile(programDir() + name, h, values));
    }

    // Masking drops the alpha byte so pixels compare with qRgb(...) & 0xFFFFFF; opaque black
    // becomes 0, which the black-background check relies on.
    QRgb pixel(int x, int y) const { return OffscreenBitmap.pixel(x, y) & 0xFFFFFF; }

    // The colour found in column x, scanning every row.
    bool columnHas(int x, QRgb colour) const
    {
        // Stops at the first matching row; false only when no row in the column has the colour.
        for (int y = 0; y < OffscreenBitmap.height(); ++y)
            if (pixel(x, y) == colour)
                return true;
        return false;
    }

    void setOuterSize(int w, int h)
    {
        MainForm->setOuterSize(w, h);
        // The resize is delivered before SetSystemMetrics runs, so it lays out for the new size
        // and not the old one.
        QApplication::processEvents();
        MainForm->SetSystemMetrics();
    }

    // The picture shows the empty grid laid out for a data window of w x h:
    // the 100 Hz column over the full height and the rows at h * i div 12
    // across the full width (default scales, 20 Hz to 20 kHz).
    bool showsGridFor(int w, int h) const
    {
        const QRgb grid = qRgb(128, 128, 128) & 0xFFFFFF;
        // A bitmap of another size means the picture has not been rebuilt yet;
        // waitForGridOfNewSize keeps polling until this passes.
        if (OffscreenBitmap.size() != QSize(w, h))
            return false;
        const int x100 = FreqToX(ComputeFreqMapping(20.0f, 20000.0f, w), 100);
        // A grid pixel 3 rows above the bottom and none 3 columns to its right shows a thin
        // vertical line, not a filled area.
        bool ok = pixel(x100, h - 3) == grid && pixel(x100 + 3, h - 3) != grid;
        for (int i = 1; i < 12; ++i)
            ok = ok && pixel(w - 3, h * i / 12) == grid && pixel(w - 3, h * i / 12 + 2) != grid;
        return ok;
    }

    // Runs an action; every modal box it opens is closed and counted.
    static int boxesOpenedBy(const std::function<void()>& action)
    {
        int boxes = 0;
        QTimer closer;
        // The timer fires from the nested event loop that a modal box runs, so it can close boxes
        // that the action is blocked on.
        QObject::connect(&closer, &QTimer::timeout, [&boxes] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++boxes;
                modal->close();
            }
        });
        // It polls every 10 ms while the action runs; each tick that finds a modal widget counts
        // one box.
        closer.start(10);
        action();
        return boxes;
    }

    // Waits for the paints after a change of size; true once the picture
    // shows the grid for the data window's new size.
    bool waitForGridOfNewSize() const
    {
        // qWaitFor processes events between tries and reads SigWin's size anew each time, so it
        // follows the size after layout.
        return QTest::qWaitFor(
            [this] { return showsGridFor(MainForm->SigWin->width(), MainForm->SigWin->height()); });
    }
};

TEST_F(PlotView, LayoutAt640x450MatchesTheDesignedNumbers)
{
    const TMainForm& f = *MainForm;
    EXPECT_EQ(geometryOf(f.SigWinFrame), QRect(50, 66, 532, 294));
    EXPECT_EQ(f.SigWin->size(), QSize(528, 290));
    EXPECT_EQ(OffscreenBitmap.size(), QSize(528, 290));
    EXPECT_EQ(geometryOf(f.DatWinFrame), QRect(0, 44, 632, 338));
    EXPECT_EQ(geometryOf(f.yAchse), QRect(5, 20, 45, 298));
    EXPECT_EQ(geometryOf(f.yAchseR), QRect(582, 20, 40, 298));
    EXPECT_EQ(geometryOf(f.xAchse), QRect(35, 314, 577, 20));
    EXPECT_EQ(geometryOf(f.Zeit), QRect(502, 382, 130, 22));
    EXPECT_EQ(geometryOf(f.MO), QRect(0, 382, 502, 22));
    EXPECT_EQ(geometryOf(f.ESCButton), QRect(0, 24, 79, 20));
    // 79 is the ESC button's right edge (0 + 79), so the print button starts directly after it.
    EXPECT_EQ(f.PrintButton->x(), 79);
    // Four buttons 26 apart (110 to 188), then a gap of 31 to 219, then three more 26 apart.
    const std::vector<int> lefts {110, 136, 162, 188, 219, 245, 271, 297};
    const auto nav = f.navigationButtons();
    for (std::size_t i = 0; i < nav.size(); ++i)
        EXPECT_EQ(geometryOf(nav[i]), QRect(lefts[i], 24, 26, 20)) << i;
    EXPECT_EQ(geometryOf(f.InfoPanel), QRect(324, 26, 306, 20));
}

TEST_F(PlotView, SoftKeyWidthsFollowTheCaptionWidthsInTheWindowFont)
{
    const QFontMetrics m(MainForm->font());
    for (int i = 0; i < 2; ++i) {
        const int text = m.horizontalAdvance(MainForm->F[i]->text());
        // A caption wider than 63 px gives caption + 16; for example 70 px gives 86 and 50 px
        // gives 79.
        EXPECT_EQ(MainForm->F[i]->width(), text > 63 ? text + 16 : 79);
    }
    for (int i = 2; i < 9; ++i)
        EXPECT_EQ(MainForm->F[i]->width(), 79);
    // F[1] starts where F[0] ends, which places F[0] at x 0.
    EXPECT_EQ(MainForm->F[1]->x(), MainForm->F[0]->width());
}

TEST_F(PlotView, SmallWindowIsRaisedTo500x300)
{
    setOuterSize(400, 250);
    EXPECT_EQ(MainForm->outerWidth(), 500);
    EXPECT_EQ(MainForm->outerHeight(), 300);
    // The data window is 4 px smaller than its frame in each direction here (392 to 388, 144 to
    // 140), as at 640 x 450 (532 to 528, 294 to 290).
    EXPECT_EQ(MainForm->SigWinFrame->size(), QSize(392, 144));
    EXPECT_EQ(MainForm->SigWin->size(), QSize(388, 140));
    EXPECT_TRUE(waitForGridOfNewSize()) << "the picture is rebuilt at 388 x 140";
}

TEST_F(PlotView, MaximisingLaysTheWindowOutAgainAndRebuildsThePlot)
{
    MainForm->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([] { return MainForm->SigWin->width() > 528; }));
    EXPECT_TRUE(waitForGridOfNewSize()) << "the picture is rebuilt at the maximised size";
    MainForm->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([] { return MainForm->SigWin->width() == 528; }));
    EXPECT_TRUE(waitForGridOfNewSize()) << "and again at 528 x 290";
    setOuterSize(700, 500);
    EXPECT_TRUE(waitForGridOfNewSize()) << "and after a plain resize";
}

// At the smallest height the first level label reaches into "dBxx", which
// is written after it. Each label is written on an opaque background in the
// strip colour, so "dBxx" reads as if it stood alone.
TEST_F(PlotView, OverlappingLabelsAreWrittenOnTheStripColour)
{
    setOuterSize(400, 250); // raised to 500 x 300: the data window is 140 high
    LabelYAxis(DisplayKind);
    PaintBox* strip = MainForm->yAchse;
    const QFontMetrics m(strip->font());
    // The labels are computed for the same 140-row height, so their positions match what
    // LabelYAxis drew.
    const auto labels = LevelAxisLabels(Settings.LevelRange, Settings.LevelTop, 140);
    const LabelText& first = labels.front();
    const LabelText& unit = labels.back();
    ASSERT_EQ(unit.text, "dBxx");
    auto boxOf = [&](const LabelText& l) {
        return QRect(l.x, l.y, m.horizontalAdvance(QString::fromLatin1(l.text)), m.height());
    };
    // Without this overlap the comparison below would show nothing about opaque backgrounds.
    ASSERT_TRUE(boxOf(unit).intersects(boxOf(first)));

    QImage alone(strip->canvas().size(), QImage::Format_RGB32);
    alone.fill(ToQColor(Settings.AxisPanelColor));
    QPainter p(&alone);
    p.setFont(strip->font());
    p.setPen(Qt::black);
    // drawText takes a baseline, so the label's top y is shifted down by the ascent.
    p.drawText(unit.x, unit.y + m.ascent(), QString::fromLatin1(unit.text));
    p.end();
    // Only the unit's box is compared, so the first label's pixels outside it do not matter.
    EXPECT_EQ(strip->canvas().copy(boxOf(unit)), alone.copy(boxOf(unit)));
}

// Whatever a slot holds (here a level factor below 0, NaN values and an
// infinite band), ResetPlot empties it and draws the grid.
TEST_F(PlotView, ResetNeverFailsWhateverTheSlotsHold)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ResponseCurve.header.LevelFactor = -1.0f;
    std::fill_n(ResponseCurve.values, kCurveCapacity, nan);
    ImpedanceCurve.header.UpperFrequency = std::numeric_limits<float>::infinity();
    std::fill_n(ImpedanceCurve.values, kCurveCapacity, nan);
    // The white fill makes a missing grid redraw visible, because showsGridFor also needs non-grid
    // pixels between the lines.
    OffscreenBitmap.fill(Qt::white);
    EXPECT_NO_THROW(ResetPlot());
    EXPECT_TRUE(showsGridFor(528, 290));
    for (const CurveSlot* slot : {&ResponseCurve, &ImpedanceCurve}) {
        EXPECT_EQ(slot->header, kEmptyCurveHeader);
        // The last index of each slot shows that the whole capacity was refilled, not only a
        // prefix.
        EXPECT_EQ(slot->values[kCurveCapacity - 1], EmptyCurveValue);
    }
    // A zoom after the reset must work on the emptied slots without opening a modal box.
    EXPECT_EQ(boxesOpenedBy([] { MainForm->ZoomXButton->click(); }), 0);
}

// A clearing draw fills the background and draws the grid before the trace
// can fault.
TEST_F(PlotView, ClearingDrawLeavesTheGridWhenTheTraceFaults)
{
    ResponseCurve.header.LevelFactor = 0.0f;
    Plot.ActiveDisplayKind = 7;
    OffscreenBitmap.fill(Qt::white);
    EXPECT_THROW(
        DrawResponseCurve(ResponseCurve.values, true, Settings.SignalColor), CurveDrawingFault);
    EXPECT_TRUE(showsGridFor(528, 290));
    // Leaves the slot with the empty header again.
    ResponseCurve.header = kEmptyCurveHeader;
}

TEST_F(PlotView, ResetDrawsTheEmptyGridAndLabels)
{
    const QRgb grid = qRgb(128, 128, 128) & 0xFFFFFF;
    const FreqMapping m = ComputeFreqMapping(20.0f, 20000.0f, 528);
    EXPECT_TRUE(columnHas(FreqToX(m, 100), grid));
    EXPECT_TRUE(columnHas(FreqToX(m, 30), grid));
    // 3 columns right of the 100 Hz line, at row 5, the background must read as 0 (black after
    // masking).
    EXPECT_EQ(pixel(FreqToX(m, 100) + 3, 5), 0u) << "black background between the lines";
    // 290 * 1 / 12 = 24, the first of the eleven inner row lines.
    EXPECT_EQ(pixel(3, 290 * 1 / 12), grid) << "the first of twelve rows";
    EXPECT_EQ(Plot.ActiveDisplayKind, 7);
    EXPECT_EQ(ResponseCurve.header.TransformLength, 512);
    EXPECT_FLOAT_EQ(ImpedanceCurve.values[100], EmptyCurveValue);
}

TEST_F(PlotView, ResponseCurveIsDrawnWhereTheLevelRulePutsIt)
{
    writeFlatCurve("FLAT.EA", 10000.0f); // 80 dB
    Plot.ActiveDisplayKind = 7;
    ReadResponseCurve("FLAT.EA");
    // 290 * (100 - 80) / 60 = 96.67, rounded to row 97.
    const int y = int(std::lround(290 * (100.0 - 80.0) / 60.0));
    const QRgb lime = qRgb(0, 255, 0) & 0xFFFFFF;
    EXPECT_EQ(pixel(250, y), lime);
    // 3 rows above must differ, so the trace is a line and not a fill down from the top.
    EXPECT_NE(pixel(250, y - 3), lime);
}

TEST_F(PlotView, ImpedanceCurveIsDrawnOnlyForTheImpedanceKind)
{
    writeFlatCurve("FLAT.OHM", 0.04f); // 6 Ohm at 150 Ohm serial resistor
    // 290 * (1 - 60 / 400) = 290 * 0.85, near 246.5, rounded by lround.
    const int y = int(std::lround(290 * (1 - 60.0 / 400.0)));
    const QRgb lime = qRgb(0, 255, 0) & 0xFFFFFF;
    Plot.ActiveDisplayKind = 7;
    ReadImpedanceCurve("FLAT.OHM");
    // Under display kind 7 the impedance trace is not drawn at that row.
    EXPECT_NE(pixel(250, y), lime);
    Plot.ActiveDisplayKind = kImpedanceKind;
    ReadImpedanceCurve("FLAT.OHM");
    EXPECT_EQ(pixel(250, y), qRgb(0, 255, 255) & 0xFFFFFF) << "the second colour of the cycle";
}

TEST_F(PlotView, ZeroAndNegativeValuesRaiseTheirFaults)
{
    Plot.ActiveDisplayKind = 7;
    for (auto [value, kind] :
        {std::pair {0.0f, FaultKind::Unknown}, std::pair {-1.0f, FaultKind::InvalidOperation}}) {
        // The same file is rewritten with each bad value before it is read.
        writeFlatCurve("BAD.EA", value);
        try {
            ReadResponseCurve("BAD.EA");
            // Reached only when the read returns without throwing.
            ADD_FAILURE() << "no fault for " << value;
        } catch (const ArithmeticFault& fault) {
            EXPECT_EQ(fault.kind(), kind);
        }
    }
}

TEST_F(PlotView, YButtonsActOnTheImpedanceScaleUntilALevelCurveIsLoaded)
{
    CurveKindText = "--";
    CurveName = "ROOM.OHM";
    MainForm->UpButton->click();
    // With kind text "--" the up button changes ImpedanceBase and leaves LevelTop at 100.
    EXPECT_EQ(Settings.ImpedanceBase, 100);
    EXPECT_EQ(Settings.LevelTop, 100);
    EXPECT_EQ(MainForm->MO->text(), "ROOM");
    CurveKindText = "H2";
    MainForm->UpButton->click();
    // With kind text "H2" the same button moves LevelTop from 100 to 110.
    EXPECT_EQ(Settings.LevelTop, 110);
    MainForm->ZoomXButton->click();
    EXPECT_FLOAT_EQ(Plot.ViewFreqLow, 30.0f);
    EXPECT_FLOAT_EQ(Plot.ViewFreqHigh, 10000.0f);
    // After the zoom the display kind is the impedance kind, with the view set to 30 Hz to 10 kHz.
    EXPECT_EQ(Plot.ActiveDisplayKind, kImpedanceKind);
}

TEST_F(PlotView, ReadOutShowsFrequencyLevelAndImpedanceUnderThePointer)
{
    // 369 is 81 less than 450, and 290 - 81 = 209.
    setOuterSize(640, 369); // SigWin height 209
    ASSERT_EQ(MainForm->SigWin->height(), 209);
    // The x values 2 and 2 + SigWin width are read as 20 Hz and 20000 Hz, the two ends of the
    // default scale.
    QTest::mouseMove(MainForm->SigWinFrame, QPoint(2, 2));
    EXPECT_EQ(MainForm->Positionslabel->text(), "f:  20 Hz   y: 100.0 dBxx    39.8 Ohm");
    EXPECT_EQ(MainForm->SigWinFrame->cursor().shape(), Qt::BitmapCursor);
    QTest::mouseMove(MainForm->SigWinFrame, QPoint(2 + MainForm->SigWin->width(), 1));
    EXPECT_TRUE(MainForm->Positionslabel->text().startsWith("f: 20000 Hz   y: 100.3 dBxx"));
    QTest::mouseMove(MainForm->DatWinFrame, QPoint(10, 100));
    // Over the data frame but outside the signal frame, the readout is cleared and the arrow
    // cursor comes back.
    EXPECT_EQ(MainForm->Positionslabel->text(), "");
    EXPECT_EQ(MainForm->SigWinFrame->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PlotView, LeftPressWritesAnAnnotationThatAZoomRemoves)
{
    const QPoint at(200, 100);
    const QRgb green = qRgb(0, 255, 0) & 0xFFFFFF;
    // Searches a box from 8 rows above to 5 rows below the click, 30 columns to its right, where
    // the annotation text is expected.
    auto greenNear = [&] {
        for (int y = at.y() - 8; y < at.y() + 6; ++y)
            for (int x = at.x(); x < at.x() + 30; ++x)
                if (pixel(x, y) == green)
                    return true;
        return false;
    };
    // The handler answers the input dialog that the left click opens and accepts "WOOFER".
    whenModal([] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Sonivex");
        EXPECT_EQ(dialog->labelText(), "Enter text to place at mouse position:");
        dialog->setTextValue("WOOFER");
        dialog->accept();
    });
    QTest::mouseClick(MainForm->SigWinFrame, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(greenNear());

    writeFlatCurve("FLAT.EA", 10000.0f);
    Plot.ActiveDisplayKind = 7;
    ReadResponseCurve("FLAT.EA");
    // Loading a curve draws over the existing picture, so the annotation is still there.
    EXPECT_TRUE(greenNear()) << "a further load draws over the annotation";

    MainForm->ZoomXButton->click();
    // A zoom rebuilds the picture from the curve data alone, so the annotation is gone.
    EXPECT_FALSE(greenNear()) << "a zoom rebuilds the picture";
}

TEST_F(PlotView, ShiftOrRightPressOnlyRefreshesTheReadOut)
{
    // A dialog that opened by mistake is closed after a moment and recorded.
    auto opened = std::make_shared<bool>(false);
    // The shared_ptr keeps the flag alive for the lambda even if the timer fires late.
    QTimer::singleShot(100, [opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            *opened = true;
            modal->close();
        }
    });
    QTest::mouseClick(MainForm->SigWinFrame, Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 50));
    QTest::mouseClick(MainForm->SigWinFrame, Qt::RightButton, Qt::NoModifier, QPoint(60, 50));
    // 150 ms lets the 100 ms timer fire before the flag is checked.
    QTest::qWait(150);
    EXPECT_FALSE(*opened);
    // The readout is still refreshed by these clicks.
    EXPECT_TRUE(MainForm->Positionslabel->text().startsWith("f: "));
}

TEST_F(PlotView, ResetEmptiesBothCurves)
{
    writeFlatCurve("FLAT.EA", 10000.0f);
    Plot.ActiveDisplayKind = 7;
    ReadResponseCurve("FLAT.EA");
    Plot.ViewFreqLow = 100.0f;
    ResetPlot();
    // The reset also puts the view back to 20 Hz.
    EXPECT_FLOAT_EQ(Plot.ViewFreqLow, 20.0f);
    EXPECT_FLOAT_EQ(ResponseCurve.values[10], EmptyCurveValue);
    const int y = int(std::lround(290 * (100.0 - 80.0) / 60.0));
    // Row 97 is where the 80 dB trace was drawn, so no lime there shows the trace is gone.
    EXPECT_NE(pixel(250, y), qRgb(0, 255, 0) & 0xFFFFFF);
}

TEST_F(PlotView, StripClicksSelectTheAxisOfTheYButtons)
{
    CurveKindText = "--";
    // The strip's geometry is in DatWinFrame coordinates, so its centre is a point on the frame.
    QTest::mouseClick(MainForm->DatWinFrame, Qt::LeftButton, Qt::NoModifier,
        MainForm->yAchse->geometry().center());
    EXPECT_EQ(CurveKindText, "H2");
    QTest::mouseClick(MainForm->DatWinFrame, Qt::LeftButton, Qt::NoModifier,
        MainForm->yAchseR->geometry().center());
    EXPECT_EQ(CurveKindText, "Z2");
}

} // namespace
