/*
 * Copies the directory held by a CPhoneBase into a SQLite users table so that the same lookups can
 * be timed against SQLite. Open reuses a database file only if its source table matches the
 * directory file's size, modification time and record count. Otherwise Fill rebuilds the table in
 * a temporary file, which is then renamed onto db_path. SqlQuery keeps one prepared statement:
 * Start rebinds its parameters for callers that step it themselves, and Run collects column 0 of
 * every row.
 */
#include "bench/sqlite_directory.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>

#include "directory/cp1251.h"

namespace abonix::bench {

bool Exec(sqlite3* db, const std::string& sql, std::string* error) {
  char* message = nullptr;
  // The error message includes the failing SQL; SQLite's message buffer is released with
  // sqlite3_free.
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    *error = std::string(message ? message : "unknown error") + " in: " + sql;
    sqlite3_free(message);
    return false;
  }
  return true;
}

SqliteDirectory::~SqliteDirectory() {
  if (db_) sqlite3_close(db_);
}

// The directory file's identity: its size and modification time.
static bool SourceStamp(const std::string& zvon_path, int64_t* size, int64_t* mtime_ns) {
  struct stat st;
  if (stat(zvon_path.c_str(), &st) != 0) return false;
  *size = st.st_size;
  *mtime_ns = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

// Fails when the source table is absent or empty, or when any of the three stored values differs,
// so a stale or foreign database is rebuilt.
static bool IsBuiltFrom(sqlite3* db, int64_t size, int64_t mtime_ns, int records) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT size, mtime_ns, records FROM source", -1, &stmt, nullptr) !=
      SQLITE_OK) {
    return false;
  }
  bool same = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int64(stmt, 0) == size &&
              sqlite3_column_int64(stmt, 1) == mtime_ns && sqlite3_column_int64(stmt, 2) == records;
  sqlite3_finalize(stmt);
  return same;
}

