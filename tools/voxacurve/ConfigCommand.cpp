/*
 * Runs "voxacurve config". With no directory option it loads the configuration the viewer would
 * find from its program folder and prints a description of its fields, as text or JSON. With
 * --curve-directory or --bmp-directory it first checks every given value, then takes the
 * configuration lock on the save path. While holding the lock it reads the current record, or
 * makes a fresh one when no file exists, assigns the new fields and writes the whole record back.
 * The validating loop, the assignment and the printed summary all walk kDirectoryOptions, which
 * ties each option to its words and to a member pointer into SettingsRecord.
 */
#include "tools/voxacurve/ConfigCommand.h"

#include "app/ConfigFile.h"
#include "app/ConfigLocation.h"
#include "app/ConfigLock.h"
#include "app/ConfigSummary.h"
#include "dialogs/FileNameRules.h"
#include "tools/voxacurve/Arguments.h"

#include <cerrno>
#include <cstring>
#include <ostream>
#include <sys/stat.h>

namespace
{

// The directory fields a command line may set, and their options.
struct DirectoryOption {
    // The option as it appears among the keys of ParsedArguments::values.
    const char* option;
    // Printed before the new value once the record is saved.
    const char* words;
    // Applied as record.*field when the change is made.
    PascalText<255> SettingsRecord::*field;
};
// RunConfig lists the options it parses and those that count as a change separately, so an entry
// added here also needs adding there.
constexpr DirectoryOption kDirectoryOptions[] = {
    {"--curve-directory", "Curve directory", &SettingsRecord::CurveDirectory},
    {"--bmp-directory", "BMP directory", &SettingsRecord::BmpDirectory},
};

// voxacurve stands in the viewer's folder, in an installation as in a build:
// its folder is the viewer's program folder.
std::string programDirectory()
{
    return ProgramDirectoryOf(RunningProgramPath());
}

// True only when stat fails with ENOENT. Any other failure, such as a permission error or ENOTDIR,
// counts as present, so recordToChange refuses to overwrite that file.
bool missing(const std::string& path)
{
    struct stat st {
    };
    return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

int showConfig(const ParsedArguments& parsed, std::ostream& out, std::ostream& err)
{
    const std::string program = programDirectory();
    const ConfigLocation location = FindConfigLocation(program);
    SettingsRecord record {};
    // A failed load prints its problem lines indented under the heading and writes nothing to out.
    if (const LoadOutcome loaded = LoadSettingsFile({"voxacurve"}, location, record); !loaded) {
        err << "voxacurve config: the viewer cannot read its configuration:\n";
        for (const std::string& line : loaded.problem)
            err << "  " << line << '\n';
        return kExitFailed;
    }
    // The curve and BMP directories found from the program folder are passed along with the
    // record, so DescribeConfig can describe them beside the stored values.
    const std::vector<ConfigField> fields = DescribeConfig(
        location, record, {FindDefaultCurveDirectory(program), BmpDirectoryToOffer("", program)});
    out << (parsed.has("--json") ? FormatConfigJson(fields) : FormatConfigText(fields));
    return kExitOk;
}

// The record a change starts from: the file the viewer reads, or where there
// is none yet, a fresh one as "/Init" writes it. A file that is there but
// cannot be read is not replaced.
bool recordToChange(const ConfigLocation& location, SettingsRecord& record, std::ostream& err)
{
    // The record is read from readPath, but setDirectories writes it to savePath, and the two
    // paths of a ConfigLocation are kept separately.
    if (ReadConfigFile(location.readPath, record))
        return true;
    if (!missing(location.readPath)) {
        err << "voxacurve config: " << location.readPath << ": "
            << ConfigReadProblem(location.readPath) << "; nothing written\n";
        return false;
    }
    // The record is reset before the fresh settings are written, so nothing from a failed
    // ReadConfigFile remains in it.
    record = SettingsRecord {};
    WriteFreshSettings(record);
    return true;
}

int setDirectories(const ParsedArguments& parsed, std::ostream& out, std::ostream& err)
{
    // Every change is collected and checked before the file is touched, so one bad value leaves
    // the configuration as it was.
    std::vector<std::pair<const DirectoryOption*, std::string>> changes;
    bool refused = false;
    for (const DirectoryOption& option : kDirectoryOptions) {
        const auto given = parsed.values.find(option.option);
        if (given == parsed.values.end())
            continue;
        const DirectoryFieldText field = DirectoryFieldFor(given->second);
        // Checking goes on after a refusal so that all bad values are reported in one run. A
        // refused entry is still collected, but the early return means it is never applied.
        if (!field.problem.empty()) {
            err << "voxacurve config: " << option.option << " " << given->second << ": "
                << field.problem << '\n';
            refused = true;
        }
        changes.emplace_back(&option, field.text);
    }
    if (refused) {
        err << "voxacurve config: nothing written\n";
        return kExitFailed;
    }
    const ConfigLocation location = FindConfigLocation(programDirectory());
    // Held until the end: another writer's change cannot fall between the
    // read and the write.
    const ConfigLock lock(location.savePath);
    // Only Busy stops here; any other lock state goes on to the read and the write.
    if (lock.state() == ConfigLock::State::Busy) {
        err << "voxacurve config: " << ConfigLockBusyText(location.savePath)
            << "; nothing written\n";
        return kExitFailed;
    }
    SettingsRecord record {};
    // Reading only after the lock is taken means the changes are applied to the latest record.
    if (!recordToChange(location, record, err))
        return kExitFailed;
    for (const auto& [option, text] : changes)
        (record.*(option->field)).assign(text);
    if (const SaveOutcome saved = WriteConfigFile(location.savePath, record); !saved) {
        err << "voxacurve config: cannot write " << location.savePath << ": "
            << std::strerror(saved.error) << '\n';
        return kExitFailed;
    }
    for (const auto& [option, text] : changes)
        out << option->words << ": " << (text.empty() ? "(empty)" : text) << '\n';
    out << "Saved to " << location.savePath << '\n';
    return kExitOk;
}

} // namespace

int RunConfig(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const ParsedArguments parsed = ParseArguments(
        args, {{"--json", false}, {"--curve-directory", true}, {"--bmp-directory", true}});
    if (!parsed.files.empty())
        throw UsageError("takes no file names, not \"" + parsed.files.front() + "\"");
    // Either directory option selects the setting path, and both together are set in one write.
    const bool changing
        = parsed.values.contains("--curve-directory") || parsed.values.contains("--bmp-directory");
    if (changing && parsed.has("--json"))
        throw UsageError("--json shows the configuration; it does not go with a directory to set");
    return changing ? setDirectories(parsed, out, err) : showConfig(parsed, out, err);
}
