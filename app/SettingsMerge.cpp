/*
 * Builds the merge's field table from the record's layout and uses it to combine three snapshots
 * of the settings. Each entry names a member and takes its byte range from offsetof and sizeof. A
 * pair entry spans from the first member's start to the second's end, so any padding between the
 * two belongs to the pair. MergeSettings starts from the session and, field by field, takes the
 * file's current bytes wherever the session still equals the start. SaveSessionSettings keeps the
 * configuration lock across the reread and the write, so no other writer's save can fall between
 * them.
 */
#include "app/SettingsMerge.h"

#include "app/ConfigLock.h"

#include <cerrno>
#include <cstring>

namespace
{

// clang-format off
#define VOXA_FIELD(member) \
    SettingsField {#member, offsetof(SettingsRecord, member), sizeof(SettingsRecord::member)}
// Two neighbouring members that count as one field.
#define VOXA_PAIR(first, second) \
    SettingsField {#first "+" #second, offsetof(SettingsRecord, first), \
        offsetof(SettingsRecord, second) + sizeof(SettingsRecord::second) \
            - offsetof(SettingsRecord, first)}
// clang-format on

const std::vector<SettingsField> kFields {
    VOXA_FIELD(BoardCse),
    VOXA_FIELD(BoardCst),
    VOXA_FIELD(BoardSnd),
    VOXA_FIELD(BoardNt),
    VOXA_FIELD(GridColor),
    VOXA_FIELD(SignalColor),
    VOXA_FIELD(AxisPanelColor),
    VOXA_FIELD(PhaseColor),
    VOXA_FIELD(DataWindowColor),
    VOXA_FIELD(InscriptionColor),
    VOXA_FIELD(SpareColor),
    VOXA_FIELD(reserved32),
    VOXA_FIELD(BoardAddress),
    VOXA_FIELD(BoardWaitMs),
    VOXA_FIELD(reserved52),
    VOXA_PAIR(WindowWidth, WindowHeight),
    VOXA_FIELD(reserved58),
    VOXA_FIELD(SpeedOfSound),
    VOXA_FIELD(reserved84),
    VOXA_FIELD(PrintBlackWhite),
    VOXA_FIELD(PrintToBmp),
    VOXA_FIELD(PrintLandscape),
    VOXA_FIELD(BmpDirectory),
    VOXA_FIELD(CurveDirectory),
    VOXA_FIELD(reserved603),
    VOXA_FIELD(SplashLine1),
    VOXA_FIELD(SplashLine2),
    VOXA_FIELD(WindowStateCode),
    VOXA_FIELD(reserved1372),
    VOXA_FIELD(SignalMemoryBytes),
    VOXA_FIELD(reserved1884),
    VOXA_FIELD(TestLevel),
    VOXA_FIELD(reserved1892),
    VOXA_FIELD(TestSignalFile),
    VOXA_FIELD(reserved2152),
    VOXA_FIELD(AnalysisWindow),
    VOXA_FIELD(reserved3432),
    VOXA_FIELD(DelayCorrection),
    VOXA_FIELD(ResponseUnit),
    VOXA_FIELD(WaterfallRange),
    VOXA_FIELD(WaterfallLowHz),
    VOXA_FIELD(WaterfallHighHz),
    VOXA_FIELD(unread4240),
    VOXA_PAIR(ImpedanceStep, ImpedanceBase),
    VOXA_FIELD(reserved4252),
    VOXA_FIELD(ResponseAveragings),
    VOXA_FIELD(DistortionAveragings),
    VOXA_FIELD(ResponseFftLength),
    VOXA_FIELD(reserved4272),
    VOXA_FIELD(DistortionFftLength),
    VOXA_FIELD(reserved4280),
    VOXA_PAIR(LevelRange, LevelTop),
    VOXA_FIELD(reserved4292),
    VOXA_FIELD(SmoothingBars),
    VOXA_FIELD(reserved4300),
    VOXA_FIELD(SerialResistor),
    VOXA_FIELD(ReferenceVoltage),
    VOXA_FIELD(reserved4328),
    VOXA_FIELD(ResponseAnalysisStart),
    VOXA_FIELD(reserved4336),
    VOXA_FIELD(DistortionAnalysisStart),
    VOXA_FIELD(reserved4344),
    VOXA_FIELD(WaterfallSpectra),
    VOXA_FIELD(reserved4368),
    VOXA_FIELD(MaxDacValue),
    VOXA_FIELD(reserved4388),
    VOXA_FIELD(unread4452),
    VOXA_FIELD(unread4456),
    VOXA_FIELD(reserved4460),
    VOXA_FIELD(unread4464),
    VOXA_FIELD(unread4468),
    VOXA_FIELD(reserved4469),
    VOXA_FIELD(DistortionLogAxis),
    VOXA_FIELD(reserved4471),
    VOXA_FIELD(SoundOn),
    VOXA_FIELD(GoToImpulse),
    VOXA_FIELD(unread4475),
    VOXA_FIELD(unread4476),
    VOXA_FIELD(unread4477),
    VOXA_FIELD(reserved4478),
    VOXA_FIELD(SmoothingWidth),
    VOXA_FIELD(WaterfallSmoothing),
    VOXA_FIELD(DewrapPhaseStep),
    VOXA_FIELD(DewrapStartHz),
    VOXA_FIELD(reserved4496),
    VOXA_FIELD(SmoothingMode),
    VOXA_FIELD(reserved6804),
};

#undef VOXA_PAIR
#undef VOXA_FIELD

const unsigned char* bytesOf(const SettingsRecord& record)
{
    // Views the record as raw bytes, which the field offsets index.
    return reinterpret_cast<const unsigned char*>(&record);
}

} // namespace

const std::vector<SettingsField>& SettingsFields()
{
    // The table is a namespace-scope constant, so the returned reference stays valid for the whole
    // run.
    return kFields;
}

SettingsRecord MergeSettings(
    const SettingsRecord& atStart, const SettingsRecord& session, const SettingsRecord& current)
{
    // Starting from the session means a byte outside every entry keeps the session's value.
    SettingsRecord merged = session;
    auto* out = reinterpret_cast<unsigned char*>(&merged);
    // For example, a session that changed only GridColor keeps its GridColor. A SpeedOfSound that
    // another writer saved meanwhile is copied from current, because the session's SpeedOfSound
    // still matches atStart.
    for (const SettingsField& field : kFields) {
        // A pair is compared as one block, so a change to either half keeps both of the session's
        // halves.
        if (std::memcmp(
                bytesOf(session) + field.offset, bytesOf(atStart) + field.offset, field.size)
            == 0)
            std::memcpy(out + field.offset, bytesOf(current) + field.offset, field.size);
    }
    return merged;
}

SaveOutcome SaveSessionSettings(
    const std::string& path, const SettingsRecord& atStart, const SettingsRecord& session)
{
    // The lock is held until the function returns, covering both the reread and the write.
    const ConfigLock lock(path);
    // EWOULDBLOCK with busy set: SaveProblemText then names the lock holder instead of the errno
    // text, and nothing has been read or written.
    if (lock.state() == ConfigLock::State::Busy)
        return {EWOULDBLOCK, true};
    // Value-initialized before ReadConfigFile fills it.
    SettingsRecord current {};
    const bool reread = ReadConfigFile(path, current);
    // When the reread fails, the session is written whole, so nothing from another writer can be
    // kept.
    return WriteConfigFile(path, reread ? MergeSettings(atStart, session, current) : session);
}

std::string SaveProblemText(const SaveOutcome& outcome, const std::string& path)
{
    // A busy lock is described by ConfigLockBusyText; any other failure by the system's text for
    // its errno value.
    return outcome.busy ? ConfigLockBusyText(path) : std::strerror(outcome.error);
}
