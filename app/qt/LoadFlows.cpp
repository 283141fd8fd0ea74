#include "app/qt/LoadFlows.h"

#include "app/CommandLineCurves.h"
#include "app/FatalErrors.h"
#include "app/LoadState.h"
#include "app/SettingsRecord.h"
#include "app/Texts.h"
#include "app/qt/Alerts.h"
#include "app/qt/FileNames.h"
#include "app/qt/TBox.h"
#include "curves/CurveFile.h"
#include "curves/CurveInfo.h"
#include "curves/CurveSlot.h"
#include "curves/TextCurveFile.h"
#include "dialogs/DirectoryListing.h"
#include "dialogs/qt/TFileBox.h"
#include "plot/PlotState.h"
#include "plot/qt/PlotView.h"
#include "ui/SerialResistor.h"
#include "ui/qt/Commands.h"
#include "ui/qt/TMainForm.h"

#include <QAction>
#include <QApplication>
#include <new>
#include <optional>
#include <utility>

namespace
{

// Runs a load flow; a fault anywhere inside ends it with the fatal-error box
// and the normal pointer. A curve whose drawing faulted then leaves its slot,
// so that no later redraw meets the fault again; the picture stays as far as
// it was drawn, with the curves overlaid before and the colour cycle where it
// was. Running out of memory ends the program. Returns whether the flow ran
// to its end.
template <typename Flow> bool runGuarded(Flow flow)
{
    std::vector<std::string> lines;
    CurveSlot* faultyCurve = nullptr;
    try {
        flow();
        return true;
    } catch (const CurveDrawingFault& fault) {
        lines = FatalErrorLines(fault.kind());
        faultyCurve = &fault.slot();
    } catch (const ArithmeticFault& fault) {
        lines = FatalErrorLines(fault.kind());
    } catch (const std::bad_alloc&) {
        OutOfMemoryAlert();
    } catch (const std::exception&) {
        lines = FatalErrorLines(FaultKind::Unknown);
    }
    ShowBox(lines, "ok", "");
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    MainForm->unsetCursor();
    if (faultyCurve)
        EmptyCurveSlot(*faultyCurve);
    return false;
}

// The frequency-response kind of the checked entry of the "Load..." menu.
std::string checkedResponseExtension()
{
    const TMainForm& f = *MainForm;
    if (f.EE1->isChecked())
        return "EE";
    if (f.EA1->isChecked())
        return "EA";
    if (f.AE1->isChecked())
        return "AE";
    if (f.AA1->isChecked())
        return "AA";
    return "";
}

void appendToMO(const std::string& name)
{
    const QString caption = MainForm->MO->text() + "  " + FileNameText(WithoutExtension(name));
    MainForm->MO->setText(caption.left(int(kMaxTextLength)));
}

// The folder the curve boxes list and the chosen names are read from: the
// folder of the last curve opened from the command line, else CurveDirectory.
std::string curveDirectory()
{
    return CommandLineCurveFolder.empty() ? Settings.CurveDirectory.str() : CommandLineCurveFolder;
}

// The chosen name, or "" when nothing was chosen. A curve directory that
// cannot be listed is reported by name and counts as nothing chosen.
std::string chooseCurveFile(const std::string& extension)
{
    try {
        return SelectFile(curveDirectory(), extension, "Cancel", true);
    } catch (const InputOutputError& e) {
        ShowBox({"Error", e.what()}, "ok", "");
        return {};
    }
}

// Reads a file into a slot; false (after the error box) when it cannot be read.
bool readIntoSlot(const std::string& name, CurveSlot& slot)
{
    const std::string path = CutText(JoinPath(curveDirectory(), name));
    const CurveFile file = ReadCurveFile(path);
    if (!file.ok()) {
        ShowBox({"Error", "Error reading " + path}, "ok", "");
        return false;
    }
    CommitCurveFile(file, slot);
    return true;
}

void drawResponseCurve()
{
    DrawResponseCurve(ResponseCurve.values, false, CurveColours.next());
}

void drawImpedanceCurve()
{
    DrawImpedanceCurve(ImpedanceCurve.values, CurveColours.next());
}

} // namespace

void ReadResponseCurve(const std::string& name)
{
    if (readIntoSlot(name, ResponseCurve))
        drawResponseCurve();
}

void ReadImpedanceCurve(const std::string& name)
{
    if (readIntoSlot(name, ImpedanceCurve))
        drawImpedanceCurve();
}

