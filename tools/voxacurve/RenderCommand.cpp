/*
 * Turns the render arguments into one picture of all curves or, with --each, one picture per file
 * inside a directory. RunRender starts an offscreen Qt application, builds the options, expands
 * the file lists and adds the limit lines before choosing either path. RenderOne loads every file,
 * paints the loaded ones together and writes the bytes as a whole. RenderEach first claims each
 * output name and then hands the files out through a shared atomic counter to one thread per core;
 * the calling thread is one of them. Any refused, undrawn or unwritten file gives kExitFailed, but
 * the other files are still handled.
 */
#include "tools/voxacurve/RenderCommand.h"

#include "app/WriteWhole.h"
#include "curves/NameQuoting.h"
#include "tools/voxacurve/Arguments.h"
#include "tools/voxacurve/InputFiles.h"
#include "tools/voxacurve/OutputNames.h"
#include "tools/voxacurve/RenderOptions.h"
#include "tools/voxacurve/RenderPicture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <new>
#include <optional>
#include <ostream>
#include <sstream>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <variant>

namespace
{

namespace fs = std::filesystem;

// One line per curve that was dropped while painting, with the painter's reason.
void ReportRemoved(const std::vector<Refusal>& removed, std::ostream& err)
{
    for (const auto& [name, why] : removed)
        err << "voxacurve: " << QuotedName(name) << ": refused: " << why << '\n';
}

// One picture of all curves; when files were asked for and none could be
// drawn, nothing is written and a picture already there stays as it was.
int RenderOne(
    const ParsedArguments& parsed, const RenderOptions& options, bool filesAsked, std::ostream& err)
{
    // A missing -o, or "-", has no extension, so FormatOfPath gives nullopt and the usage error
    // follows.
    const std::string output = parsed.value("-o", "");
    const std::optional<PictureFormat> format = FormatOfPath(output);
    if (!format)
        throw UsageError("render needs -o OUT.png, OUT.svg or OUT.pdf");
    // A refused file only marks the exit code; the remaining files are still loaded and drawn.
    int exitCode = kExitOk;
    std::vector<LoadedCurve> loaded;
    for (const std::string& name : parsed.files) {
        auto curve = LoadCurve(name, options.texts, options.smoothing);
        if (auto* refusal = std::get_if<std::string>(&curve)) {
            err << "voxacurve: " << QuotedName(name) << ": refused: " << *refusal << '\n';
            exitCode = kExitFailed;
        } else {
            loaded.push_back(std::move(std::get<LoadedCurve>(curve)));
        }
    }
    // These pointers into loaded stay valid because loaded is not changed after this loop.
    std::vector<const LoadedCurve*> curves;
    for (const LoadedCurve& c : loaded)
        curves.push_back(&c);
    std::vector<Refusal> removed;
    const QByteArray bytes = RenderPicture(*format, options, curves, removed);
    ReportRemoved(removed, err);
    if (!removed.empty())
        exitCode = kExitFailed;
    // If names were given and every file was refused at load, both counts are 0 and nothing is
    // written. With only --band, filesAsked is false, so a picture holding just the band is
    // written.
    if (filesAsked && removed.size() == curves.size()) {
        err << "voxacurve: " << QuotedName(output) << ": not written: no curve could be drawn\n";
        return kExitFailed;
    }
    if (const auto writeError = WriteWhole(output,
            BytesOf(std::string_view(bytes.constData(), std::size_t(bytes.size()))),
            Flush::Lazily)) {
        err << "voxacurve: cannot write " << QuotedName(output) << ": " << *writeError << '\n';
        return kExitFailed;
    }
    return exitCode;
}

// "[#########...........]  450/1000  812 files/s"
std::string ProgressLine(std::size_t done, std::size_t total, double seconds)
{
    constexpr int kBarWidth = 30;
    // Integer division truncates: 450 of 1000 gives 450*30/1000 = 13 '#' and 17 '.'. With a total
    // of 0 the bar is full, which avoids dividing by zero.
    const int filled = total == 0 ? kBarWidth : int(done * kBarWidth / total);
    std::ostringstream line;
    line << '[' << std::string(std::size_t(filled), '#')
         << std::string(std::size_t(kBarWidth - filled), '.') << "] " << done << '/' << total;
    // The rate is left out until some time has passed, so it never divides by zero.
    if (seconds > 0)
        line << "  " << std::lround(double(done) / seconds) << " files/s";
    return line.str();
}

// One picture per file into DIR, on every core.
int RenderEach(const ParsedArguments& parsed, const RenderOptions& options, std::ostream& err)
{
    const std::string directory = parsed.value("-o", "");
    if (directory.empty() || directory == "-")
        throw UsageError("render --each needs -o DIR");
    const std::optional<PictureFormat> format = FormatOfName(parsed.value("--format", "png"));
    if (!format)
        throw UsageError("--format must be png, svg or pdf");
    // An existing directory is not an error. The is_directory check decides, and the message uses
    // the creation's error if there was one, else the check's.
    std::error_code error, madeError;
    fs::create_directories(directory, madeError);
    if (!fs::is_directory(directory, error)) {
        err << "voxacurve: cannot make the directory " << QuotedName(directory) << ": "
            << (madeError ? madeError : error).message() << '\n';
        return kExitFailed;
    }

    // Each file's picture, claimed before any is written; a name's second
    // file is refused.
    const std::vector<std::string>& files = parsed.files;
    // targets runs parallel to files. An empty entry marks a name that collided, and the workers
    // skip it. For example, a/x.csv and b/x.csv both map to DIR/x.csv.png, so the second is
    // refused.
    std::vector<std::optional<std::string>> targets;
    OutputNames claimed;
    std::size_t collisions = 0;
    for (const std::string& name : files) {
        const std::string target = (fs::path(directory)
            / (fs::path(name).filename().string() + "." + ExtensionOf(*format)))
                                       .string();
        if (claimed.claim(target)) {
            targets.emplace_back(target);
        } else {
            err << "voxacurve: " << QuotedName(name) << ": " << ClaimedByAnother(target) << '\n';
            targets.emplace_back();
            ++collisions;
        }
    }
    // failed starts at the collision count, so refused duplicate names show in the summary and the
    // exit code.
    std::atomic<std::size_t> next {0}, done {0}, failed {collisions};
    std::mutex errLock;
    // On a terminal, "\r\033[K" erases the progress line before the message. errLock keeps
    // messages and progress from interleaving.
    auto report = [&](const std::string& text) {
        const std::lock_guard lock(errLock);
        err << (isatty(STDERR_FILENO) ? "\r\033[K" : "") << text << '\n';
    };
    auto renderOne = [&](std::size_t i) {
        const std::string& name = files[i];
        auto curve = LoadCurve(name, options.texts, options.smoothing);
        if (auto* refusal = std::get_if<std::string>(&curve)) {
            report("voxacurve: " + QuotedName(name) + ": refused: " + *refusal);
            ++failed;
            return;
        }
        std::vector<Refusal> removed;
        const QByteArray bytes
            = RenderPicture(*format, options, {&std::get<LoadedCurve>(curve)}, removed);
        if (!removed.empty()) {
            // A single curve is painted here, so the first reason is the only one.
            report("voxacurve: " + QuotedName(name) + ": refused: " + removed.front().second);
            ++failed;
            return;
        }
        // Set for every index that reaches here, because work skips the collided ones.
        const std::string& target = *targets[i];
        if (const auto writeError = WriteWhole(target,
                BytesOf(std::string_view(bytes.constData(), std::size_t(bytes.size()))),
                Flush::Lazily)) {
            report("voxacurve: cannot write " + target + ": " + *writeError);
            ++failed;
        }
    };
    // A worker's exception would end the process: a file too large for the
    // memory left is refused on its own, and the others are drawn.
    auto work = [&] {
        // next++ is an atomic fetch, so each index goes to exactly one thread. ++done also runs
        // after a skipped index, so done always reaches files.size() and the progress thread ends.
        for (std::size_t i; (i = next++) < files.size(); ++done) {
            if (!targets[i])
                continue;
            try {
                renderOne(i);
            } catch (const std::bad_alloc&) {
                report(
                    "voxacurve: " + QuotedName(files[i]) + ": not drawn: not enough memory for it");
                ++failed;
            }
        }
    };

    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // hardware_concurrency may report 0, hence the floor of 1. The loop starts at 1 because the
    // calling thread also runs work, so min(cores, files) threads draw in all, and a single file
    // starts no extra thread.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < std::min<std::size_t>(cores, files.size()); ++i)
        workers.emplace_back(work);
    // The progress thread redraws every 100 ms until all files are counted. It is joined after the
    // workers, and the last erase clears its line before the summary.
    if (isatty(STDERR_FILENO)) {
        std::thread progress([&] {
            while (done < files.size()) {
                {
                    const std::lock_guard lock(errLock);
                    err << '\r' << ProgressLine(done, files.size(), seconds()) << std::flush;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
        work();
        for (std::thread& t : workers)
            t.join();
        progress.join();
        err << "\r\033[K";
    } else {
        work();
        for (std::thread& t : workers)
            t.join();
    }
    // The rate counts every file, including failed ones. The 1e-9 floor keeps a zero elapsed time
    // from dividing by zero.
    const double elapsed = seconds();
    err << "voxacurve: rendered " << files.size() - failed << " of " << files.size()
        << " files into " << directory << " in " << std::fixed << std::setprecision(2) << elapsed
        << " s (" << std::lround(double(files.size()) / std::max(elapsed, 1e-9)) << " files/s)";
    if (failed > 0)
        err << ", " << failed << " refused or not written";
    err << '\n';
    return failed > 0 ? kExitFailed : kExitOk;
}

} // namespace

// The standard output stream is not used; every message goes to err.
int RunRender(const std::vector<std::string>& args, std::ostream&, std::ostream& err)
{
    ParsedArguments parsed = ParseArguments(args, RenderKnownOptions());
    // --files-from or --band alone is enough to go on, since files may come from a list or the
    // picture may show only a band.
    if (parsed.files.empty() && !parsed.values.contains("--files-from")
        && !parsed.values.contains("--band"))
        throw UsageError("render needs at least one FILE (or --band STATS.csv)");
    const GuiWithoutScreen gui;
    RenderOptions options = RenderOptionsOf(parsed);
    // Taken before ExpandInputFiles adds the listed names, so it records whether any names were
    // asked for at all.
    const bool namesGiven = !parsed.files.empty() || parsed.values.contains("--files-from");
    const int problems = ExpandInputFiles(parsed, std::cin, err);
    // Called after the expansion because the limit lines take the curve kind of the first file in
    // the final list.
    AddRenderLimits(parsed, options);
    const int exitCode = parsed.has("--each") ? RenderEach(parsed, options, err)
                                              : RenderOne(parsed, options, namesGiven, err);
    // Problems in reading the file lists fail the run even when every picture was written.
    return problems > 0 ? kExitFailed : exitCode;
}
