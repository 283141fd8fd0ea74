/*
 * Quits the viewer once the user confirms, saving the session's settings first. The window's state
 * and outer size are copied into Settings before the save. A failed save is only reported, and the
 * program exits anyway.
 */
#include "app/qt/QuitCommand.h"

#include "app/LoadState.h"
#include "app/ProgramContext.h"
#include "app/SettingsMerge.h"
#include "app/SettingsRecord.h"
#include "app/ToneSequences.h"
#include "app/qt/Sound.h"
#include "app/qt/TBox.h"
#include "ui/qt/TMainForm.h"

#include <QCoreApplication>

namespace
{

void reportFailedSave(const SaveOutcome& outcome)
{
    ShowBox({"Error", "The settings could not be saved to", SettingsLocation.savePath,
                "(" + SaveProblemText(outcome, SettingsLocation.savePath) + ").",
                "The settings of this session are not saved."},
        "ok", "");
}

} // namespace

SaveOutcome SaveSettings()
{
    Settings.WindowStateCode = static_cast<uint8_t>(MainForm->stateCode());
    const WindowSize size = MainForm->outerSizeToSave();
    // Only the low 16 bits are kept, so a width of 70000 is stored as 4464.
    Settings.WindowWidth = static_cast<int16_t>(size.width & 0xFFFF);
    Settings.WindowHeight = static_cast<int16_t>(size.height & 0xFFFF);
    Settings.TestLevel = 0;
    return SaveSessionSettings(SettingsLocation.savePath, SettingsAsRead, Settings);
}

void QuitRequest()
{
    // Any answer other than the first button, "yes", leaves the program running.
    if (ShowBox({"Sonivex", "Quit VOXA 32?"}, "yes", "no") != kBoxFirstButton)
        return;
    CurveKindText = "--";
    if (const SaveOutcome saved = SaveSettings(); !saved)
        reportFailedSave(saved);
    PlayTones(kTonesQuit);
    // exit() rather than quit(): quit() would first ask every window to close.
    QCoreApplication::exit(0);
}
