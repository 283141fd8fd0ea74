/*
 * Tests the main window frame: the quit question and the save of the configuration it triggers,
 * the start-up load of a missing, short or random configuration file, the error boxes for failed
 * saves, the tone sequence, message-box geometry and the window shown at start-up. Each test
 * registers its answers with whenModal before the call that opens a box. runInEventLoop is used
 * where quitting follows a "yes". The configuration file lives in the fixture's temporary program
 * directory, and several tests compare its raw bytes before and after to show that it was not
 * written.
 */
#include "UiFixture.h"

#include "app/ConfigFile.h"
#include "app/ConfigLock.h"
#include "app/ProgramContext.h"
#include "app/SettingsValidation.h"
#include "app/qt/Alerts.h"
#include "app/qt/QuitCommand.h"
#include "app/qt/Sound.h"
#include "app/qt/Startup.h"
#include "app/qt/TBox.h"
#include "plot/qt/PlotView.h"
#include "ui/qt/PaintBox.h"
#include "ui/qt/TMainForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPushButton>
#include <QTest>
#include <random>

namespace
{

QByteArray readAll(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    // A missing or unreadable file reads as an empty array, so a comparison with an earlier read
    // also holds when the file never existed.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AppFrame : public UiTest
{
protected:
    std::string configPath() const { return ConfigPath(programDir()); }
    // Answers the quit question with "yes"; the lines of the error box that follows.
    static QString quitWithYesAndReadTheErrorBox()
    {
        QString body;
        whenModal([&] {
            pressKey(Qt::Key_Return);
            // The inner answer is registered only after the quit question has been answered, so it
            // waits for the error box that follows instead of matching the question itself.
            whenModal([&] {
                body = QStringList(Box->L1->lines().begin(), Box->L1->lines().end()).join("\n");
                pressKey(Qt::Key_Return);
            });
        });
        // QuitRequest runs inside a nested event loop, which runInEventLoop ends once the call
        // returns.
        runInEventLoop(QuitRequest);
        return body;
    }
};

TEST_F(AppFrame, QuitQuestionAnsweredNoOrEscKeepsTheSettingsUnsaved)
{
    const QByteArray before = readAll(configPath());
    Settings.LevelTop = 33; // a change that only a save would write
    // For N the second button is clicked directly, and Escape is pressed as a key. Both must give
    // the second-button result, leave the file byte for byte as it was read, and keep the window
    // shown.
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_N)}) {
        SCOPED_TRACE(key);
        whenModal([key] {
            EXPECT_EQ(Box->windowTitle(), "Sonivex");
            if (key == Qt::Key_N)
                Box->Btn2->click();
            else
                pressKey(key);
        });
        // Called directly, without a nested loop, because with a "no" answer the program keeps
        // running.
        QuitRequest();
        EXPECT_EQ(BoxResult, kBoxSecondButton);
        EXPECT_EQ(readAll(configPath()), before);
        EXPECT_TRUE(MainForm->isVisible());
    }
}

TEST_F(AppFrame, QuitQuestionYesSavesTheWindowSizeOfTheFrameModel)
{
    // The size is set through the frame's outer size; the saved record must carry exactly 700 by
    // 520.
    MainForm->setOuterSize(700, 520);
    QApplication::processEvents();
    Settings.LevelTop = 33;
    // Return and F1 both count as the first button. Each pass saves again, and the record is read
    // back from disk.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_F1)}) {
        SCOPED_TRACE(key);
        whenModal([key] { pressKey(key); });
        runInEventLoop(QuitRequest);
        EXPECT_EQ(BoxResult, kBoxFirstButton);
        SettingsRecord saved {};
        ASSERT_TRUE(ReadConfigFile(configPath(), saved));
        EXPECT_EQ(saved.LevelTop, 33);
        EXPECT_EQ(saved.WindowWidth, 700);
        EXPECT_EQ(saved.WindowHeight, 520);
        EXPECT_EQ(saved.WindowStateCode, 0);
    }
}

TEST_F(AppFrame, QuitQuestionYesKeepsWhatAnotherWriterSavedMeanwhile)
{
    Settings.CurveDirectory = SettingsAsRead.CurveDirectory; // a session that leaves it
    // Another program (voxacurve config, a second viewer) saves while this runs.
    SettingsRecord other {};
    ASSERT_TRUE(ReadConfigFile(configPath(), other));
    // The other writer changes one field this session left alone and one that this session also
    // changes. After the save the first keeps the other writer's value, and the second gets this
    // session's value.
    other.CurveDirectory.assign("/measurements/");
    other.BmpDirectory.assign("/theirs/");
    ASSERT_TRUE(WriteConfigFile(configPath(), other));
    Settings.LevelTop = 33;
    Settings.BmpDirectory.assign("/mine/");
    whenModal([] { pressKey(Qt::Key_Return); });
    runInEventLoop(QuitRequest);
    SettingsRecord saved {};
    ASSERT_TRUE(ReadConfigFile(configPath(), saved));
    EXPECT_EQ(saved.CurveDirectory.str(), "/measurements/") << "a field this session left";
    EXPECT_EQ(saved.BmpDirectory.str(), "/mine/") << "a field both changed";
    EXPECT_EQ(saved.LevelTop, 33);
}

