#pragma once

#include "RawFloor.h"

#include <libpq-fe.h>
#include <stdexcept>
#include <string>
#include <vector>

// The floor on the server engine: libpq on a connection of its own, each
// statement sent with its parameters (PQexecParams, text results) and its
// whole result taken at once.
class TRawPostgres final : public TRawFloor
{
public:
    // Parameters as libpq's keywords (host, port, dbname, user, password);
    // whatever is left out comes from libpq's own defaults (PGUSER, ~/.pgpass).
    explicit TRawPostgres(const std::vector<std::pair<std::string, std::string>>& parameters)
    {
        std::vector<const char*> keywords, values;
        for (const auto& [keyword, value] : parameters) {
            if (value.empty())
                continue;
            keywords.push_back(keyword.c_str());
            values.push_back(value.c_str());
        }
        keywords.push_back(nullptr);
        values.push_back(nullptr);
        m_conn = PQconnectdbParams(keywords.data(), values.data(), 0);
        if (PQstatus(m_conn) != CONNECTION_OK) {
            const std::string message = PQerrorMessage(m_conn);
            PQfinish(m_conn);
            throw std::runtime_error(message);
        }
        Exec("Set client_encoding To 'UTF8'; Set TimeZone To 'UTC'");
    }
    ~TRawPostgres() override { PQfinish(m_conn); }
    TRawPostgres(const TRawPostgres&) = delete;
    TRawPostgres& operator=(const TRawPostgres&) = delete;

    size_t Query(const char* sql, const std::vector<std::string>& params,
                 std::vector<std::string>* out = nullptr) override
    {
        std::vector<const char*> values;
        for (const std::string& param : params)
            values.push_back(param.c_str());
        PGresult* result = PQexecParams(m_conn, Numbered(sql).c_str(), static_cast<int>(values.size()), nullptr,
                                        values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const std::string message = PQresultErrorMessage(result);
            PQclear(result);
            throw std::runtime_error(message);
        }
        const int rows = PQntuples(result);
        if (out) {
            const int columns = PQnfields(result);
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c)
                    out->emplace_back(PQgetvalue(result, r, c), static_cast<size_t>(PQgetlength(result, r, c)));
            }
        }
        PQclear(result);
        return static_cast<size_t>(rows);
    }

    void Exec(const char* sql) override
    {
        PGresult* result = PQexec(m_conn, sql);
        const ExecStatusType status = PQresultStatus(result);
        const std::string message = PQresultErrorMessage(result);
        PQclear(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            throw std::runtime_error(message);
    }

private:
    // "?" placeholders as the server numbers them ($1, $2, ...); the floor's
    // statements hold no "?" of their own.
    static std::string Numbered(const char* sql)
    {
        std::string text;
        int n = 0;
        for (const char* c = sql; *c; ++c) {
            if (*c == '?')
                text += '$' + std::to_string(++n);
            else
                text += *c;
        }
        return text;
    }

    PGconn* m_conn = nullptr;
};
