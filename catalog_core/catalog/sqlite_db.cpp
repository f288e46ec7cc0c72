/*
 * Wraps SQLite's C calls so that a failure to open, prepare, bind, step or execute becomes a
 * SqliteError, and destructors free the handles. A Connection opens the file, its statements are
 * bound, stepped and read, and a WriteTransaction brackets such work through exec(). Statements
 * and transactions hold a plain pointer or reference to their connection, which must outlive them.
 */
#include "catalog_core/catalog/sqlite_db.h"

namespace tessellor::sqlite {

Connection::Connection(const std::filesystem::path& path, int busy_timeout_ms) {
    // SQLite takes the file name in UTF-8 on every system; on Windows the
    // native name is UTF-16 and the narrow one the ANSI code page, which
    // cannot hold every user folder name.
    const std::u8string name = path.u8string();
    const char* utf8_name = reinterpret_cast<const char*>(name.c_str());
    // SQLITE_OPEN_NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not
    // use it at the same time.
    const int rc = sqlite3_open_v2(utf8_name, &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still leave a handle, and its message is copied before the close frees
        // it.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(std::string("cannot open ") + utf8_name + ": " + message, rc & 0xff);
    }
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, busy_timeout_ms);
}

Connection::~Connection() { sqlite3_close(db_); }

void Connection::fail(int rc, const std::string& what) const {
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, becomes 5, SQLITE_BUSY.
    throw SqliteError(what + ": " + sqlite3_errmsg(db_), rc & 0xff);
}

void Connection::exec(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        throw SqliteError(std::string("sqlite: ") + message, rc & 0xff);
    }
}

Statement Connection::prepare(std::string_view sql) { return Statement(*this, sql); }

std::int64_t Connection::scalar_int(const char* sql) {
    Statement s(*this, sql);
    // A query without rows gives 0, and so does a NULL in the first column.
    return s.step() ? s.column_int(0) : 0;
}

int Connection::changes() const { return sqlite3_changes(db_); }

Statement::Statement(Connection& connection, std::string_view sql) : connection_(&connection) {
    const int rc = sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) connection.fail(rc, "sqlite prepare");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept : connection_(other.connection_), stmt_(other.stmt_) {
    // Finalizing a null statement does nothing, so the handle is freed once, by its new owner.
    other.stmt_ = nullptr;
}

Statement& Statement::bind(int index, std::string_view text) {
    const int rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    if (rc != SQLITE_OK) connection_->fail(rc, "sqlite bind");
    return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
    const int rc = sqlite3_bind_int64(stmt_, index, number);
    if (rc != SQLITE_OK) connection_->fail(rc, "sqlite bind");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    connection_->fail(rc, "sqlite step");
}

void Statement::run() {
    while (step()) {
    }
    reset();
}

void Statement::reset() {
    // A reset alone keeps the bound values; clearing them also drops the pointers to the caller's
    // text.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::string_view Statement::column_text(int index) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    // NULL gives an empty view, as empty text does; column_is_null() tells them apart. The view
    // points into SQLite's memory and ends with the next step or reset, or with the statement.
    if (!p) return {};
    return {p, static_cast<size_t>(sqlite3_column_bytes(stmt_, index))};
}

std::int64_t Statement::column_int(int index) const { return sqlite3_column_int64(stmt_, index); }

bool Statement::column_is_null(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }

WriteTransaction::WriteTransaction(Connection& connection) : connection_(connection) {
    // IMMEDIATE asks for the write lock here, so a busy database fails before the work starts
    // rather than at its first write.
    connection_.exec("BEGIN IMMEDIATE");
}

WriteTransaction::~WriteTransaction() {
    if (!done_) {
        // The ROLLBACK can fail, and an exception leaving a destructor would end the program.
        try {
            connection_.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

void WriteTransaction::commit() {
    connection_.exec("COMMIT");
    // Set only once COMMIT has succeeded: a failed one throws, and the destructor then tries the
    // rollback.
    done_ = true;
}

}  // namespace tessellor::sqlite
