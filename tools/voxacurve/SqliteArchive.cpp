/*
 * Builds and checks the tables of an export database and records which file each curve came from.
 * A new database gets kSchema plus one settings row through CreateArchiveTables. Before an append,
 * CheckArchiveToAppend compares the database's schema objects with those of a fresh in-memory
 * copy, then compares its recorded format and settings with the caller's. IdentityOfFile gathers a
 * file's stat data and resolved path, FileWriter stores that per curve, and KnownFiles reads it
 * back so a file already held is found by device and inode or by resolved path, each with size and
 * modification time.
 */
#include "tools/voxacurve/SqliteArchive.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

namespace
{

// Created in a new database. The points are kept in the order of their key,
// frequency then curve, so "all curves at a frequency" is one range of the
// table, without an index beside it; the points are written in that order
// (see PointRuns), so a new table is filled from its start to its end.
// voxacurve_export holds one row: the format of the tables and the settings
// of all curves (NULL: the own bins, no smoothing).
constexpr const char* kSchema = R"(
CREATE TABLE curves (
    id INTEGER PRIMARY KEY,
    path BLOB NOT NULL,
    path_text TEXT NOT NULL,
    kind TEXT NOT NULL,
    extension TEXT NOT NULL,
    sample_rate INTEGER NOT NULL,
    transform_length INTEGER NOT NULL,
    band_low REAL NOT NULL,
    band_high REAL NOT NULL,
    level_factor REAL NOT NULL,
    serial_resistor REAL,
    smoothing INTEGER,
    points_per_octave INTEGER
);
CREATE TABLE points (
    curve INTEGER NOT NULL REFERENCES curves(id),
    frequency REAL NOT NULL,
    value REAL NOT NULL,
    PRIMARY KEY (frequency, curve)
) WITHOUT ROWID;
CREATE TABLE curve_files (
    curve INTEGER PRIMARY KEY REFERENCES curves(id),
    device INTEGER NOT NULL,
    inode INTEGER NOT NULL,
    size INTEGER NOT NULL,
    modified_ns INTEGER NOT NULL,
    real_path BLOB NOT NULL
);
CREATE TABLE voxacurve_export (
    format INTEGER NOT NULL,
    points_per_octave INTEGER,
    smoothing INTEGER
);
)";

// Raised whenever the tables above change.
constexpr int kFormat = 1;

constexpr const char* kNotOurs = "not a database of voxacurve export: ";

// The objects of a database's schema: by name, their type and SQL text.
using SchemaObjects = std::map<std::string, std::pair<std::string, std::string>>;

