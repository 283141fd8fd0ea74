/*
 * Loads curves through the paths the viewer offers: the file box opened by F1Click or F2Click,
 * OpenCommandLineCurve, and a drop on the main window. It then checks the offscreen picture, the
 * curve slots, the window's labels and the lines of any error box. Fixture files are written into
 * programDir() before each load, and binary curves are built by EncodeCurveFile from a 20-byte
 * header and n/2 floats. Pixels are read in column 250 at rows computed from a level or an Ohm
 * value, and successive loads are expected in the colour cycle lime, aqua, fuchsia, silver.
 */
#include "UiFixture.h"

#include "app/LoadState.h"
#include "app/qt/LoadFlows.h"
#include "app/qt/Startup.h"
#include "app/qt/TBox.h"
#include "curves/ExampleCurves.h"
#include "dialogs/qt/TExtFileListBox.h"
#include "dialogs/qt/TFileBox.h"
#include "plot/PlotState.h"
#include "plot/qt/PlotView.h"
#include "ui/qt/TMainForm.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <cmath>
#include <cstring>

namespace
{

// Plain 24-bit RGB values, compared with pixel(), which drops the alpha byte.
constexpr QRgb kLime = 0x00FF00, kAqua = 0x00FFFF, kFuchsia = 0xFF00FF, kSilver = 0xC0C0C0;

class LoadFlows : public UiTest
{
protected:
    // A flat response at `db` dB (LevelFactor 1), N values.
    std::vector<unsigned char> flatCurveBytes(float value, int n = 4096)
    {
        // n/2 floats follow the header, so for n = 4096 there are 2048 values and 8192 bytes,
        // giving 20 + 2n bytes in all. SampleRate sits at byte 4 and TransformLength at byte 8,
        // which MalformedHeadersAreRefused relies on.
        const std::vector<float> values(std::size_t(n / 2), value);
        return EncodeCurveFile(CurveHeader {1.0f, 48000, n, 20000.0f, 20.0f}, values);
    }
    void writeBytes(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        QFile f(QString::fromStdString(programDir() + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    }
    void writeText(const std::string& name, const std::string& text)
    {
        writeBytes(name, std::vector<unsigned char>(text.begin(), text.end()));
    }
    // Converts a level in dB to the linear value: dbValue(80) = 10^(80/20) = 10000.
    static float dbValue(double db) { return float(std::pow(10.0, db / 20.0)); }

    // Answers the next message box with Enter and keeps its lines.
    void answerBoxWhenShown(std::vector<QString>* lines)
    {
        // Registered before the action that shows the box, whose modal loop then runs this
        // handler; blank lines are skipped, so the expected lists hold only text.
        whenModal(Box, [lines] {
            lines->push_back(Box->windowTitle());
            for (const QString& l : Box->L1->lines())
                if (!l.isEmpty())
                    lines->push_back(l);
            pressKey(Qt::Key_Return);
        });
    }
    // Pixel row of a level: rowOf(90) = lround(290 * 10 / 60) = 48, rowOf(80) = 97, rowOf(70) =
    // 145.
    int rowOf(double db) const { return int(std::lround(290 * (100.0 - db) / 60.0)); }
    // Pixel row of an impedance: ohmRow(8) = lround(290 * 0.8) = 232, ohmRow(4) = lround(290 *
    // 0.9) = 261.
    int ohmRow(double ohm) const { return int(std::lround(290 * (1 - ohm / 40.0))); }
    QRgb pixel(int x, int y) const { return OffscreenBitmap.pixel(x, y) & 0xFFFFFF; }
};

TEST_F(LoadFlows, CancelChangesNothingButTheCurveKind)
{
    writeBytes("A.EA", flatCurveBytes(dbValue(80)));
    MainForm->MO->setText("DUT");
    const QImage before = OffscreenBitmap.copy();
    // Sample of the slot before the cancelled load, to show that the data stays.
    const float firstValue = ResponseCurve.values[5];
    chooseWhenAsked("");
    F1Click();
    // The cancelled F1 load still sets the kind to H2, and the cancelled F2 load below sets Z2;
    // the picture and the slot are unchanged.
    EXPECT_EQ(CurveKindText, "H2");
    EXPECT_EQ(MainForm->MO->text(), "DUT");
    EXPECT_EQ(OffscreenBitmap, before);
    EXPECT_EQ(ResponseCurve.values[5], firstValue);
    chooseWhenAsked("");
    F2Click();
    EXPECT_EQ(CurveKindText, "Z2");
}

TEST_F(LoadFlows, ThreeLoadsAreDrawnInTheColourCycleAndNamedInMO)
{
    writeBytes("A.EA", flatCurveBytes(dbValue(90)));
    writeBytes("B.EA", flatCurveBytes(dbValue(80)));
    writeBytes("C.EA", flatCurveBytes(dbValue(70)));
    // Each load takes the next colour: 90 dB in lime at row 48, 80 dB in aqua at row 97, 70 dB in
    // fuchsia at row 145.
    for (const char* name : {"A.EA", "B.EA", "C.EA"}) {
        chooseWhenAsked(name);
        F1Click();
    }
    EXPECT_EQ(pixel(250, rowOf(90)), kLime);
    EXPECT_EQ(pixel(250, rowOf(80)), kAqua);
    EXPECT_EQ(pixel(250, rowOf(70)), kFuchsia);
    EXPECT_EQ(MainForm->MO->text(), "  A  B  C");
    EXPECT_EQ(CurveName, "C.EA");
    EXPECT_EQ(MainForm->InfoPanel->text(), "Serial Resistor: 150 Ohm");
}

TEST_F(LoadFlows, CheckMarkChoosesTheKindOfFileOffered)
{
    writeBytes("ROOM.AA", flatCurveBytes(dbValue(80)));
    MainForm->AA1->trigger();
    QString offered;
    whenModal(FileBox, [&] {
        offered = FileBox->FileEdit->text();
        FileBox->AbortBtnClick();
    });
    F1Click();
    MainForm->EA1->trigger();
    EXPECT_EQ(offered, "*.AA");
    EXPECT_EQ(DisplayKind, 7);
}

TEST_F(LoadFlows, CurvesFromTheCommandLineLoadAsChosenInTheirBoxes)
{
    // The folder name has a space and a non-ASCII letter, carried through std::string and QString
    // in both directions.
    const std::string folder = "given \u00FC/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(programDir() + folder)));
    writeBytes(folder + "A.AA", flatCurveBytes(dbValue(90)));
    auto shortFile = flatCurveBytes(dbValue(80));
    // One byte short of 20 + 2n, so this file fails to read.
    shortFile.pop_back();
    writeBytes(folder + "BAD.EA", shortFile);
    writeBytes(folder + "C.OHM",
        EncodeCurveFile(CurveHeader {1.0f, 48000, 4096, 20000.0f, 20.0f},
            std::vector<float>(2048, 0.04f))); // 6 Ohm
    writeBytes(folder + "D.EA", flatCurveBytes(dbValue(70)));
    const std::string dir = programDir() + folder;
    // Kept to show below that command-line loads leave the saved curve folder unchanged.
    const std::string savedFolder = Settings.CurveDirectory.str();

    OpenCommandLineCurve(dir + "A.AA");
    EXPECT_TRUE(MainForm->AA1->isChecked()) << "checked as if the user had checked it";
    EXPECT_EQ(CurveKindText, "H2");
    std::vector<QString> lines;
    // Registered before BAD.EA, whose read error shows the box with a title and a path line.
    answerBoxWhenShown(&lines);
    OpenCommandLineCurve(dir + "BAD.EA");
    EXPECT_EQ(lines,
        (std::vector<QString> {
            "Error", "Error reading " + QString::fromStdString(dir) + "BAD.EA"}));
    EXPECT_TRUE(MainForm->EA1->isChecked());
    OpenCommandLineCurve(dir + "C.OHM");
    EXPECT_EQ(CurveKindText, "Z2");
    OpenCommandLineCurve(dir + "D.EA");

    // The failed BAD.EA took no colour: A is lime, C is aqua at row lround(290 * 0.85) =
    // lround(246.5) = 247, and D is fuchsia.
    EXPECT_EQ(pixel(250, rowOf(90)), kLime);
    EXPECT_EQ(pixel(250, int(std::lround(290 * (1 - 60.0 / 400.0)))), kAqua);
    EXPECT_EQ(pixel(250, rowOf(70)), kFuchsia);
    EXPECT_EQ(MainForm->MO->text(), "  A  BAD  C  D");
    EXPECT_EQ(CurveName, "D.EA");

    // The boxes now list that folder; the saved curve folder is unchanged.
    std::vector<std::string> listed;
    whenModal(FileBox, [&] {
        listed = FileBox->FileListBox1->listedNames();
        FileBox->AbortBtnClick();
    });
    F1Click();
    // Only the .EA files of the command-line folder are offered; A.AA and C.OHM are not.
    EXPECT_EQ(listed, (std::vector<std::string> {"BAD.EA", "D.EA"}));
    EXPECT_EQ(Settings.CurveDirectory.str(), savedFolder);
}

TEST_F(LoadFlows, FileLengthsAroundTwentyPlusTwoN)
{
    // n = 512 gives 256 values, so the exact file is 20 + 1024 = 1044 bytes. The longer file adds
    // 7 bytes of 0xAA that are ignored, and the shorter file is 1043 bytes.
    auto exact = flatCurveBytes(dbValue(80), 512);
    auto longer = exact;
    longer.resize(exact.size() + 7, 0xAA);
    auto shorter = exact;
    shorter.pop_back();
    writeBytes("EXACT.EA", exact);
    writeBytes("LONGER.EA", longer);
    writeBytes("SHORT.EA", shorter);
    for (const char* name : {"EXACT.EA", "LONGER.EA"}) {
        std::vector<QString> lines;
        chooseWhenAsked(name);
        F1Click();
        EXPECT_EQ(ResponseCurve.header.TransformLength, 512) << name;
        // Index 255 is the last of the 256 values, so the whole data part was read.
        EXPECT_FLOAT_EQ(ResponseCurve.values[255], dbValue(80)) << name;
    }
    // Marker that the refused load must leave in place.
    ResponseCurve.values[0] = 123.0f;
    std::vector<QString> lines;
    chooseWhenAsked("SHORT.EA");
    answerBoxWhenShown(&lines);
    F1Click();
    const QString path = QString::fromStdString(programDir()) + "SHORT.EA";
    EXPECT_EQ(lines, (std::vector<QString> {"Error", "Error reading " + path}));
    EXPECT_EQ(ResponseCurve.values[0], 123.0f) << "the slot is left as it was";
    EXPECT_TRUE(MainForm->MO->text().endsWith("  SHORT")) << "the name is listed all the same";
}

TEST_F(LoadFlows, MalformedHeadersAreRefused)
{
    struct Case {
        const char* name;
        int32_t sampleRate;
        int32_t transformLength;
    };
    for (const Case& c : {Case {"ZERO_N.EA", 48000, 0}, Case {"NEG_N.EA", 48000, -4096},
             Case {"ODD_N.EA", 48000, 4095}, Case {"BIG_N.EA", 48000, 65538},
             Case {"ZERO_FS.EA", 0, 4096}, Case {"NEG_FS.EA", -48000, 4096}}) {
        SCOPED_TRACE(c.name);
        auto bytes = flatCurveBytes(dbValue(80), 4096);
        // Only SampleRate (byte 4) and TransformLength (byte 8) are overwritten, and the file
        // length stays that of n = 4096, so the header alone has to cause the refusal.
        std::memcpy(&bytes[4], &c.sampleRate, 4);
        std::memcpy(&bytes[8], &c.transformLength, 4);
        writeBytes(c.name, bytes);
        const CurveHeader before = ResponseCurve.header;
        std::vector<QString> lines;
        chooseWhenAsked(c.name);
        answerBoxWhenShown(&lines);
        F1Click();
        // The box holds exactly its title and one error line.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(lines[1].startsWith("Error reading "));
        EXPECT_EQ(ResponseCurve.header.TransformLength, before.TransformLength);
        EXPECT_EQ(ResponseCurve.header.SampleRate, before.SampleRate);
    }
}

TEST_F(LoadFlows, ArithmeticFaultsGiveTheirNumberedMessages)
{
    struct Case {
        const char* name;
        float value;
        const char* line;
    };
    for (const Case& c : {Case {"ZERO.EA", 0.0f, "Unknown Fatal Error"},
             Case {"NEG.EA", -1.0f, "Fatal Error Number  207"}}) {
        SCOPED_TRACE(c.name);
        writeBytes(c.name, flatCurveBytes(c.value));
        std::vector<QString> lines;
        chooseWhenAsked(c.name);
        answerBoxWhenShown(&lines);
        F1Click();
        // At least a title, a message and the closing advice line.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "FATAL ERROR");
        EXPECT_EQ(lines[1], c.line);
        EXPECT_EQ(lines.back(), "It is strongly recommended to restart VOXA32.");
    }
    // The viewer goes on: the next good file loads and draws.
    writeBytes("GOOD.EA", flatCurveBytes(dbValue(80)));
    // Restarted so the next good load is expected in the first colour, lime, at row 97.
    CurveColours.restart();
    chooseWhenAsked("GOOD.EA");
    F1Click();
    EXPECT_EQ(pixel(250, rowOf(80)), kLime);
}

TEST_F(LoadFlows, ImpedanceCurveIsDrawnOverTheResponse)
{
    const std::vector<float> values(2048, 0.04f); // 6 Ohm
    writeBytes(
        "SPK.OHM", EncodeCurveFile(CurveHeader {1.0f, 48000, 4096, 20000.0f, 20.0f}, values));
    chooseWhenAsked("SPK.OHM");
    F2Click();
    EXPECT_EQ(CurveKindText, "Z2");
    // Row lround(290 * 0.85) = 247, in the first colour because this is the only curve.
    EXPECT_EQ(pixel(250, int(std::lround(290 * (1 - 60.0 / 400.0)))), kLime);
    EXPECT_EQ(MainForm->MO->text(), "  SPK");
}

TEST_F(LoadFlows, EmptyCurveDirectoryOpensTheBareNameInTheListedDirectory)
{
    // With no curve folder the bare name is opened in the listed directory. The working directory
    // is moved to the root first, so the load has to change it to programDir(), as checked below.
    Settings.CurveDirectory.assign("");
    ProgramDir = programDir();
    writeBytes("HERE.EA", flatCurveBytes(dbValue(80)));
    QDir::setCurrent(QDir::rootPath());
    chooseWhenAsked("HERE.EA");
    F1Click();
    EXPECT_EQ(QDir::currentPath() + "/", QString::fromStdString(programDir()));
    EXPECT_EQ(pixel(250, rowOf(80)), kLime);
}

TEST_F(LoadFlows, CurveTextsOpenThroughTheFlowOfTheirKindAtTheirValues)
{
    const std::string dir = programDir() + "texts/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir)));
    // Four text formats, each loaded through the flow of its kind: W.frd and M.txt as responses,
    // Z.ZMA and R.csv as impedances.
    writeText("texts/W.frd", "* woofer\n10 88 0\n1000 88 0\n24000 88 0\n");
    writeText("texts/Z.ZMA", "10 8 0\n24000 8 0\n");
    writeText("texts/R.csv", "Frequency,Impedance\n10,4\n24000,4\n");
    writeText("texts/M.txt", "Hz dB\n10 70\n24000 70\n");
    // Impedance slots hold Ohm divided by this resistor, which the R.csv check multiplies back: 4
    // Ohm is stored as 0.5.
    Settings.SerialResistor = 8.0f;
    MainForm->AA1->trigger();

    OpenCommandLineCurve(dir + "W.frd");
    EXPECT_EQ(CurveKindText, "H2");
    EXPECT_TRUE(MainForm->AA1->isChecked()) << "the checked kind stays";
    // A text response is stored with LevelFactor 1.
    EXPECT_EQ(ResponseCurve.header.LevelFactor, 1.0f);
    OpenCommandLineCurve(dir + "Z.ZMA");
    EXPECT_EQ(CurveKindText, "Z2");
    OpenCommandLineCurve(dir + "R.csv");
    EXPECT_FLOAT_EQ(ImpedanceCurve.values[100] * Settings.SerialResistor, 4.0f);
    OpenCommandLineCurve(dir + "M.txt");

    // Rows: 88 dB at 58, 8 Ohm at 232, 4 Ohm at 261 and 70 dB at 145, in the four colours of the
    // cycle.
    EXPECT_EQ(pixel(250, rowOf(88)), kLime);
    EXPECT_EQ(pixel(250, ohmRow(8)), kAqua);
    EXPECT_EQ(pixel(250, ohmRow(4)), kFuchsia);
    EXPECT_EQ(pixel(250, rowOf(70)), kSilver);
    EXPECT_EQ(MainForm->MO->text(), "  W  Z  R  M");
    EXPECT_EQ(CurveName, "M.txt");
    // Command-line loads record the folder they came from.
    EXPECT_EQ(CommandLineCurveFolder, dir);
    MainForm->EA1->trigger();
}

TEST_F(LoadFlows, ImpedanceTextDrawsAtItsOhmWhateverTheSerialResistor)
{
    writeText("Z.zma", "10 8 0\n24000 8 0\n");
    // The stored value ranges from 8/150, about 0.053, up to 8/0.5 = 16, yet the drawn row stays
    // ohmRow(8) = 232.
    for (const float resistor : {150.0f, 8.0f, 0.5f}) {
        SCOPED_TRACE(resistor);
        Settings.SerialResistor = resistor;
        // A fresh plot and colour cycle each round, so every draw is expected in lime.
        ResetPlot();
        CurveColours.restart();
        OpenCommandLineCurve(programDir() + "Z.zma");
        EXPECT_FLOAT_EQ(ImpedanceCurve.values[100] * resistor, 8.0f);
        EXPECT_EQ(pixel(250, ohmRow(8)), kLime);
    }
}

TEST_F(LoadFlows, TextThatGivesNoCurveIsReportedAndChangesNothing)
{
    writeBytes("A.EA", flatCurveBytes(dbValue(80)));
    // Three texts that give no curve: a falling frequency, a non-positive impedance, and
    // frequencies below the first bin of the transform.
    writeText("B.frd", "* broken\n10 80\n20 81\n15 82\n");
    writeText("E.zma", "10 8\n20 -1\n");
    writeText("N.frd", "0 80\n0.5 80\n");
    chooseWhenAsked("A.EA");
    F1Click();
    const QImage before = OffscreenBitmap.copy();
    const float firstValue = ResponseCurve.values[5];
    const float firstOhm = ImpedanceCurve.values[5];
    struct Case {
        const char* name;
        const char* reason;
    };
    // Each expected line is the path followed by the reader's reason, with the line number where
    // one applies.
    for (const Case& c :
        {Case {"B.frd", ": line 4: the frequency 15 Hz does not rise above the 20 Hz of line 3"},
            Case {"E.zma", ": line 2: the impedance -1 Ohm is not positive"},
            Case {"N.frd",
                ": no bin of the transform (0.732421875 Hz apart) lies between 0 and 0.5 Hz: the "
                "viewer would draw nothing"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = programDir() + c.name;
        std::vector<QString> lines;
        answerBoxWhenShown(&lines);
        OpenCommandLineCurve(path);
        EXPECT_EQ(lines,
            (std::vector<QString> {
                "Error", QString::fromStdString("Error reading " + path) + c.reason}));
    }
    // None of the refusals touched the picture, the slots, the curve name or the recorded folder.
    EXPECT_EQ(OffscreenBitmap, before);
    EXPECT_EQ(ResponseCurve.values[5], firstValue);
    EXPECT_EQ(ImpedanceCurve.values[5], firstOhm);
    EXPECT_EQ(MainForm->MO->text(), "  A");
    EXPECT_EQ(CurveName, "A.EA");
    EXPECT_EQ(CommandLineCurveFolder, "");
    chooseWhenAsked("A.EA");
    F1Click();
    // A was drawn in lime before, so the next load taking aqua shows that the refused texts used
    // no colour.
    EXPECT_EQ(pixel(250, rowOf(80)), kAqua) << "the colour cycle went on where it was";
}

TEST_F(LoadFlows, DropLoadsInItsOrderListsItsFolderAndNamesWhatItRefuses)
{
    const std::string dir = programDir();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir + "sub")));
    writeBytes("A.EA", flatCurveBytes(dbValue(90)));
    writeBytes("sub/S.EA", flatCurveBytes(dbValue(80)));
    writeText("w.frd", "10 70\n24000 70\n");
    writeText("notes.doc", "x");
    const auto local = [&dir](const char* name) {
        return QUrl::fromLocalFile(QString::fromStdString(dir + name));
    };
    const QUrl remote("https://example.org/x.frd");

    QMimeData refusedOnly;
    // Only a remote URL and a .doc file, so nothing is loadable and the drag enter is refused.
    refusedOnly.setUrls({remote, local("notes.doc")});
    QDragEnterEvent refusedEnter(
        QPoint(300, 300), Qt::CopyAction, &refusedOnly, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(MainForm, &refusedEnter);
    EXPECT_FALSE(refusedEnter.isAccepted()) << "the cursor says no";

    QMimeData mixed;
    // One local text, one remote URL, one curve file and one folder, in this order.
    mixed.setUrls({local("w.frd"), remote, local("A.EA"), local("sub")});
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &mixed, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(MainForm, &enter);
    EXPECT_TRUE(enter.isAccepted());
    std::vector<QString> lines;
    answerBoxWhenShown(&lines);
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &mixed, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(MainForm, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop only queues the loads; processEvents below runs them.
    EXPECT_EQ(MainForm->MO->text(), "") << "loaded after the drop has ended";
    QApplication::processEvents();

    // Loaded in drop order: w.frd first in lime at row 145, then A.EA in aqua at row 48.
    EXPECT_EQ(pixel(250, rowOf(70)), kLime);
    EXPECT_EQ(pixel(250, rowOf(90)), kAqua);
    EXPECT_EQ(MainForm->MO->text(), "  w  A");
    // Only the remote URL is named. The folder is accepted and becomes the listed directory, as
    // the file box below shows.
    EXPECT_EQ(lines,
        (std::vector<QString> {
            "Error", "Not a curve file, curve text or folder:", remote.toString()}));
    std::vector<std::string> listed;
    whenModal(FileBox, [&] {
        listed = FileBox->FileListBox1->listedNames();
        FileBox->AbortBtnClick();
    });
    F1Click();
    EXPECT_EQ(listed, (std::vector<std::string> {"S.EA"})) << "the folder dropped";
}

} // namespace