namespace
{

// The F1 flow with choose standing in for the file box and read for the
// reading of the chosen name into the slot.
template <typename Choose, typename Read> void loadResponseCurve(Choose choose, Read read)
{
    runGuarded([&choose, &read] {
        SetInfoText(SerialResistorStatusText(Settings.SerialResistor));
        CurveKindText = checkedResponseExtension();
        LabelXAxis(kLogFrequencyAxis);
        LabelYAxis(DisplayKind);
        CurveName = choose(CurveKindText);
        CurveKindText = "H2";
        if (!CurveName.empty()) {
            // Paints while the file box was open labelled the impedance axis
            // last; the drawing needs the level kind in force.
            LabelYAxis(DisplayKind);
            if (read(CurveName, ResponseCurve))
                drawResponseCurve();
            appendToMO(CurveName);
        }
    });
}

// The F2 flow with choose standing in for the file box and read for the
// reading of the chosen name into the slot.
template <typename Choose, typename Read> void loadImpedanceCurve(Choose choose, Read read)
{
    runGuarded([&choose, &read] {
        SetInfoText(SerialResistorStatusText(Settings.SerialResistor));
        CurveKindText = "OHM";
        CurveName = choose(CurveKindText);
        if (!CurveName.empty()) {
            // The impedance kind, which every paint leaves, whether or not a
            // paint came since the last level drawing.
            LabelYAxis(kImpedanceKind);
            if (read(CurveName, ImpedanceCurve))
                drawImpedanceCurve();
            appendToMO(CurveName);
        }
        CurveKindText = "Z2";
    });
}

// Checks the entry of the "Load..." menu for a response extension, as the
// user's choice of it does.
void checkResponseKind(const std::string& extension)
{
    const TMainForm& f = *MainForm;
    const std::pair<const char*, QAction*> entries[]
        = {{"EA", f.EA1}, {"EE", f.EE1}, {"AE", f.AE1}, {"AA", f.AA1}};
    for (const auto& [entryExtension, entry] : entries)
        if (extension == entryExtension)
            entry->trigger();
}

// For a curve opened from outside the boxes: makes its folder the one the
// boxes list and returns a chooser that stands in for the box, choosing its name.
auto chooseFromOutside(const std::string& path)
{
    CommandLineCurveFolder = FolderOf(path);
    return [name = path.substr(CommandLineCurveFolder.size())](const std::string&) { return name; };
}

// The curve of a curve text as import makes it with its defaults, an
// impedance stored for the serial resistor in force so that it draws at the
// text's Ohm; nothing (after the error box) when the text gives no curve or
// one of which nothing would be drawn.
std::optional<TextCurve> readCurveText(const std::string& path)
{
    std::optional<TextCurve> text;
    const bool read = runGuarded([&] {
        CurveTextOptions options;
        options.settings.serialResistor = Settings.SerialResistor;
        text = ReadDrawableTextCurve(path, options);
    });
    if (!read)
        return std::nullopt;
    if (text->error) {
        ShowBox({"Error", "Error reading " + path + ": " + *text->error}, "ok", "");
        return std::nullopt;
    }
    return text;
}

// Opens a curve text through the flow of its kind, as if its name had been
// chosen in the box. A text that gives no curve changes nothing.
void openCurveText(const std::string& path)
{
    const std::optional<TextCurve> text = readCurveText(path);
    if (!text)
        return;
    const auto chosen = chooseFromOutside(path);
    const auto commit = [&text](const std::string&, CurveSlot& slot) {
        CommitCurveFile(text->file, slot);
        return true;
    };
    if (text->kind == CurveKind::Impedance)
        loadImpedanceCurve(chosen, commit);
    else
        loadResponseCurve(chosen, commit);
}

// The box that names what a drop held besides curves and folders.
void refuseDropped(const std::vector<std::string>& refused)
{
    constexpr std::size_t kNamedAtMost = 8;
    std::vector<std::string> lines {"Error", "Not a curve file, curve text or folder:"};
    for (std::size_t i = 0; i < refused.size() && i < kNamedAtMost; ++i)
        lines.push_back(CutText(refused[i]));
    if (refused.size() > kNamedAtMost)
        lines.push_back("and " + std::to_string(refused.size() - kNamedAtMost) + " more");
    ShowBox(lines, "ok", "");
}

} // namespace

void F1Click()
{
    loadResponseCurve(chooseCurveFile, readIntoSlot);
}

void F2Click()
{
    loadImpedanceCurve(chooseCurveFile, readIntoSlot);
}

void OpenCommandLineCurve(const std::string& path)
{
    if (IsCurveTextName(path)) {
        openCurveText(path);
        return;
    }
    const std::optional<CurveKind> kind = CurveKindOfName(path);
    if (!kind)
        return;
    const auto chosen = chooseFromOutside(path);
    if (*kind == CurveKind::Impedance) {
        loadImpedanceCurve(chosen, readIntoSlot);
    } else {
        checkResponseKind(CurveExtension(path));
        loadResponseCurve(chosen, readIntoSlot);
    }
}

void OpenDroppedItems(const std::vector<DroppedItem>& items)
{
    const DropPlan plan = PlanDrop(items);
    for (const DropStep& step : plan.steps) {
        if (step.action == DropStep::Action::ListFolder)
            CommandLineCurveFolder = step.path;
        else
            OpenCommandLineCurve(step.path);
    }
    if (!plan.refused.empty())
        refuseDropped(plan.refused);
}
