// Opening the archive and reading its records.
#include "vandesk/archive/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vandesk/archive/record_columns.h"
#include "vandesk/archive/store/archive_state.h"
#include "vandesk/archive/store/postgres_store.h"
#include "vandesk/archive/store/sqlite_store.h"
#include "vandesk/archive/store/store_sql.h"
#include "vandesk/base/logger_serial.h"
#include "vandesk/postgres/postgres_uri.h"

namespace {

// Opens an archive, checks records and passes reads and writes on to the store that holds them.
// OpenArchive picks the backend from the text it is given, a server's URI or a folder, and on
// success hangs an ArchiveState on the Archive: the backend, its store handle, the folder's
// descriptor, the location and the read-only mark. The functions that append, list, show, search
// and export use that state without testing it, so they need a successful open first. CloseArchive
// gives it all back and leaves the Archive null again.
bool EndsWithin(const char* text, std::size_t size) {
  return strnlen(text, size) < size;
}

// The terminator is looked for first, because the loop runs until it meets one and would otherwise
// read past the field. An empty text passes.
bool PrintableWithin(const char* text, std::size_t size) {
  if (!EndsWithin(text, size)) return false;
  for (; *text != '\0'; ++text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is -61 and would count as below 0x20; the
    // cast makes it 195, so accented text passes.
    if (static_cast<unsigned char>(*text) < 0x20 || *text == 0x7F) return false;
  }
  return true;
}

// A server archive: no folder; its location keeps the URI with its password masked, for messages.
ArchiveResult OpenServerArchive(const char* uri, const ArchiveOptions& options, Archive& archive,
                                ArchiveMessage& message) {
  const StoreBackend& backend = PostgresBackend();
  const StoreOptions store{options.create, options.busyTimeoutMs, options.readOnly};
  StoreHandle* handle = nullptr;
  const ArchiveResult opened = backend.open(uri, store, &handle, message);
  if (opened != ARCHIVE_OK) return opened;
  // The folder descriptor of -1 marks an archive without a folder, and CloseArchive then closes
  // none.
  archive.state = new ArchiveState{&backend, handle, -1, {}, options.readOnly, {}};
  std::snprintf(archive.state->location, sizeof archive.state->location, "%s",
                MaskPassword(uri).c_str());
  return ARCHIVE_OK;
}

// Opens the archive as `options` ask, once.
ArchiveResult OpenArchiveAs(const char* folder, const ArchiveOptions& options, Archive& archive,
                            ArchiveMessage& message) {
  // Cleared before anything can fail, so a failed open leaves a null state. An archive still open
  // must be closed beforehand, since its state is not released here.
  archive = Archive{};
  if (IsPostgresUri(folder)) return OpenServerArchive(folder, options, archive, message);
  // A length equal to the limit is refused too, as the terminator needs a place. This comes before
  // mkdir, so a refused name leaves no folder behind.
  if (std::strlen(folder) >= ARCHIVE_LOCATION_SIZE) {
    return ArchiveFault(message, ARCHIVE_NAME_TOO_LONG, "the archive's folder name is too long");
  }
  // A folder that exists already is fine, also when another process made it a moment ago. If the
  // name belongs to a plain file, the O_DIRECTORY open below refuses it.
  if (options.create != 0 && mkdir(folder, 0777) != 0 && errno != EEXIST) {
    return ArchiveFault(message, ResultOfErrno(errno), "cannot make the archive %s (%s)", folder,
                        std::strerror(errno));
  }
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const ArchiveResult result = errno == ENOENT ? ARCHIVE_NOT_FOUND : ResultOfErrno(errno);
    return ArchiveFault(message, result, "cannot open the archive %s (%s)", folder,
                        std::strerror(errno));
  }
  const StoreBackend& backend = SqliteBackend();
  const StoreOptions store{options.create, options.busyTimeoutMs, options.readOnly};
  StoreHandle* handle = nullptr;
  const ArchiveResult opened = backend.open(folder, store, &handle, message);
  if (opened != ARCHIVE_OK) {
    // No ArchiveState owns the descriptor yet, so CloseArchive could not close it later.
    close(fd);
    return opened;
  }
  archive.state = new ArchiveState{&backend, handle, fd, {}, options.readOnly, {}};
  std::snprintf(archive.state->location, sizeof archive.state->location, "%s", folder);
  return ARCHIVE_OK;
}

}  // namespace