TEST_F(AppFrame, SaveWaitsForAnotherWriterAndGivesUpInWords)
{
    const QByteArray before = readAll(configPath());
    // The lock is held for the whole test. The save gives up, the error box reports the wait, and
    // the file's bytes stay unchanged.
    const ConfigLock other(configPath()); // voxacurve config in the middle of its change
    ASSERT_EQ(other.state(), ConfigLock::State::Held);
    Settings.LevelTop = 33;
    const QString body = quitWithYesAndReadTheErrorBox();
    EXPECT_TRUE(body.contains("locked for 5 seconds")) << body.toStdString();
    EXPECT_EQ(readAll(configPath()), before);
}

TEST_F(AppFrame, CloseBoxOfTheWindowAsksTheQuitQuestion)
{
    bool asked = false;
    whenModal([&] {
        asked = Box->windowTitle() == "Sonivex";
        pressKey(Qt::Key_Escape);
    });
    // Closing goes through the same quit question. Escape answers it, so the window stays visible.
    MainForm->close();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(MainForm->isVisible());
}

TEST_F(AppFrame, MissingOrShortConfigurationShowsTheFatalBoxAndLeavesTheFileAlone)
{
    CommandLine = {"voxa32vw", "/:"};
    // -1 means no file at all; 6807 writes a file one byte shorter than the 6808 bytes the message
    // expects.
    for (int size : {-1, 6807}) {
        SCOPED_TRACE(size);
        QFile::remove(QString::fromStdString(configPath()));
        if (size >= 0) {
            QFile f(QString::fromStdString(configPath()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(size, 'x'));
        }
        const QByteArray before = readAll(configPath());
        std::vector<int> tones;
        // Tones are recorded as pairs of hertz and milliseconds; the fatal path must give exactly
        // one 1200 Hz tone of 1000 ms.
        ToneSink = [&](int hz, int ms) { tones.insert(tones.end(), {hz, ms}); };
        QString title;
        QStringList lines;
        whenModal([&] {
            title = Box->windowTitle();
            lines = QStringList(Box->L1->lines().begin(), Box->L1->lines().end());
            pressKey(Qt::Key_Return);
        });
        // After the fatal box is answered, LoadSettings must end the program by throwing
        // ProgramEnd.
        EXPECT_THROW(LoadSettings(), ProgramEnd);
        // Cleared so that later tests do not write into this loop's vector after it is gone.
        ToneSink = nullptr;
        EXPECT_EQ(title, "FATAL ERROR");
        // Which file, and why, under the first line.
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines[1], "Error reading VOXA32VW.CFG (not found or invalid)!");
        EXPECT_EQ(lines[2].toStdString(),
            configPath() + (size < 0 ? ": not found" : ": only 6807 of 6808 bytes"));
        EXPECT_EQ(tones, (std::vector<int> {1200, 1000}));
        EXPECT_EQ(QFile::exists(QString::fromStdString(configPath())), size >= 0);
        EXPECT_EQ(readAll(configPath()), before);
    }
}