// A NULL column reads as an empty string, so two NULL values compare equal when schemas are
// matched.
std::string TextOfColumn(sqlite3_stmt* statement, int column)
{
    const auto* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// A failure while stepping ends the loop and is thrown by Check; a normal end leaves SQLITE_DONE,
// which Check accepts.
SchemaObjects ObjectsOf(sqlite3* db)
{
    const Statement objects = Prepare(db, "SELECT name, type, sql FROM main.sqlite_schema");
    SchemaObjects found;
    int result;
    while ((result = sqlite3_step(objects.get())) == SQLITE_ROW)
        found[TextOfColumn(objects.get(), 0)]
            = {TextOfColumn(objects.get(), 1), TextOfColumn(objects.get(), 2)};
    Check(db, result);
    return found;
}

// The objects a new database gets, as the library records them.
SchemaObjects ObjectsOfNewArchive()
{
    sqlite3* opened = nullptr;
    const int result = sqlite3_open(":memory:", &opened);
    // The handle is owned before Check, so it is closed even when opening fails.
    const Database db(opened);
    Check(db.get(), result);
    Execute(db.get(), kSchema);
    return ObjectsOf(db.get());
}

// Needed because sqlite3_column_int gives 0 for NULL, and here NULL and 0 mean different settings.
std::optional<int> OptionalInt(sqlite3_stmt* statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int(statement, column);
}

std::string DescribeSettings(const ArchiveSettings& settings)
{
    // Example: perOctave 48 and smoothing 6 give "48 points per octave, smoothed to 1/6 octave";
    // perOctave 0 without smoothing gives "their own bins, unsmoothed".
    return (settings.perOctave > 0 ? std::to_string(settings.perOctave) + " points per octave"
                                   : std::string("their own bins"))
        + (settings.smoothing ? ", smoothed to 1/" + std::to_string(*settings.smoothing) + " octave"
                              : ", unsmoothed");
}

// The record of the format and settings; refused when it is not one row of
// this format.
ArchiveSettings RecordedSettings(sqlite3* db)
{
    const Statement record
        = Prepare(db, "SELECT format, points_per_octave, smoothing FROM voxacurve_export");
    // An empty table gives no row.
    if (sqlite3_step(record.get()) != SQLITE_ROW)
        throw DatabaseError(std::string(kNotOurs) + "no record of its format");
    const int format = sqlite3_column_int(record.get(), 0);
    if (format != kFormat)
        throw DatabaseError("made by another version of voxacurve export (format "
            + std::to_string(format) + ", this one writes " + std::to_string(kFormat) + ")");
    ArchiveSettings recorded;
    // A NULL column becomes 0, the value meaning the curves' own bins, because CreateArchiveTables
    // leaves the column NULL for 0.
    recorded.perOctave = OptionalInt(record.get(), 1).value_or(0);
    recorded.smoothing = OptionalInt(record.get(), 2);
    // A second row is refused rather than ignored.
    if (sqlite3_step(record.get()) != SQLITE_DONE)
        throw DatabaseError(std::string(kNotOurs) + "more than one record of its format");
    return recorded;
}

void CheckObjects(sqlite3* db)
{
    SchemaObjects found;
    try {
        // A file the library cannot read a schema from is reported as not a database of the
        // export.
        found = ObjectsOf(db);
    } catch (const DatabaseError& error) {
        throw DatabaseError(kNotOurs + std::string(error.what()));
    }
    // Built by the same library from kSchema, so the SQL text and the names of automatic indexes
    // match what an untouched archive records.
    const SchemaObjects made = ObjectsOfNewArchive();
    // The library's own (sqlite_stat1 of ANALYZE) are no one's addition.
    for (const auto& [name, object] : found)
        if (!made.contains(name) && !name.starts_with("sqlite_"))
            throw DatabaseError("holds the " + object.first + " " + name
                + ", which voxacurve export does not make");
    // Checked before the loop below so such a database gets this message instead of "no table
    // voxacurve_export".
    if (found.contains("curves") && found.contains("points") && !found.contains("voxacurve_export"))
        throw DatabaseError("made by an older voxacurve export, which kept no record of its "
                            "settings and files: export the curves into a new database");
    for (const auto& [name, object] : made) {
        const auto same = found.find(name);
        if (same == found.end())
            throw DatabaseError(kNotOurs + std::string("no table ") + name);
        // Type and SQL text are compared as strings, so any altered column or constraint refuses
        // the database.
        if (same->second != object)
            throw DatabaseError(kNotOurs + std::string("the table ") + name + " was changed");
    }
}

} // namespace

void CreateArchiveTables(sqlite3* db, const ArchiveSettings& settings)
{
    // Runs all four CREATE statements of kSchema in one call.
    Execute(db, kSchema);
    const Statement record = Prepare(db, "INSERT INTO voxacurve_export VALUES (?, ?, ?)");
    sqlite3_bind_int(record.get(), 1, kFormat);
    // Parameters left unbound stay NULL, which is how 0 per octave and no smoothing are stored.
    if (settings.perOctave > 0)
        sqlite3_bind_int(record.get(), 2, settings.perOctave);
    if (settings.smoothing)
        sqlite3_bind_int(record.get(), 3, *settings.smoothing);
    Step(db, record.get());
}

