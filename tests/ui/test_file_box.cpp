/*
 * Tests the file-name box shown by SelectFile and the curve-load flows that open it. FileBoxDialog
 * writes four files with two extensions, in mixed case, into a temporary curve directory. It
 * restores the current directory after each test, since SelectFile changes it. Each case registers
 * its answer with whenModal before SelectFile blocks, then checks the returned name: empty for
 * every way of closing without a choice, and the listed or typed name under the box's extension
 * rules. Names with points or non-ASCII characters must come back byte for byte. FileBoxLoads
 * drives F1Click and F2Click with real curve files, collects message boxes through BoxAnswers, and
 * checks the loaded values, the name line MO and the error texts.
 */
#include "FileBoxTestHelpers.h"
#include "UiFixture.h"

#include "app/LoadState.h"
#include "app/qt/LoadFlows.h"
#include "app/qt/Startup.h"
#include "app/qt/TBox.h"
#include "curves/CurveSlot.h"
#include "curves/ExampleCurves.h"
#include "dialogs/DirectoryListing.h"
#include "dialogs/qt/TExtFileListBox.h"
#include "dialogs/qt/TFileBox.h"
#include "plot/qt/PlotView.h"
#include "ui/qt/TMainForm.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

QListWidgetItem* findItem(const QListWidget& list, const QString& text)
{
    // Exact, case-sensitive match only; gives null when the list does not hold the text.
    const QList<QListWidgetItem*> found = list.findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

void clickItem(QListWidget* list, const QString& text, bool doubleClick = false)
{
    QListWidgetItem* item = findItem(*list, text);
    // In a void helper the assertion returns only from the helper. The failure is recorded, but
    // the caller's later steps still run.
    ASSERT_NE(item, nullptr) << text.toStdString();
    // The click goes to the item's centre on the viewport, which is where the list receives mouse
    // events.
    const QPoint centre = list->visualItemRect(item).center();
    // A double click is a click followed by the double-click event.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    if (doubleClick)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
}

// Types text into the control that has the focus, then Enter. QTest knows
// the keys of ASCII characters only: the others come as key events that
// carry just their text, as a keyboard layout gives them.
void typeAndEnter(const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    for (const QChar c : text) {
        // ASCII characters go through keyClick with their Latin-1 key, so 'b' is a normal key
        // press. Others, such as 'ö', are sent as Key_unknown events that carry only the text.
        if (c.unicode() < 128) {
            QTest::keyClick(focus, c.toLatin1());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(focus, &press);
        }
    }
    QTest::keyClick(focus, Qt::Key_Return);
}

// The box needs the program's windows; every test leaves the current
// directory as it found it.
class FileBoxDialog : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Saved after the base SetUp because SelectFile makes the listed directory current, which
        // later tests would otherwise inherit.
        m_startDirectory = QDir::currentPath();
        ASSERT_TRUE(m_curves.isValid());
        // Upper- and lower-case ".EA" names plus one ".OHM" file, so listing can be checked for
        // case-insensitive filtering by extension.
        writeFile(curveDir(), "ROOM.EA", 100);
        writeFile(curveDir(), "b.ea", 10);
        writeFile(curveDir(), "a_long_measurement_name_01.EA");
        writeFile(curveDir(), "SPEAKER.OHM");
    }
    void TearDown() override
    {
        QDir::setCurrent(m_startDirectory);
        UiTest::TearDown();
    }

    std::string curveDir() const { return m_curves.path().toStdString(); }

    // Runs SelectFile with action answering the box.
    std::string selectWith(const std::function<void()>& action, const std::string& extension = "EA",
        bool readOnlyName = true)
    {
        // The answer must be queued before SelectFile blocks in its modal box.
        whenModal(action);
        // readOnlyName true is the load box and false the box for a new file; "Cancel" is the
        // second button's caption.
        return SelectFile(curveDir(), extension, "Cancel", readOnlyName);
    }

    QTemporaryDir m_curves;
    QString m_startDirectory;
};

