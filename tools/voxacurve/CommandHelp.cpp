/*
 * Holds the help of every voxacurve command in one table and prints it in three shapes: a
 * command's usage lines, its full help, and the overview of all commands. The table is built once,
 * on the first call to CommandHelps, and kept in a function-local static. FindCommandHelp and the
 * printers read from it, so the order of its entries is the order the overview lists them in.
 * Options that several commands share are written once as the OptionHelp constants at the top, so
 * each such option reads the same under every command.
 */
#include "tools/voxacurve/CommandHelp.h"

#include <algorithm>
#include <ostream>

namespace
{

// The options that several commands share.
const OptionHelp kFilesFrom {
    "--files-from LIST", "also read the files named in LIST, one a line (-: the standard input)"};
// A flag without a value, so its text is the bare "-0".
const OptionHelp kNulSeparated {"-0", "the names of --files-from are separated by NUL bytes"};
// The default named here is only text; SerialResistorOf, not this table, applies it.
const OptionHelp kSerialResistor {
    "--serial-resistor R", "the serial resistor of impedance curves in Ohm (default 150)"};
const OptionHelp kRate {"--rate HZ", "the sample rate of a curve made of a text (default 48000)"};
const OptionHelp kLength {
    "--length N", "the transform length of a curve made of a text (even, default 65536)"};
const OptionHelp kColumns {
    "--columns F,M", "a text's frequency and magnitude columns: numbers from 1 or header names"};
// The allowed values named here are only text; SmoothingOf decides what is accepted.
const OptionHelp kSmooth {
    "--smooth 1/N", "smooth each curve over 1/N octave first (N = 1, 2, 3, 6, 12, 24 or 48)"};
const OptionHelp kPointsPerOctave {
    "--ppo N", "resample to N points per octave on 1000 Hz x 2^(k/N)"};

// Each entry lists, in the order of CommandHelp's fields, the name, the summary, the forms, the
// options and the notes. A command without notes ends in {}.
std::vector<CommandHelp> MakeHelps()
{
    // The order of these entries is the order of PrintOverview's lists; FindCommandHelp does not
    // depend on it.
    return {
        {"info", "what each curve file holds, or why the viewer refuses it",
            {"FILE|DIR... [--files-from LIST [-0]] [--json] [--serial-resistor R] [--rate HZ] "
             "[--length N] [--columns F,M]"},
            {kFilesFrom, kNulSeparated, {"--json", "one JSON array instead of a line per file"},
                kSerialResistor, kRate, kLength, kColumns},
            {"FRD, ZMA, CSV and TXT texts are shown as the curve file import makes of them."}},
        {"export", "FRD, ZMA or CSV texts for loudspeaker design tools, or one SQLite database",
            {"FILE|DIR... [--files-from LIST [-0]] [--format frd|zma|csv] [--ppo N] [-o DIR | -o "
             "-] [--serial-resistor R] [--smooth 1/N]",
                "FILE|DIR... --format sqlite -o DB [--append] [--ppo N|0] [--smooth 1/N] "
                "[--serial-resistor R]"},
            {kFilesFrom, kNulSeparated,
                {"--format F",
                    "frd, zma, csv or sqlite (default frd for responses, zma for impedances)"},
                {"--ppo N", "resample to N points per octave (sqlite: default 48, 0 the own bins)"},
                {"-o DIR|-|DB",
                    "into an existing directory, to the standard output, or the database"},
                {"--append", "add the curves to an existing database"}, kSerialResistor, kSmooth},
            {"Without -o each text goes beside its source as NAME.EA.frd."}},
        {"import", "curve files from the FRD, ZMA, CSV or TXT texts other tools write",
            {"FILE -o OUT.EE|EA|AE|AA|OHM [--rate HZ] [--length N] [--columns F,M] "
             "[--serial-resistor R]",
                "FILE|DIR... [--files-from LIST [-0]] -o DIR [--kind EA|EE|AE|AA] [--rate HZ] "
                "[--length N] [--columns F,M] [--serial-resistor R]"},
            {{"-o OUT|DIR",
                 "the curve file (its extension gives the kind), or an existing directory"},
                {"--kind K", "EA, EE, AE or AA: the extension of responses into DIR (default EA)"},
                kRate, kLength, kColumns,
                {"--serial-resistor R",
                    "impedances are stored as Ohm / R, as the viewer reads them (default 150)"},
                kFilesFrom, kNulSeparated},
            {"The kind to choose for a response, as the viewer's Load... menu names them:",
                "  EA  Loudspeaker (electrical-acoustical): sound pressure in dB SPL of a speaker",
                "  EE  Electrical systems (e.g. Amplifiers): an electrical output in dB",
                "  AE  Microphons  (acoustical-elecrical): a microphone's response",
                "  AA  Room transfer function: sound in a room measured from sound",
                "Into DIR, a .zma text, or a .csv or .txt whose header row names impedance or",
                "Ohm, becomes NAME.OHM, any other text NAME.EA (or --kind); a DIR given is",
                "walked for .frd, .zma, .csv and .txt texts. A text whose kind is not the",
                "output's (a .zma into OUT.EA, an .frd into OUT.OHM) is refused."}},
        {"render", "the viewer's picture of the curves as PNG, SVG or PDF",
            {"FILE|DIR... [--files-from LIST [-0]] -o OUT.png|.svg|.pdf [the options]",
                "--each FILE|DIR... -o DIR [--format png|svg|pdf] [the options]"},
            {{"-o OUT|DIR", "the picture, or with --each an existing directory"},
                {"--each", "one picture per file into DIR"},
                {"--format F", "png, svg or pdf: the pictures of --each (default png)"},
                {"--size WxH", "the data window frame's size (default 640x450)"},
                {"--from HZ", "the frequency at the left edge (default 20)"},
                {"--to HZ", "the frequency at the right edge (default 20000)"},
                {"--level-top DB", "the level at the top (default 100)"},
                {"--level-range DB", "the levels shown (default 60)"},
                {"--impedance-step OHM", "Ohm per division (default 5)"},
                {"--impedance-base OHM", "the impedance at the bottom (default 0)"},
                {"--colours C", "default, or print for curves on white paper"},
                {"--legend", "name each curve in its colour"},
                {"--band STATS.csv", "draw the statistics stats wrote as one CSV"},
                {"--upper U", "draw an upper limit (a curve file or text) in red"},
                {"--lower L", "draw a lower limit (a curve file or text) in red"}, kSerialResistor,
                kSmooth, kRate, kLength, kColumns, kFilesFrom, kNulSeparated},
            {}},
        {"stats",
            "statistics of many curves per frequency: mean, std, minimum, maximum, percentiles",
            {"FILE|DIR... [--files-from LIST [-0]] [--ppo N] [--percentiles P,P,...] "
             "[--kind response|impedance] [-o OUT.csv | -o - | -o DIR [--format frd|zma|csv]] "
             "[--serial-resistor R] [--smooth 1/N]",
                "FILE|DIR... [--files-from LIST [-0]] --partial -o PART [--ppo N] [--kind K] "
                "[--serial-resistor R] [--smooth 1/N]",
                "--merge PART... [--ppo N] [--percentiles P,...] [-o OUT.csv | -o - | -o DIR "
                "[--format frd|zma|csv]]"},
            {{"--ppo N", "the grid's points per octave (default 48)"},
                {"--percentiles P,...", "the percentiles, 0 to 100 (default 5,50,95)"},
                {"--kind K", "response or impedance: leave the curves of the other kind out"},
                {"-o OUT", "one CSV (-: the standard output), or DIR/ for a file per statistic"},
                {"--format F", "frd, zma or csv: the files written into DIR/"},
                {"--partial", "write a binary partial to merge later"},
                {"--merge", "merge partials into the text one run writes"}, kSerialResistor,
                kSmooth, kFilesFrom, kNulSeparated},
            {}},
        {"check", "judges each curve against an upper and a lower limit",
            {"FILE|DIR... [--files-from LIST [-0]] --upper U --lower L [--offset-to HZ | "
             "--offset-band LO:HI] [--json] [--serial-resistor R] [--smooth 1/N]"},
            {{"--upper U", "the upper limit: a curve file or a text"},
                {"--lower L", "the lower limit: a curve file or a text"},
                {"--offset-to HZ", "shift each response to 0 dB at HZ first"},
                {"--offset-band LO:HI", "shift each response onto the limits' mean over LO to HI"},
                {"--json", "one JSON object"}, kSerialResistor, kSmooth, kFilesFrom, kNulSeparated},
            {}},
        {"limits", "upper and lower limits for check from the statistics of a golden batch",
            {"STATS.csv (--sigma K | --percentiles LO,HI) [--widen DB] -o DIR"},
            {{"--sigma K", "the limits at mean +- K std"},
                {"--percentiles LO,HI", "the limits at two percentile columns"},
                {"--widen DB", "move both limits outwards by DB"},
                {"-o DIR", "where upper.frd and lower.frd (or .zma) go"}},
            {}},
        {"config", "shows the viewer's configuration, or sets its folders",
            {"[--json]", "[--curve-directory DIR] [--bmp-directory DIR]"},
            {{"--json", "the configuration as one JSON object"},
                {"--curve-directory DIR", "set the folder the file box lists for curves"},
                {"--bmp-directory DIR", "set the folder offered for BMP pictures"}},
            {}},
        {"thumbnail", "a file manager's square picture of a curve file or text",
            {"FILE OUT.png SIZE"}, {}, {"SIZE is 16 to 1024 pixels."}},
    };
}

} // namespace

