// The measurement library: every record read from an instrument or opened from a file, kept
// once per instrument and archive key in an SQLite file or on a PostgreSQL server, with its
// wire image, the columns it is searched by and the history of its comment.
//
// The archive on show adds what it reads or opens (AddRecords), the window browses matches
// through TLibraryTableModel, and "Open" puts the matches of one model on show (Archive).
#pragma once

#include "library/library_filter.h"
#include "library/library_location.h"
#include "link/kadrel_types.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TLibraryDatabase;
class TModelDriver;

// Where records came from.
enum class TSourceKind { InstrumentRead, File };

struct TRecordSource {
    TSourceKind Kind = TSourceKind::File;
    // The file's path, or the port of the instrument read.
    QString Path;
    // When the records were read or opened; now when not set.
    QDateTime At;
};

// What one AddRecords did.
struct TImportResult {
    // Records given, duplicates among them counted once.
    int Records = 0;
    // Records new to the library.
    int Added = 0;
    // Comment versions added: comments new to the library or changed.
    int CommentVersions = 0;
};

// One record as the library lists it.
struct TLibraryRecord {
    qint64 Id = 0;
    TKadrelType Model = devUnknown;
    // The serial number word, or UnknownSerial.
    int Serial = UnknownSerial;
    TKadrelDateTime DateTime{};
    // Date and time to the minute as one ordered number (MinuteKey).
    qint64 MinuteKey = 0;
    uint16_t Num = 0;
    QString Name;
    // Mean strength in MPa (AN, TL, EG) or mean force in kN (FX); NAN without probes.
    double MainValue = 0;
    int ProbeCount = 0;
    // The newest comment, in the stored comment form.
    QString Comment;
    TSourceKind SourceKind = TSourceKind::File;
    QString SourcePath;
    QDateTime AddedAt;
};

// One version of a record's comment.
struct TCommentVersion {
    QString Text;
    QDateTime WrittenAt;
    QString UserName;
};

// Figures of the main values of the matches; values that are not numbers are only counted.
struct TLibrarySummary {
    qint64 Records = 0;
    qint64 NotNumbers = 0;
    double Mean = 0;
    double Min = 0;
    double Max = 0;
    // Sample standard deviation (divisor n - 1); NAN for fewer than two values.
    double StdDev = 0;
};

// A record's main value with its archive key, for the statistics of matches.
struct TLibraryValue {
    TKadrelDateTime DateTime{};
    uint16_t Num = 0;
    // As MainValue of TLibraryRecord: NAN for a record without probes.
    double MainValue = 0;
};

struct TLibraryInstrument {
    TKadrelType Model = devUnknown;
    int Serial = UnknownSerial;
    qint64 Records = 0;
};

class TLibrary
{
public:
    // Opens the library, making or bringing its tables up to date. Throws TLibraryError.
    explicit TLibrary(const TLibraryLocation& location);
    ~TLibrary();
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;

    const TLibraryLocation& Location() const;

    // Adds the driver's records `first` to `first + count - 1`, keyed by the driver's
    // identification record, in one transaction: all of them or, when it throws TLibraryError,
    // none. Records already there stay as they are; a comment that is not empty and that the
    // record has never had adds a version.
    TImportResult AddRecords(TModelDriver& driver, int first, int count,
                             const TRecordSource& source);
    TImportResult AddRecords(TModelDriver& driver, const TRecordSource& source);

    qint64 Count(const TLibraryFilter& filter);
    // At most `limit` matches in archive order (newest first), those after `after` when given.
    std::vector<TLibraryRecord> Find(const TLibraryFilter& filter, int limit,
                                     const TLibraryRecord* after = nullptr);
    // The models the matches are of, in device type order.
    std::vector<TKadrelType> ModelsOf(const TLibraryFilter& filter);
    std::vector<TLibraryInstrument> Instruments();

    // The matches of `model` as the content of an archive file of that model, in archive
    // order, each with its newest comment. The identification record is the instrument's when
    // all matches are of one known instrument, else empty.
    QByteArray Archive(const TLibraryFilter& filter, TKadrelType model);

    // The record of an instrument with this archive key.
    std::optional<qint64> FindRecord(TKadrelType model, int serial, const TArchBase& key);
    // The records of every instrument of `model` with this archive key.
    std::vector<qint64> FindRecords(TKadrelType model, const TArchBase& key);
    // Newest first.
    std::vector<TCommentVersion> CommentHistory(qint64 recordId);
    // Adds a version when `text` differs from the newest (an empty text clears the comment);
    // false when it does not.
    bool SetComment(qint64 recordId, const QString& text);

    TLibrarySummary Summarize(const TLibraryFilter& filter);
    // The main values of every match, in archive order (newest first).
    std::vector<TLibraryValue> MainValues(const TLibraryFilter& filter);

private:
    std::unique_ptr<TLibraryDatabase> m_db;
};
