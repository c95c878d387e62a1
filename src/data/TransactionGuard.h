#pragma once

class TFrameManager;

// One user-level save as one transaction: begun here, committed at the end of
// the scope, rolled back when an exception leaves the scope. Guards nest: only
// the outermost one talks to the engine, and a failure inside an inner guard
// rolls the whole transaction back.
class TTransactionGuard
{
public:
    explicit TTransactionGuard(TFrameManager& manager);
    ~TTransactionGuard() noexcept(false);

    TTransactionGuard(const TTransactionGuard&) = delete;
    TTransactionGuard& operator=(const TTransactionGuard&) = delete;

private:
    TFrameManager& m_manager;
    int m_uncaughtAtStart;
    bool m_outermost;
};
