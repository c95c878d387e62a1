#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The floor the benchmarks measure against: hand-written statements through
// an engine's own C library, every value read as text into plain arrays.
class TRawFloor
{
public:
    virtual ~TRawFloor() = default;

    // Runs a statement with text parameters ("?" placeholders); every column
    // of every row is appended to `out` as text. Returns the number of rows.
    virtual size_t Query(const char* sql, const std::vector<std::string>& params,
                         std::vector<std::string>* out = nullptr) = 0;

    // Runs statements without parameters, results dropped.
    virtual void Exec(const char* sql) = 0;
};