TEST_F(AppFrame, RandomConfigurationIsNamedInOneBoxAndTheFileStaysAsItWas)
{
    // The fixed seed writes the same bytes on every run, so the set of repaired fields is
    // repeatable.
    std::mt19937 random(6808);
    // The noise is exactly kSettingsSize bytes, so the size check passes and only the field checks
    // see it.
    QByteArray noise(int(kSettingsSize), '\0');
    for (char& c : noise)
        c = char(random());
    {
        QFile f(QString::fromStdString(configPath()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(noise);
    }
    CommandLine = {"voxa32vw", "/:"};
    const std::vector<std::string> repaired = LoadSettings();
    ASSERT_FALSE(repaired.empty()) << "random bytes hit a field that faults";
    const std::vector<std::string> left = DamagedSettingsFields(Settings);
    EXPECT_TRUE(left.empty() || left == std::vector<std::string> {"ReferenceVoltage"})
        << "the session runs on fresh values (the reference voltage is never changed)";
    EXPECT_NO_THROW(ResetPlot());

    int boxes = 0;
    QString title, body;
    whenModal([&] {
        ++boxes;
        title = Box->windowTitle();
        body = QStringList(Box->L1->lines().begin(), Box->L1->lines().end()).join("\n");
        pressKey(Qt::Key_Return);
    });
    // Every repaired name must appear in a single box, not in one box per name.
    ReportRepairedSettings(repaired);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(title, "Error");
    for (const std::string& name : repaired)
        EXPECT_TRUE(body.contains(QString::fromStdString(name))) << name;
    EXPECT_EQ(readAll(configPath()), noise) << "after the box";

    // Answering the quit question with "no" must leave the noise on disk untouched.
    whenModal([] { Box->Btn2->click(); });
    QuitRequest();
    EXPECT_EQ(readAll(configPath()), noise) << "after a quit with \"no\"";
}

TEST_F(AppFrame, FailedSaveOnQuitIsToldInAnErrorBox)
{
    // A directory where the configuration was: neither a temporary beside it
    // nor the file itself can take the record, whoever runs the test.
    QFile::remove(QString::fromStdString(configPath()));
    // With a directory at the configuration path, the "yes" to the quit question leads to an error
    // box that must name that path.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(configPath())));
    std::vector<QString> titles;
    QString body;
    whenModal([&] {
        titles.push_back(Box->windowTitle());
        pressKey(Qt::Key_Return);
        whenModal([&] {
            titles.push_back(Box->windowTitle());
            body = QStringList(Box->L1->lines().begin(), Box->L1->lines().end()).join("\n");
            pressKey(Qt::Key_Return);
        });
    });
    runInEventLoop(QuitRequest);
    EXPECT_EQ(titles, (std::vector<QString> {"Sonivex", "Error"}));
    EXPECT_TRUE(body.contains(QString::fromStdString(configPath()))) << body.toStdString();
}

TEST_F(AppFrame, FailedSaveOfTheUsersCopyNamesThatFileAndLeavesTheOneBesideTheProgram)
{
    // The user's configuration directory cannot be made: a file stands in its way.
    const std::string blocker = programDir() + "config-home";
    QFile file(QString::fromStdString(blocker));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Loading stays beside the program, while saving goes under the blocked directory. The error
    // must name only the save path, and the file beside the program keeps its bytes.
    SettingsLocation = {configPath(), blocker + "/voxa32vw/VOXA32VW.CFG"};
    const QByteArray site = readAll(configPath());
    Settings.LevelTop = 33;
    const QString body = quitWithYesAndReadTheErrorBox();
    EXPECT_TRUE(body.contains(QString::fromStdString(SettingsLocation.savePath)))
        << body.toStdString();
    EXPECT_FALSE(body.contains(QString::fromStdString(configPath()))) << body.toStdString();
    EXPECT_EQ(readAll(configPath()), site);
}

TEST_F(AppFrame, PlayTonesFollowsSoundOn)
{
    std::vector<int> tones;
    ToneSink = [&](int hz, int ms) { tones.insert(tones.end(), {hz, ms}); };
    // With sound off, only the final 1200 Hz, 1000 ms tone plays. With sound on, three 70 ms tones
    // at 600, 900 and 1200 Hz come before it.
    Settings.SoundOn = 0;
    PlayTones(40);
    EXPECT_EQ(tones, (std::vector<int> {1200, 1000}));
    tones.clear();
    Settings.SoundOn = 1;
    PlayTones(40);
    EXPECT_EQ(tones, (std::vector<int> {600, 70, 900, 70, 1200, 70, 1200, 1000}));
    ToneSink = nullptr;
}

TEST_F(AppFrame, MessageBoxGeometryFromTheCanvasFontMetrics)
{
    // Expected widths come from the same font's metrics, so they hold with any installed font. A
    // one-line box is "Error" plus 60 wide, but never less than 50.
    const QFontMetrics m(Box->canvasFont());
    struct Case {
        std::vector<std::string> lines;
        std::string b1, b2;
        int width, height;
    };
    const std::string wide = "A body line much wider than the short title line";
    const std::vector<Case> cases {
        {{"Error"}, "ok", "", std::max(50, m.horizontalAdvance("Error") + 60), 69},
        {{"Sonivex", "Quit VOXA 32?"}, "yes", "no", 230, 16 + 25 + 44},
        {{"T", wide}, "ok", "", m.horizontalAdvance(QString::fromStdString(wide)) + 30, 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.back());
        whenModal([] { pressKey(Qt::Key_Escape); });
        EXPECT_EQ(
            ShowBox(c.lines, c.b1, c.b2), kBoxSecondButton); // Esc gives 12 even with "ok" alone
        // The box size plus the frame constants gives the outer size that the cases give.
        EXPECT_EQ(Box->width() + kBoxFrameWidth, c.width);
        EXPECT_EQ(Box->height() + kBoxFrameHeight, c.height);
        // The second button is shown only when b2 is not empty.
        EXPECT_EQ(Box->Btn2->isVisibleTo(Box), !c.b2.empty());
    }
}

TEST_F(AppFrame, StartUpShowsTheWindowAtItsSavedSizeWithTheSoftKeys)
{
    EXPECT_EQ(MainForm->windowTitle(), " Sonivex");
    EXPECT_EQ(MainForm->outerWidth(), 640);
    EXPECT_EQ(MainForm->outerHeight(), 450);
    EXPECT_EQ(MainForm->F[0]->text(), "Load Frequency Resp. Curve");
    EXPECT_EQ(MainForm->ESCButton->text(), "Quit");
    // Every navigation button must be visible right after start-up.
    for (QToolButton* b : MainForm->navigationButtons())
        EXPECT_TRUE(b->isVisible());
}

} // namespace