void CheckArchiveToAppend(sqlite3* db, const ArchiveSettings& settings)
{
    CheckObjects(db);
    const ArchiveSettings recorded = RecordedSettings(db);
    // Optionals compare equal only when both are empty or both hold the same N; smoothing 6
    // against none refuses.
    if (recorded.perOctave != settings.perOctave || recorded.smoothing != settings.smoothing)
        throw DatabaseError("holds curves at " + DescribeSettings(recorded)
            + "; --append adds only curves of the same --ppo and --smooth");
}

std::optional<FileIdentity> IdentityOfFile(const std::string& path)
{
    struct stat st {
    };
    // stat follows links, so the identity is that of the target file.
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    FileIdentity file;
    file.device = st.st_dev;
    file.inode = st.st_ino;
    file.size = st.st_size;
    // Example: tv_sec 2 and tv_nsec 500 give 2000000500 nanoseconds.
    file.modifiedNs
        = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    // realpath with a null buffer allocates the result, which the unique_ptr frees.
    const std::unique_ptr<char, decltype(&std::free)> real(
        ::realpath(path.c_str(), nullptr), std::free);
    std::error_code error;
    file.realPath
        = real ? std::string(real.get()) : std::filesystem::absolute(path, error).string();
    return file;
}

void KnownFiles::load(sqlite3* db)
{
    // The inner join leaves out curves without a row in curve_files.
    const Statement files = Prepare(db,
        "SELECT f.device, f.inode, f.size, f.modified_ns, f.real_path, c.path "
        "FROM curve_files f JOIN curves c ON c.id = f.curve");
    sqlite3_stmt* row = files.get();
    // Read by byte count, so a path of any bytes survives intact; a NULL blob gives an empty
    // string.
    const auto blob = [row](int column) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, column));
        return std::string(
            bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
    };
    int result;
    while ((result = sqlite3_step(row)) == SQLITE_ROW) {
        // FileWriter stores these unsigned values as signed 64-bit integers; the casts restore the
        // same bits.
        const auto device = static_cast<std::uint64_t>(sqlite3_column_int64(row, 0));
        const auto inode = static_cast<std::uint64_t>(sqlite3_column_int64(row, 1));
        const std::int64_t size = sqlite3_column_int64(row, 2);
        const std::int64_t modified = sqlite3_column_int64(row, 3);
        const std::string name = blob(5);
        // try_emplace keeps the first curve's name when two rows share a key.
        m_byInode.try_emplace({device, inode, size, modified}, name);
        m_byPath.try_emplace({blob(4), size, modified}, name);
    }
    Check(db, result);
}

const std::string* KnownFiles::find(const FileIdentity& file) const
{
    // Device and inode are tried first and the resolved path second; both keys need size and
    // modification time to agree.
    const auto byInode = m_byInode.find({file.device, file.inode, file.size, file.modifiedNs});
    if (byInode != m_byInode.end())
        return &byInode->second;
    const auto byPath = m_byPath.find({file.realPath, file.size, file.modifiedNs});
    return byPath != m_byPath.end() ? &byPath->second : nullptr;
}

FileWriter::FileWriter(sqlite3* db)
    : m_db(db)
    , m_file(Prepare(db, "INSERT INTO curve_files VALUES (?, ?, ?, ?, ?, ?)"))
{
}

// The statement is prepared once in the constructor and rebound on each call; Step resets it for
// the next one.
void FileWriter::insert(sqlite3_int64 curve, const FileIdentity& file)
{
    sqlite3_stmt* f = m_file.get();
    sqlite3_bind_int64(f, 1, curve);
    sqlite3_bind_int64(f, 2, static_cast<sqlite3_int64>(file.device));
    sqlite3_bind_int64(f, 3, static_cast<sqlite3_int64>(file.inode));
    sqlite3_bind_int64(f, 4, file.size);
    sqlite3_bind_int64(f, 5, file.modifiedNs);
    // SQLITE_STATIC keeps the library from copying the path, which is enough because Step finishes
    // before this call returns.
    sqlite3_bind_blob64(f, 6, file.realPath.data(), file.realPath.size(), SQLITE_STATIC);
    Step(m_db, f);
}
