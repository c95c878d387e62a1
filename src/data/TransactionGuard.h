#pragma once

class TMainDataModule;

// One user-level save as one transaction of the connection: begun here,
// committed at the end of the scope, rolled back when an exception leaves the
// scope. Guards nest: only the outermost one talks to the engine, and a
// failure inside an inner guard rolls the whole transaction back. The data
// manager's saves hold one each; callers save through the data manager.
class TTransactionGuard
{
public:
    explicit TTransactionGuard(TMainDataModule& dataModule);
    ~TTransactionGuard() noexcept(false);

    TTransactionGuard(const TTransactionGuard&) = delete;
    TTransactionGuard& operator=(const TTransactionGuard&) = delete;

private:
    TMainDataModule& m_dataModule;
    int m_uncaughtAtStart;
};