ArchiveResult OpenArchive(const char* folder, const ArchiveOptions& options, Archive& archive,
                          ArchiveMessage& message) {
  const ArchiveResult result = OpenArchiveAs(folder, options, archive, message);
  // Only ARCHIVE_UNWRITABLE leads to a second try, and only when the caller allowed it and the
  // first try was not read-only already. Any other fault goes back as it is.
  if (result != ARCHIVE_UNWRITABLE || !options.readWhenUnwritable || options.readOnly)
    return result;
  ArchiveOptions reading = options;
  // The second try must not make a folder or a database, whatever the caller asked for.
  reading.create = false;
  reading.readOnly = true;
  return OpenArchiveAs(folder, reading, archive, message);
}

// Tells how the open ended, not what was asked: after OpenArchive fell back to reading, this is
// true although the caller's options had readOnly off.
bool ArchiveIsReadOnly(const Archive& archive) {
  return archive.state != nullptr && archive.state->readOnly;
}

void CloseArchive(Archive& archive) {
  // Makes a second close, or closing an archive that never opened, do nothing.
  if (archive.state == nullptr) return;
  archive.state->backend->close(archive.state->store);
  if (archive.state->folderFd >= 0) close(archive.state->folderFd);
  delete archive.state;
  archive = Archive{};
}

ArchiveResult CheckRecordFacts(const MissionRecord& record, ArchiveMessage& message) {
  // The bound is tested first, so IsLoggerSerial is never handed a field without an end.
  if (!EndsWithin(record.serial, sizeof record.serial) || !IsLoggerSerial(record.serial)) {
    return ArchiveFault(message, ARCHIVE_BAD_RECORD,
                        "a record's serial must be 16 hexadecimal digits (0-9, A-F)");
  }
  if (std::strcmp(record.unit, "C") != 0 && std::strcmp(record.unit, "F") != 0) {
    return ArchiveFault(message, ARCHIVE_BAD_RECORD, "a record's unit must be C or F");
  }
  const struct {
    const char* text;
    std::size_t size;
  } texts[] = {{record.missionStart, sizeof record.missionStart},
               {record.firstSample, sizeof record.firstSample},
               {record.lastSample, sizeof record.lastSample},
               {record.loggerClock, sizeof record.loggerClock}};
  for (const auto& text : texts) {
    if (!PrintableWithin(text.text, text.size)) {
      return ArchiveFault(message, ARCHIVE_BAD_RECORD, "a record's time is not a time");
    }
  }
  return ARCHIVE_OK;
}

ArchiveResult AppendRecords(Archive& archive, MissionRecord* records, int32_t count,
                            ArchiveMessage& message) {
  // Every record is checked before the first is handed to the store: if the third of five is bad,
  // none of the five is appended.
  for (int32_t i = 0; i < count; ++i) {
    const ArchiveResult checked = CheckRecordFacts(records[i], message);
    if (checked != ARCHIVE_OK) return checked;
  }
  return archive.state->backend->append(archive.state->store, records, count, message);
}

ArchiveResult ListRecords(Archive& archive, const RecordFilter& filter, RecordVisitor visit,
                          void* context, ArchiveMessage& message) {
  return archive.state->backend->list(archive.state->store, filter, visit, context, message);
}

ArchiveResult ShowRecord(Archive& archive, int64_t id, MissionRecord& record,
                         ArchiveMessage& message) {
  const ArchiveResult result =
      archive.state->backend->get(archive.state->store, id, record, message);
  if (result != ARCHIVE_OK) return result;
  // The stored record alone does not answer sameMissionAs, so it is looked up with the record's
  // own id as the bound. A fault here is returned although `record` is already filled.
  return FindSameMission(archive, record.id, record, message);
}

ArchiveResult FindSameMission(Archive& archive, int64_t beforeId, MissionRecord& record,
                              ArchiveMessage& message) {
  std::vector<std::string> params;
  // Parameters follow the order of this list, not that of RECORD_COLUMNS, with beforeId last;
  // SQL_FIND_SAME_MISSION has to take them in the same order. A name that RECORD_COLUMNS lacks
  // would add no parameter and shift those after it.
  for (const char* name : {"serial", "mission_start", "samples", "first_sample", "last_sample",
                           "minimum", "maximum", "mean", "mean_kinetic"}) {
    for (int i = 0; i < RECORD_COLUMN_COUNT; ++i) {
      if (std::strcmp(RECORD_COLUMNS[i].name, name) != 0) continue;
      char text[RECORD_NAME_SIZE];
      FormatColumn(record, RECORD_COLUMNS[i], text, sizeof text);
      params.emplace_back(text);
    }
  }
  params.push_back(std::to_string(beforeId));
  return archive.state->backend->firstId(archive.state->store, SQL_FIND_SAME_MISSION, params,
                                         record.sameMissionAs, message);
}

ArchiveResult ExportRecords(Archive& archive, RecordVisitor visit, void* context,
                            ArchiveMessage& message) {
  return archive.state->backend->walk(archive.state->store, visit, context, message);
}
