#pragma once
// A thin RAII layer over SQLite: one connection, prepared statements with
// bound parameters (never SQL built from data), and write transactions that
// start with BEGIN IMMEDIATE and roll back unless committed.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tessellor::sqlite {

// A failed SQLite call; code() is SQLite's primary result code.
class SqliteError : public std::runtime_error {
public:
    SqliteError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

class Statement;

class Connection {
public:
    // Opens (creating when missing) the file with the busy time-out given.
    Connection(const std::filesystem::path& path, int busy_timeout_ms);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs statements without parameters or results.
    void exec(const char* sql);
    Statement prepare(std::string_view sql);
    // The first column of the first row of a query without parameters, as an integer.
    std::int64_t scalar_int(const char* sql);
    int changes() const;
    sqlite3* handle() const { return db_; }
    [[noreturn]] void fail(int rc, const std::string& what) const;

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement(Connection& connection, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters are numbered from 1; text is bound as a copy-free view that
    // must live until the next step().
    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t number);
    // True while a row is available; false when done.
    bool step();
    // Runs to completion (statements without rows), then resets for reuse.
    void run();
    void reset();
    std::string_view column_text(int index) const;
    std::int64_t column_int(int index) const;
    bool column_is_null(int index) const;

private:
    Connection* connection_;
    sqlite3_stmt* stmt_ = nullptr;
};

// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless commit() ran.
class WriteTransaction {
public:
    explicit WriteTransaction(Connection& connection);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void commit();

private:
    Connection& connection_;
    bool done_ = false;
};

}  // namespace tessellor::sqlite
