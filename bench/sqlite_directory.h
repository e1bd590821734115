// The same directory in SQLite, for comparison: one table
//   users(id INTEGER PRIMARY KEY, number INTEGER, surname TEXT, first_name TEXT, patronymic TEXT)
// with indexes on number, on (surname, first_name, patronymic) and on
// first_name. id is the record index; names are UTF-8, a missing name is NULL.
#ifndef ABONIX_BENCH_SQLITE_DIRECTORY_H_
#define ABONIX_BENCH_SQLITE_DIRECTORY_H_

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "directory/phone_base.h"

struct sqlite3;
struct sqlite3_stmt;

namespace abonix::bench {

// Executes statements that return nothing; false with the message on failure.
bool Exec(sqlite3* db, const std::string& sql, std::string* error);

class SqliteDirectory {
 public:
  SqliteDirectory() = default;
  ~SqliteDirectory();
  SqliteDirectory(const SqliteDirectory&) = delete;
  SqliteDirectory& operator=(const SqliteDirectory&) = delete;

  // Opens the database at db_path when it was built from this very directory
  // file (same size and modification time), else builds it there from base
  // first; *built tells which. An empty db_path builds it in memory.
  bool Open(const std::string& db_path, const std::string& zvon_path, const CPhoneBase& base,
            bool* built, std::string* error);

  sqlite3* db() const { return db_; }

 private:
  bool Fill(const std::string& zvon_path, const CPhoneBase& base, std::string* error);

  sqlite3* db_ = nullptr;
};

using SqlParam = std::variant<int64_t, std::string>;

// One prepared statement, kept for repeated runs.
class SqlQuery {
 public:
  SqlQuery(sqlite3* db, const std::string& sql);
  ~SqlQuery();
  SqlQuery(const SqlQuery&) = delete;
  SqlQuery& operator=(const SqlQuery&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  const std::string& error() const { return error_; }
  sqlite3_stmt* stmt() const { return stmt_; }

  // Binds params to ?1, ?2, ... and steps to the end, putting column 0 of
  // every row into ids (cleared first).
  bool Run(const std::vector<SqlParam>& params, std::vector<int32_t>* ids);

  // Binds params and resets the statement so that the caller can step it.
  bool Start(const std::vector<SqlParam>& params);

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  std::string error_;
};

}  // namespace abonix::bench

#endif  // ABONIX_BENCH_SQLITE_DIRECTORY_H_
