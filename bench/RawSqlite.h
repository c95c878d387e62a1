/*
 * Runs the floor's statements through the sqlite3 C API on one connection opened read-write on an
 * existing file, binding every parameter as text and reading every column back as text. Query
 * prepares, binds, steps and finalizes one statement per call; Exec hands a script of one or more
 * statements to sqlite3_exec.
 */
#pragma once

#include "RawFloor.h"

#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

// The floor on the embedded engine: the sqlite3 C API on a connection of its own.
class TRawSqlite final : public TRawFloor
{
public:
    explicit TRawSqlite(const std::string& file)
    {
        // Without SQLITE_OPEN_CREATE a missing file is an error, not a new empty database.
        if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file);
        // Waits up to five seconds for a lock held by another connection to the file before
        // failing with SQLITE_BUSY.
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~TRawSqlite() override { sqlite3_close(m_db); }
    TRawSqlite(const TRawSqlite&) = delete;
    TRawSqlite& operator=(const TRawSqlite&) = delete;

    size_t Query(const char* sql, const std::vector<std::string>& params,
                 std::vector<std::string>* out = nullptr) override
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_STATIC);
        size_t rows = 0;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            ++rows;
            if (out) {
                const int columns = sqlite3_column_count(stmt);
                for (int c = 0; c < columns; ++c) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                    // A NULL column comes back as an empty string.
                    out->emplace_back(text ? text : "");
                }
            }
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return rows;
    }

    void Exec(const char* sql) override
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : "error";
            sqlite3_free(error);
            throw std::runtime_error(message);
        }
    }

private:
    sqlite3* m_db = nullptr;
};
