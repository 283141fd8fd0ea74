/*
 * Builds and runs the single file selection dialog: a fixed-size box with a name edit field, an ok
 * button, a cancel button and a TExtFileListBox that lists one directory under a mask. SelectFile
 * prepares the box for each call, runs it modally, and asks chosenName for the answer, which
 * follows the rules of FileNameRules. Esc and Enter are caught both in the dialog's own key
 * handler and, through an event filter, in the edit field and the list, so they close the box
 * wherever the focus is. Cancelling clears the edit field before the box closes.
 */
#include "dialogs/qt/TFileBox.h"

#include "app/ProgramContext.h"
#include "app/Texts.h"
#include "app/qt/FileNames.h"
#include "dialogs/FileNameRules.h"
#include "ui/qt/WindowSystem.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

// Created on first use by FileBoxInstance; every later call reuses the same box and the state its
// controls keep.
TFileBox* FileBox = nullptr;

TFileBox& FileBoxInstance()
{
    if (!FileBox)
        FileBox = new TFileBox;
    return *FileBox;
}

namespace
{

// The most characters the user may type into the edit field.
constexpr int kFileEditMaxLength = 24;

// The buttons never take focus and are never auto-default, so Enter is left to the dialog's key
// handling.
QPushButton* SpeedButton(
    QWidget* parent, const char* name, const QRect& geometry, const char* caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TFileBox::TFileBox()
{
    setObjectName("FileBox");
    setWindowTitle("File Name Selection");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont font("MS Sans Serif");
    font.setPixelSize(11); // 8 points
    font.setBold(true);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::ButtonText, Qt::black);
    setPalette(colours);
    // The size is fixed, because the children below are placed at absolute pixel positions within
    // it.
    setFixedSize(360, 213);

    FileEdit = new QLineEdit(this);
    FileEdit->setObjectName("FileEdit");
    FileEdit->setGeometry(12, 11, 149, 21);
    FileEdit->setMaxLength(kFileEditMaxLength);
    // SelectFile replaces this text with the mask before each showing.
    FileEdit->setText("*.*");

    FileListBox1 = new TExtFileListBox(this);
    FileListBox1->setObjectName("FileListBox1");
    FileListBox1->setGeometry(12, 42, 341, 163);
    FileListBox1->setItemHeight(13);
    FileListBox1->setSizePos(45);
    FileListBox1->setFileEdit(FileEdit);

    SpeedButton1 = SpeedButton(this, "SpeedButton1", QRect(180, 10, 77, 22), "ok");
    SpeedButton2 = SpeedButton(this, "SpeedButton2", QRect(276, 10, 77, 22), "None");

    connect(SpeedButton1, &QPushButton::clicked, this, &TFileBox::OKButtonClick);
    connect(SpeedButton2, &QPushButton::clicked, this, &TFileBox::AbortBtnClick);
    // A double-click on an item closes the box as ok does.
    connect(FileListBox1, &QListWidget::itemDoubleClicked, this, &TFileBox::OKButtonClick);
    // The filters pass Esc and Enter typed in either control to FileListBox1KeyDown before the
    // control handles them.
    FileEdit->installEventFilter(this);
    FileListBox1->installEventFilter(this);
    setTabOrder(FileEdit, FileListBox1);
    CentreTopLevel(this);
}

void TFileBox::OKButtonClick()
{
    accept();
}

void TFileBox::AbortBtnClick()
{
    reject();
}

void TFileBox::reject()
{
    // The cancel button, Esc and the desktop's close request all end here, so in each case the
    // edit field no longer holds a typed name.
    FileEdit->clear();
    QDialog::reject();
}

std::string TFileBox::chosenName(const std::string& extension, bool existingFile) const
{
    const std::optional<std::string> selected = FileListBox1->selectedName();
    // While the edit field still shows the selected item's name, the listed name is returned as it
    // is, with its own extension and case, instead of being cut at its first point.
    if (selected && FileEdit->text() == FileNameText(*selected))
        return *selected;
    // The typed text is cut at the first point of its last part and given the extension; it is
    // empty for the mask, for nothing, or for a bare folder.
    const std::string typed = SelectFileResult(FileNameBytes(FileEdit->text()), extension);
    // Only a box for an existing file maps a typed name to a listed one; a name for a new file is
    // returned as typed.
    if (existingFile && !typed.empty())
        return ExistingFileFor(typed, FileListBox1->listedNames(), ListMask(extension));
    return typed;
}

bool TFileBox::FileListBox1KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        AbortBtnClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OKButtonClick();
        return true;
    default:
        return false;
    }
}

void TFileBox::keyPressEvent(QKeyEvent* event)
{
    // Esc and Enter pressed while the dialog itself has the key are handled here; other keys get
    // QDialog's default handling.
    if (!FileListBox1KeyDown(event->key()))
        QDialog::keyPressEvent(event);
}

bool TFileBox::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true swallows the key, so the edit field or list never sees Esc or Enter.
    if (event->type() == QEvent::KeyPress
        && FileListBox1KeyDown(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

std::string SelectFile(const std::string& directory, const std::string& extension,
    const std::string& cancelCaption, bool readOnlyName)
{
    TFileBox& box = FileBoxInstance();
    // The cancel button's caption is set anew for each call.
    box.SpeedButton2->setText(FileNameText(CutText(cancelCaption)));
    box.FileListBox1->clear();
    const std::string listed
        = directory.empty() ? FindDefaultCurveDirectory(ProgramDir) : CutText(directory);
    const std::string mask = ListMask(CutText(extension));
    box.FileEdit->setMaxLength(kFileEditMaxLength);
    SetWholeText(box.FileEdit, FileNameText(mask));
    // The directory and mask are set before reread lists the directory under them; a directory
    // that cannot be listed throws here, before exec shows the box.
    box.FileListBox1->setDirectory(listed);
    box.FileListBox1->setMask(mask);
    box.FileListBox1->reread();
    // The mask stays selected: the first key the user types replaces it.
    box.FileEdit->selectAll();
    box.FileEdit->setFocus();
    // exec blocks until accept or reject; the edit field's text then holds the answer.
    box.exec();
    // readOnlyName selects chosenName's mapping of a typed name to an existing file.
    return box.chosenName(CutText(extension), readOnlyName);
}