// The table is built on the first call only; C++ makes that start-up safe even when several
// threads call at once. It then lives until the program ends, so references and pointers into it
// stay valid.
const std::vector<CommandHelp>& CommandHelps()
{
    static const std::vector<CommandHelp> helps = MakeHelps();
    return helps;
}

// A linear search for an exact, case-sensitive match, so "Check" finds nothing.
const CommandHelp* FindCommandHelp(const std::string& name)
{
    const std::vector<CommandHelp>& helps = CommandHelps();
    const auto found = std::find_if(
        helps.begin(), helps.end(), [&](const CommandHelp& help) { return help.name == name; });
    // Returns a pointer into the static table, which stays valid for the rest of the run.
    return found == helps.end() ? nullptr : &*found;
}

// The first form goes on the "usage:" line and each further form on its own line indented two
// spaces. stats, for example, prints three lines.
void PrintCommandUsage(const CommandHelp& help, std::ostream& out)
{
    for (std::size_t i = 0; i < help.forms.size(); ++i)
        out << (i == 0 ? "usage: " : "  ") << "voxacurve " << help.name << ' ' << help.forms[i]
            << '\n';
}

// Prints the usage lines, a blank line, the summary, an aligned option table when there are
// options, and the notes after a blank line.
void PrintCommandHelp(const CommandHelp& help, std::ostream& out)
{
    PrintCommandUsage(help, out);
    out << '\n' << help.summary << '\n';
    if (!help.options.empty()) {
        // Width is the longest option text. For check that is "--offset-band LO:HI" at 19
        // characters, so every description starts after 2 + 19 + 2 = 23 characters.
        std::size_t width = 0;
        for (const OptionHelp& option : help.options)
            width = std::max(width, option.option.size());
        out << "\noptions:\n";
        for (const OptionHelp& option : help.options)
            out << "  " << option.option << std::string(width + 2 - option.option.size(), ' ')
                << option.what << '\n';
    }
    // The blank line is only printed when notes follow, so a command without notes ends right
    // after its options.
    if (!help.notes.empty())
        out << '\n';
    for (const std::string& note : help.notes)
        out << note << '\n';
}

// Lists each command with its summary, then every form of every command, so a command with several
// forms takes several lines in the second list.
void PrintOverview(std::ostream& out)
{
    out << "usage: voxacurve COMMAND ARGUMENTS...\n\ncommands:\n";
    for (const CommandHelp& help : CommandHelps())
        out << "  " << help.name << std::string(11 - help.name.size(), ' ') << help.summary << '\n';
    // --version and --help are not commands in the table, so their lines are written here by hand.
    out << "  --version  the version of voxacurve and of the viewer\n"
           "  --help     this text\n\nforms:\n";
    for (const CommandHelp& help : CommandHelps())
        for (const std::string& form : help.forms)
            out << "  voxacurve " << help.name << ' ' << form << '\n';
    out << "  voxacurve --version\n\n"
           "Each command's usage and options: voxacurve COMMAND --help\n";
}