TEST_F(FileBoxDialog, ClosingWithoutAChoiceGivesAnEmptyName)
{
    struct Case {
        const char* name;
        std::function<void()> action;
    };
    // Every way of leaving the box without a listed or typed name must return an empty string and
    // hide the box. Even "ok" with the mask *.EA still in the edit field counts as no choice.
    const std::vector<Case> cases = {
        {"ok with the untouched mask",
            [] { QTest::mouseClick(FileBox->SpeedButton1, Qt::LeftButton); }},
        {"Enter on the box", [] { pressKey(Qt::Key_Return); }},
        {"Enter in the edit field", [] { QTest::keyClick(FileBox->FileEdit, Qt::Key_Return); }},
        {"keypad Enter in the list", [] { QTest::keyClick(FileBox->FileListBox1, Qt::Key_Enter); }},
        {"Esc on the box", [] { pressKey(Qt::Key_Escape); }},
        {"Esc in the list after a choice",
            [] {
                clickItem(FileBox->FileListBox1, "ROOM.EA");
                QTest::keyClick(FileBox->FileListBox1, Qt::Key_Escape);
            }},
        {"cancel button after a choice",
            [] {
                clickItem(FileBox->FileListBox1, "ROOM.EA");
                QTest::mouseClick(FileBox->SpeedButton2, Qt::LeftButton);
            }},
        {"emptied field",
            [] {
                FileBox->FileEdit->clear();
                QTest::mouseClick(FileBox->SpeedButton1, Qt::LeftButton);
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selectWith(c.action), "");
        EXPECT_FALSE(FileBox->isVisible());
    }
}

TEST_F(FileBoxDialog, ChosenAndTypedNames)
{
    struct Case {
        const char* name;
        std::string extension;
        bool readOnlyName;
        std::function<void()> action;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"listed file and Enter", "EA", true,
            [] {
                clickItem(FileBox->FileListBox1, "ROOM.EA");
                pressKey(Qt::Key_Return);
            },
            "ROOM.EA"},
        {"double click on an item", "EA", true,
            [] { clickItem(FileBox->FileListBox1, "ROOM.EA", true); }, "ROOM.EA"},
        {"arrow key in the list and ok", "EA", true,
            [] {
                TExtFileListBox* list = FileBox->FileListBox1;
                list->setFocus();
                list->setCurrentRow(0);
                // Row 0 is the first name in sorted order; Down moves to the second, b.ea, which
                // ok then returns.
                QTest::keyClick(list, Qt::Key_Down);
                QTest::mouseClick(FileBox->SpeedButton1, Qt::LeftButton);
            },
            "b.ea"},
        {"listed name longer than the typing limit", "EA", true,
            [] {
                // The listed name is longer than the edit field's 24-character limit but must come
                // back whole.
                clickItem(FileBox->FileListBox1, "a_long_measurement_name_01.EA");
                pressKey(Qt::Key_Return);
            },
            "a_long_measurement_name_01.EA"},
        // Typed names go where the box's focus is, as a user types them.
        {"name typed into the load box", "EA", true, [] { typeAndEnter("ROOM"); }, "ROOM.EA"},
        {"typed name in another case finds the listed file", "EA", true, [] { typeAndEnter("b"); },
            "b.ea"},
        {"typed extension dropped before the look-up", "EA", true, [] { typeAndEnter("room.txt"); },
            "ROOM.EA"},
        {"typed name that is not listed", "EA", true, [] { typeAndEnter("new"); }, "new.EA"},
        {"box for a new file keeps the typed case", "EA", false, [] { typeAndEnter("room"); },
            "room.EA"},
        {"typed extension replaced", "BMP", false,
            [] {
                // In the box for a new file, a typed extension is replaced by the box's own:
                // name.TXT becomes name.BMP, and plot.v2.old keeps only its first part, plot.
                FileBox->FileEdit->clear();
                QTest::keyClicks(FileBox->FileEdit, "name.TXT");
                QTest::keyClick(FileBox->FileEdit, Qt::Key_Return);
            },
            "name.BMP"},
        {"several points keep the first part", "BMP", false,
            [] {
                FileBox->FileEdit->setText("plot.v2.old");
                pressKey(Qt::Key_Return);
            },
            "plot.BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selectWith(c.action, c.extension, c.readOnlyName), c.expected);
    }
}

TEST_F(FileBoxDialog, ListedFilesOpenExactlyAsListed)
{
    // Names and directories are UTF-8 bytes on this platform.
    const std::string dir = JoinPath(curveDir(), "Messungen \u00FC");
    fs::create_directory(dir);
    // The names include one with two points and one with non-ASCII characters. All must come back
    // exactly as listed in both kinds of box, without the cut at the first point that typed names
    // get.
    const std::vector<std::string> listed = {"aaa.ea", "aaa.v2.EA", "Gr\u00F6\u00DFe \u00E4.EA"};
    for (const std::string& name : listed)
        writeFile(dir, name);
    for (const bool readOnlyName : {true, false}) {
        for (const std::string& name : listed) {
            SCOPED_TRACE(name + (readOnlyName ? " in the load box" : " in the box for a new file"));
            whenModal([&] {
                clickItem(FileBox->FileListBox1, QString::fromUtf8(name));
                pressKey(Qt::Key_Return);
            });
            EXPECT_EQ(SelectFile(dir, "EA", "Cancel", readOnlyName), name);
        }
    }
    // A typed non-ASCII name without an extension must still find the listed file in the load box.
    whenModal([] { typeAndEnter(QString::fromUtf8("Gr\u00F6\u00DFe \u00E4")); });
    EXPECT_EQ(SelectFile(dir, "EA", "Cancel", true), listed[2]);
}

TEST_F(FileBoxDialog, EachCallResetsCaptionEditAndList)
{
    std::string caption, editText, listedDirectory;
    std::vector<std::string> items;
    bool editHasFocus = false;
    QString selectedText; // the mask, selected, so that the first typed key replaces it
    whenModal([&] {
        caption = FileBox->SpeedButton2->text().toStdString();
        editText = FileBox->FileEdit->text().toStdString();
        editHasFocus = FileBox->focusWidget() == FileBox->FileEdit;
        selectedText = FileBox->FileEdit->selectedText();
        items = itemTexts(*FileBox->FileListBox1);
        clickItem(FileBox->FileListBox1, "b.ea");
        // Clicking b.ea puts its name in the edit field; clearing the selection brings the mask
        // back, giving "*.EA|b.ea|*.EA".
        editText += "|" + FileBox->FileEdit->text().toStdString();
        FileBox->FileListBox1->clearSelection();
        editText += "|" + FileBox->FileEdit->text().toStdString();
        pressKey(Qt::Key_Escape);
    });
    SelectFile(curveDir(), "EA", "Cancel", true);
    EXPECT_EQ(caption, "Cancel");
    EXPECT_EQ(editText, "*.EA|b.ea|*.EA");
    EXPECT_TRUE(editHasFocus);
    EXPECT_EQ(selectedText, "*.EA");
    // Both cases of the extension are listed, sorted by name.
    EXPECT_EQ(
        items, (std::vector<std::string> {"a_long_measurement_name_01.EA", "b.ea", "ROOM.EA"}));

    // A second call with another extension must not keep the first call's list or mask.
    whenModal([&] {
        items = itemTexts(*FileBox->FileListBox1);
        selectedText = FileBox->FileEdit->selectedText();
        pressKey(Qt::Key_Escape);
    });
    SelectFile(curveDir(), "OHM", "Cancel", false);
    EXPECT_EQ(items, std::vector<std::string> {"SPEAKER.OHM"});
    EXPECT_EQ(selectedText, "*.OHM");
}

TEST_F(FileBoxDialog, EmptyDirectoryListsTheProgramDirectoryAndMakesItCurrent)
{
    // An empty directory argument must list the program directory, where HALL.EE is written.
    writeFile(ProgramDir, "HALL.EE");
    std::vector<std::string> items;
    whenModal([&] {
        items = itemTexts(*FileBox->FileListBox1);
        pressKey(Qt::Key_Escape);
    });
    SelectFile("", "EE", "Cancel", true);
    EXPECT_EQ(items, std::vector<std::string> {"HALL.EE"});
    EXPECT_TRUE(fs::equivalent(fs::current_path(), ProgramDir));
}

TEST_F(FileBoxDialog, ListedDirectoryStaysCurrentAfterTheBoxCloses)
{
    EXPECT_EQ(selectWith([] { clickItem(FileBox->FileListBox1, "ROOM.EA", true); }), "ROOM.EA");
    EXPECT_TRUE(fs::equivalent(fs::current_path(), curveDir()));
    EXPECT_TRUE(fs::exists("ROOM.EA")); // the bare name opens relative to it
}

TEST_F(FileBoxDialog, MissingDirectoryThrowsBeforeTheBoxShows)
{
    // SelectFile must throw with the missing path in its message, before the box opens or fills
    // its list.
    const std::string missing = curveDir() + "/no such directory";
    try {
        SelectFile(missing, "EA", "Cancel", true);
        ADD_FAILURE() << "no InputOutputError";
    } catch (const InputOutputError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    EXPECT_FALSE(FileBox->isVisible());
    EXPECT_EQ(FileBox->FileListBox1->count(), 0);
}

TEST_F(FileBoxDialog, ControlsAtTheirDesignedPlaces)
{
    EXPECT_EQ(FileBox->windowTitle(), "File Name Selection");
    // Minimum and maximum size are equal, so the box cannot be resized, and it has no close
    // button.
    EXPECT_EQ(FileBox->size(), QSize(360, 213));
    EXPECT_EQ(FileBox->minimumSize(), FileBox->maximumSize());
    EXPECT_FALSE(FileBox->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(FileBox->font().pixelSize(), 11);
    EXPECT_TRUE(FileBox->font().bold());

    struct Case {
        QWidget* control;
        const char* name;
        QRect geometry;
    };
    const std::vector<Case> cases = {
        {FileBox->FileEdit, "FileEdit", {12, 11, 149, 21}},
        {FileBox->FileListBox1, "FileListBox1", {12, 42, 341, 163}},
        {FileBox->SpeedButton1, "SpeedButton1", {180, 10, 77, 22}},
        {FileBox->SpeedButton2, "SpeedButton2", {276, 10, 77, 22}},
    };
    // Each control is checked by object name as well as by geometry, so a control in the wrong
    // member fails by name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->objectName(), c.name);
        EXPECT_EQ(c.control->geometry(), c.geometry);
    }
    EXPECT_EQ(FileBox->SpeedButton1->text(), "ok");
    // Neither button takes focus, so keys stay with the edit field or the list.
    EXPECT_EQ(FileBox->SpeedButton1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(FileBox->SpeedButton2->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(FileBox->FileEdit->maxLength(), 24);
    EXPECT_EQ(FileBox->FileListBox1->SizePos(), 45);
    EXPECT_EQ(FileBox->FileListBox1->itemHeight(), 13);
}

// The load flows with names from the box: curves in a directory of their own.
class FileBoxLoads : public FileBoxDialog
{
protected:
    // A flat curve whose every value is `value`.
    static void writeCurve(const std::string& path, float value)
    {
        // 256 equal values; the tests read values[5] to tell which file was loaded.
        const std::vector<float> values(256, value);
        ASSERT_TRUE(WriteCurveFile(path, CurveHeader {1.0f, 48000, 512, 20000.0f, 20.0f}, values));
    }
    // Answers the next file box with the listed item and Enter.
    static void chooseWhenAsked(const std::string& listed)
    {
        // Matches only the file box, so message boxes shown in the meantime are left to
        // BoxAnswers.
        whenModal(FileBox, [listed] {
            clickItem(FileBox->FileListBox1, QString::fromUtf8(listed));
            pressKey(Qt::Key_Return);
        });
    }
    // Answers every message box shown while it lives with Enter and keeps the
    // title and lines of each, one text per box.
    class BoxAnswers
    {
    public:
        BoxAnswers()
        {
            m_timer.setInterval(10);
            // Polls every 10 ms for as long as the object lives and reacts only when Box is the
            // active modal widget. Empty lines are dropped, so each entry reads "title|line|line".
            QObject::connect(&m_timer, &QTimer::timeout, [this] {
                if (QApplication::activeModalWidget() != Box)
                    return;
                QStringList text {Box->windowTitle()};
                for (const QString& l : Box->L1->lines())
                    if (!l.isEmpty())
                        text << l;
                m_boxes.push_back(text.join('|').toStdString());
                pressKey(Qt::Key_Return);
            });
            m_timer.start();
        }
        const std::vector<std::string>& boxes() const { return m_boxes; }

    private:
        // As a member the timer is destroyed with the object, which ends the polling at the end of
        // the scope.
        QTimer m_timer;
        std::vector<std::string> m_boxes;
    };
};

TEST_F(FileBoxLoads, ListedNamesLoadAsListedAndShowInMO)
{
    // The curve directory is given without a trailing separator.
    const std::string dir = JoinPath(curveDir(), "Messungen \u00FC");
    fs::create_directory(dir);
    Settings.CurveDirectory.assign(dir);
    struct Case {
        std::string listed;
        float value;
    };
    const std::vector<Case> cases
        = {{"aaa.ea", 1000.0f}, {"aaa.v2.EA", 2000.0f}, {"Gr\u00F6\u00DFe \u00E4.EA", 3000.0f}};
    for (const Case& c : cases)
        writeCurve(JoinPath(dir, c.listed), c.value);
    writeCurve(JoinPath(dir, "aaa.EA"), 9.0f); // what the cut and the extension would make
    // MO starts empty. Each load adds two spaces and the name without its extension, giving "  aaa
    // aaa.v2  ...", and RebuildPlot then leaves only the last name.
    MainForm->MO->setText("");
    // No box may appear during the three loads.
    const BoxAnswers answers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        chooseWhenAsked(c.listed);
        F1Click();
        EXPECT_EQ(CurveName, c.listed);
        // values[5] shows which file was read; 9 would mean the name was cut at its first point
        // and aaa.EA was opened.
        EXPECT_EQ(ResponseCurve.values[5], c.value);
    }
    EXPECT_EQ(MainForm->MO->text().toStdString(), "  aaa  aaa.v2  Gr\u00F6\u00DFe \u00E4");
    RebuildPlot();
    EXPECT_EQ(MainForm->MO->text().toStdString(), "Gr\u00F6\u00DFe \u00E4");
    EXPECT_EQ(answers.boxes(), std::vector<std::string> {});
}

TEST_F(FileBoxLoads, ReadErrorNamesThePathAsTheFileSystemHasIt)
{
    const std::string dir = JoinPath(curveDir(), "Messungen \u00FC");
    fs::create_directory(dir);
    // This time the directory has a trailing separator; the error text must still join directory
    // and name with a single separator.
    Settings.CurveDirectory.assign(dir + "/");
    const std::string name = "Gr\u00F6\u00DFe \u00E4.EA";
    writeFile(dir, name, 19); // shorter than a header
    const BoxAnswers answers;
    chooseWhenAsked(name);
    F1Click();
    EXPECT_EQ(
        answers.boxes(), std::vector<std::string> {"Error|Error reading " + JoinPath(dir, name)});
}

TEST_F(FileBoxLoads, TypedNameWithAFolderIsCutInItsLastPart)
{
    Settings.CurveDirectory.assign(curveDir());
    fs::create_directory(JoinPath(curveDir(), "hd.x"));
    writeCurve(JoinPath(curveDir(), "hd.x/MYSPK.EA"), 700.0f);
    writeCurve(JoinPath(curveDir(), "hd.EA"), 9.0f); // what a cut at the first point would open
    fs::create_directory(JoinPath(curveDir(), "hd.x/sub"));
    writeCurve(JoinPath(curveDir(), "hd.x/sub/lower.ea"), 600.0f);
    struct Case {
        const char* name;
        QString typed;
        float value;
    };
    // A point in a folder part must not cut the name; only the last part loses its extension. So
    // hd.x/MYSPK loads 700, while a plain hd.x is cut to hd and loads 9.
    const std::vector<Case> cases = {
        {"folder holding a point", "hd.x/MYSPK", 700.0f},
        {"typed extension in the last part", "hd.x/MYSPK.txt", 700.0f},
        {"plain name cut at its first point", "hd.x", 9.0f},
        {"extension in another case in the folder", "hd.x/sub/lower", 600.0f},
    };
    const BoxAnswers answers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // typed is captured by value because the lambda runs later, from the timer.
        whenModal(FileBox, [typed = c.typed] { typeAndEnter(typed); });
        F1Click();
        EXPECT_EQ(ResponseCurve.values[5], c.value);
    }
    EXPECT_EQ(answers.boxes(), std::vector<std::string> {});
}

TEST_F(FileBoxLoads, MissingCurveDirectoryIsReportedByNameAndTheViewerGoesOn)
{
    const std::string missing = JoinPath(curveDir(), "not there") + "/";
    Settings.CurveDirectory.assign(missing);
    MainForm->MO->setText("DUT");
    const float firstValue = ResponseCurve.values[5];
    struct Flow {
        void (*click)();
        const char* kindAfter;
    };
    // Each load must report the missing directory in one error box and leave the name line and the
    // curve as they were. The curve kind text still changes to H2 or Z2.
    for (const auto& [click, kindAfter] : {Flow {F1Click, "H2"}, Flow {F2Click, "Z2"}}) {
        SCOPED_TRACE(kindAfter);
        const BoxAnswers answers;
        click();
        ASSERT_EQ(answers.boxes().size(), 1u);
        const std::string& box = answers.boxes()[0];
        EXPECT_TRUE(box.starts_with("Error|")) << box;
        EXPECT_NE(box.find(missing), std::string::npos) << box;
        EXPECT_EQ(CurveKindText, kindAfter);
        EXPECT_EQ(MainForm->MO->text(), "DUT");
        EXPECT_EQ(ResponseCurve.values[5], firstValue);
        EXPECT_FALSE(FileBox->isVisible());
    }
    // Afterwards a load from an existing directory must work normally, which shows the viewer went
    // on after the error.
    Settings.CurveDirectory.assign(curveDir() + "/");
    writeCurve(JoinPath(curveDir(), "GOOD.EA"), 500.0f);
    chooseWhenAsked("GOOD.EA");
    F1Click();
    EXPECT_EQ(ResponseCurve.values[5], 500.0f);
}

} // namespace
