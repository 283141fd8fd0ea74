// voxacurve: the curve files of the viewer from a terminal, without a window.
// Its commands and their options are in CommandHelp.cpp, which --help and
// COMMAND --help print.
//
// Exit codes: 0 all went well, 1 a file was refused, unreadable or not
// written, 2 a wrong command line.

#include "tools/voxacurve/Arguments.h"
#include "tools/voxacurve/CheckCommand.h"
#include "tools/voxacurve/CommandHelp.h"
#include "tools/voxacurve/Commands.h"
#include "tools/voxacurve/ConfigCommand.h"
#include "tools/voxacurve/ImportCommand.h"
#include "tools/voxacurve/LimitsCommand.h"
#include "tools/voxacurve/RenderCommand.h"
#include "tools/voxacurve/StatsCommand.h"
#include "tools/voxacurve/ThumbnailCommand.h"

#include <iostream>
#include <string>
#include <vector>

namespace
{

struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

constexpr Command kCommands[] = {
    {"info", RunInfo},
    {"export", RunExport},
    {"import", RunImport},
    {"render", RunRender},
    {"stats", RunStats},
    {"check", RunCheck},
    {"limits", RunLimits},
    {"config", RunConfig},
    {"thumbnail", RunThumbnail},
};

// Whether the arguments after the command ask for its help: --help or -h
// before any "--".
bool AsksForHelp(const std::vector<std::string>& args)
{
    for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i)
        if (args[i] == "--help" || args[i] == "-h")
            return true;
    return false;
}

// Flushes the standard output; false (and said on stderr) when its bytes
// could not all be written, as on a full disk.
bool StandardOutputWritten()
{
    if (std::cout.flush())
        return true;
    std::cerr << "voxacurve: cannot write to the standard output\n";
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        PrintOverview(std::cout);
        return StandardOutputWritten() ? kExitOk : kExitFailed;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "voxacurve " << VOXA_VERSION << " (VOXA 32 Curve Viewer)\n";
        return StandardOutputWritten() ? kExitOk : kExitFailed;
    }
    for (const Command& command : kCommands) {
        if (args.empty() || args[0] != command.name)
            continue;
        const CommandHelp& help = *FindCommandHelp(command.name);
        if (AsksForHelp(args)) {
            PrintCommandHelp(help, std::cout);
            return StandardOutputWritten() ? kExitOk : kExitFailed;
        }
        try {
            const int exitCode = command.run({args.begin() + 1, args.end()}, std::cout, std::cerr);
            return StandardOutputWritten() ? exitCode : kExitFailed;
        } catch (const UsageError& error) {
            std::cerr << "voxacurve " << command.name << ": " << error.what() << '\n';
            PrintCommandUsage(help, std::cerr);
            return kExitUsage;
        }
    }
    if (!args.empty())
        std::cerr << "voxacurve: unknown command \"" << args[0] << "\"\n";
    PrintOverview(std::cerr);
    return kExitUsage;
}
