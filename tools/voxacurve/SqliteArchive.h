#pragma once
// What a database of the export holds beside its curves and points: the
// record of its format and settings, and the identity of each curve's file,
// so that an --append adds to it only what belongs and nothing twice.

#include "tools/voxacurve/SqliteDatabase.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

// The settings every curve of one database shares.
struct ArchiveSettings {
    int perOctave = 48; // 0: the curves' own bins
    std::optional<int> smoothing; // N of 1/N octave
};

// Makes the tables of a new database and records its format and settings.
void CreateArchiveTables(sqlite3* db, const ArchiveSettings& settings);

// Refuses (DatabaseError, in words) a database to append to that holds
// anything the export does not make, lacks or changed a table of it, has
// another format or other settings.
void CheckArchiveToAppend(sqlite3* db, const ArchiveSettings& settings);

// A curve file as the database knows it. Device and inode alone are not
// stable across runs (a disk mounted again may get another device number, an
// inode is reused once its file is gone), nor is a path (links, hard links):
// a file is the same when its size and time of change agree and either its
// device and inode or its path with the links followed do.
struct FileIdentity {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modifiedNs = 0;
    std::string realPath;
};

// The identity of the file the path names; none when it cannot be looked at.
std::optional<FileIdentity> IdentityOfFile(const std::string& path);

// The files of the curves in a database, to find a file again.
class KnownFiles
{
public:
    // Reads the files of the database's curves.
    void load(sqlite3* db);

    // The name the database holds the file's curve under, when it does.
    const std::string* find(const FileIdentity& file) const;

private:
    std::map<std::tuple<std::uint64_t, std::uint64_t, std::int64_t, std::int64_t>, std::string>
        m_byInode;
    std::map<std::tuple<std::string, std::int64_t, std::int64_t>, std::string> m_byPath;
};

// Records the files of new curves, within the caller's transaction.
class FileWriter
{
public:
    explicit FileWriter(sqlite3* db);

    void insert(sqlite3_int64 curve, const FileIdentity& file);

private:
    sqlite3* m_db;
    Statement m_file;
};
