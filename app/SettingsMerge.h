#pragma once
// Saving a session's settings without losing what another writer (a second
// viewer, voxacurve config) put into the file while the session ran.
//
// The record is compared field by field. A field is one named member of the
// record (a text field with its length byte and all its characters; each
// reserved or unread block as one), except for the values that only make
// sense together and so count as one field each: the window size
// (WindowWidth and WindowHeight), the level scale (LevelRange and LevelTop)
// and the impedance scale (ImpedanceStep and ImpedanceBase). A session that
// changed one half of such a pair saves both halves, so a save never mixes
// a zoom or a size of two sessions.

#include "app/ConfigFile.h"
#include "app/SettingsRecord.h"

#include <cstddef>
#include <string>
#include <vector>

// One field of the merge: its name and its bytes in the record.
struct SettingsField {
    const char* name;
    std::size_t offset;
    std::size_t size;
};

// The fields in record order; together they cover every byte once.
const std::vector<SettingsField>& SettingsFields();

// The record to save: for every field whose value in the session equals its
// value at the start of the session, the value the file holds now; every
// field the session changed keeps the session's value.
SettingsRecord MergeSettings(
    const SettingsRecord& atStart, const SettingsRecord& session, const SettingsRecord& current);

// The viewer's save: under the configuration's lock (ConfigLock) the file at
// path is read again and merged with the session (MergeSettings), and the
// result written (WriteConfigFile). Where the file cannot be read (missing,
// short, unreadable) the session is written as it is. busy when another
// writer kept the lock through the whole wait; nothing is written then.
SaveOutcome SaveSessionSettings(
    const std::string& path, const SettingsRecord& atStart, const SettingsRecord& session);

// Why a save of the configuration at path failed, in words: the system's
// reason, or for a busy lock who kept it (ConfigLockBusyText).
std::string SaveProblemText(const SaveOutcome& outcome, const std::string& path);