bool SqliteDirectory::Open(const std::string& db_path, const std::string& zvon_path,
                           const CPhoneBase& base, bool* built, std::string* error) {
  int64_t size = 0, mtime_ns = 0;
  if (!SourceStamp(zvon_path, &size, &mtime_ns)) {
    *error = zvon_path + ": cannot stat";
    return false;
  }
  *built = false;
  // READWRITE without CREATE makes a missing file fail here rather than come back empty; an empty
  // db_path skips reuse entirely.
  if (!db_path.empty() &&
      sqlite3_open_v2(db_path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      IsBuiltFrom(db_, size, mtime_ns, base.RecordCount())) {
    // Give SQLite its fastest set-up for reading: the file mapped, a large cache.
    return Exec(db_, "PRAGMA mmap_size=8000000000; PRAGMA cache_size=-1000000;", error);
  }
  // Any handle left by a failed or stale open is closed before the rebuild.
  if (db_) sqlite3_close(db_);
  db_ = nullptr;

  // Build into a temporary file and rename it into place when complete.
  std::string temp = db_path.empty() ? ":memory:" : db_path + ".tmp";
  // Clears a leftover temporary file so that the build starts from an empty database.
  if (!db_path.empty()) std::remove(temp.c_str());
  if (sqlite3_open(temp.c_str(), &db_) != SQLITE_OK) {
    *error = temp + ": " + sqlite3_errmsg(db_);
    return false;
  }
  // Journaling and syncing are turned off for the one-time bulk load; a negative cache_size is in
  // KiB, so this is about 1 GB.
  if (!Exec(db_,
            "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-1000000;"
            "PRAGMA mmap_size=8000000000;",
            error) ||
      !Fill(zvon_path, base, error)) {
    return false;
  }
  // The stamp is written last, after all rows and indexes, so only a complete build can pass
  // IsBuiltFrom on a later Open.
  std::string source_sql =
      "CREATE TABLE source(size INTEGER, mtime_ns INTEGER, records INTEGER);"
      "INSERT INTO source VALUES(" +
      std::to_string(size) + "," + std::to_string(mtime_ns) + "," +
      std::to_string(base.RecordCount()) + ");";
  if (!Exec(db_, source_sql, error)) return false;
  *built = true;
  // An in-memory database stays open on db_, since closing it would discard it.
  if (db_path.empty()) return true;
  sqlite3_close(db_);
  db_ = nullptr;
  if (std::rename(temp.c_str(), db_path.c_str()) != 0) {
    *error = "cannot rename " + temp + " to " + db_path;
    return false;
  }
  if (sqlite3_open_v2(db_path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    *error = db_path + ": " + sqlite3_errmsg(db_);
    return false;
  }
  return Exec(db_, "PRAGMA mmap_size=8000000000; PRAGMA cache_size=-1000000;", error);
}

// One name array as UTF-8.
template <typename Name>
static std::vector<std::string> Utf8Names(size_t count, Name name) {
  // Each name is converted once here, so the row loop only binds pointers into these vectors.
  std::vector<std::string> out;
  out.reserve(count);
  for (size_t j = 0; j < count; ++j) out.push_back(Cp1251ToUtf8(name(j)));
  return out;
}

static void BindName(sqlite3_stmt* stmt, int column, uint32_t index, uint32_t sentinel,
                     const std::vector<std::string>& names) {
  // Indexes above the sentinel or past the end of names bind NULL, which is how missing names
  // become NULL columns.
  if (index > sentinel || index >= names.size()) {
    sqlite3_bind_null(stmt, column);
  } else {
    const std::string& name = names[index];
    // SQLITE_STATIC does not copy, which relies on the name vectors living until Fill has finished
    // stepping.
    sqlite3_bind_text(stmt, column, name.data(), int(name.size()), SQLITE_STATIC);
  }
}

bool SqliteDirectory::Fill(const std::string& zvon_path, const CPhoneBase& base,
                           std::string* error) {
  // BEGIN opens one transaction for the whole insert loop, and the final Exec commits it.
  if (!Exec(db_,
            "CREATE TABLE users(id INTEGER PRIMARY KEY, number INTEGER NOT NULL, surname TEXT,"
            " first_name TEXT, patronymic TEXT); BEGIN;",
            error)) {
    return false;
  }
  std::vector<std::string> surnames =
      Utf8Names(base.SurnameCount(), [&](size_t j) { return base.SurnameEntry(j); });
  std::vector<std::string> first_names =
      Utf8Names(base.FirstNameCount(), [&](size_t j) { return base.FirstNameEntry(j); });
  std::vector<std::string> patronymics =
      Utf8Names(base.PatronymicCount(), [&](size_t j) { return base.PatronymicEntry(j); });
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db_, "INSERT INTO users VALUES(?1, ?2, ?3, ?4, ?5)", -1, &insert,
                         nullptr) != SQLITE_OK) {
    *error = sqlite3_errmsg(db_);
    return false;
  }
  std::fprintf(stderr, "Building the SQLite copy of %s ...\n", zvon_path.c_str());
  for (int i = 0; i < base.RecordCount(); ++i) {
    // The id is the record index, so query results map straight back to CPhoneBase records.
    sqlite3_bind_int64(insert, 1, i);
    sqlite3_bind_int64(insert, 2, base.NumberAt(i));
    BindName(insert, 3, base.SurnameAt(i), kNoSurname, surnames);
    BindName(insert, 4, base.FirstNameAt(i), kNoName, first_names);
    BindName(insert, 5, base.PatronymicAt(i), kNoName, patronymics);
    if (sqlite3_step(insert) != SQLITE_DONE) {
      *error = sqlite3_errmsg(db_);
      sqlite3_finalize(insert);
      return false;
    }
    // All five parameters are rebound on every row, so a reset without clearing bindings is
    // enough.
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  // The indexes are built after the bulk insert, and ANALYZE gathers statistics for the planner.
  return Exec(db_,
              "COMMIT;"
              "CREATE INDEX users_number ON users(number);"
              "CREATE INDEX users_owner ON users(surname, first_name, patronymic);"
              "CREATE INDEX users_first_name ON users(first_name);"
              "ANALYZE;",
              error);
}

SqlQuery::SqlQuery(sqlite3* db, const std::string& sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
    error_ = std::string(sqlite3_errmsg(db)) + " in: " + sql;
    // stmt_ is set to null so that ok() reports the failure, and error() holds the message
    // together with the SQL.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

SqlQuery::~SqlQuery() { sqlite3_finalize(stmt_); }

bool SqlQuery::Start(const std::vector<SqlParam>& params) {
  sqlite3_reset(stmt_);
  // Clearing the bindings turns parameters left over from an earlier run into NULL; params[i]
  // binds to ?(i+1).
  sqlite3_clear_bindings(stmt_);
  for (size_t i = 0; i < params.size(); ++i) {
    int rc;
    if (const std::string* text = std::get_if<std::string>(&params[i])) {
      // SQLITE_TRANSIENT makes SQLite copy the text, so params need not outlive this call.
      rc = sqlite3_bind_text(stmt_, int(i + 1), text->data(), int(text->size()), SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_int64(stmt_, int(i + 1), std::get<int64_t>(params[i]));
    }
    if (rc != SQLITE_OK) {
      error_ = sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

bool SqlQuery::Run(const std::vector<SqlParam>& params, std::vector<int32_t>* ids) {
  ids->clear();
  if (!Start(params)) return false;
  int rc;
  while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) ids->push_back(sqlite3_column_int(stmt_, 0));
  // Only SQLITE_DONE means every row was read; on any other code, ids keeps the rows collected so
  // far.
  if (rc != SQLITE_DONE) {
    error_ = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

}  // namespace abonix::bench
