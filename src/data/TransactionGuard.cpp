#include "data/TransactionGuard.h"

#include "core/DatabaseError.h"
#include "data/FrameManager.h"
#include "data/MainDataModule.h"

#include <exception>

TTransactionGuard::TTransactionGuard(TFrameManager& manager)
    : m_manager(manager), m_uncaughtAtStart(std::uncaught_exceptions()), m_outermost(manager.m_transactionDepth == 0)
{
    if (m_outermost) {
        m_manager.ExecuteCommand(m_manager.m_dataModule.Dialect().BeginTransactionStatement());
        m_manager.m_transactionFailed = false;
    }
    ++m_manager.m_transactionDepth;
}

TTransactionGuard::~TTransactionGuard() noexcept(false)
{
    --m_manager.m_transactionDepth;
    const bool unwinding = std::uncaught_exceptions() > m_uncaughtAtStart;
    if (unwinding)
        m_manager.m_transactionFailed = true;
    if (!m_outermost)
        return;

    if (m_manager.m_transactionFailed) {
        try {
            m_manager.ExecuteCommand(QStringLiteral("Rollback"));
        } catch (const EDatabaseError&) {
            // The engine already dropped the transaction (a lost connection).
        }
        m_manager.m_transactionFailed = false;
        if (!unwinding)
            throw EDatabaseError(QStringLiteral("The changes were not saved because a part of them failed."));
        return;
    }
    try {
        m_manager.ExecuteCommand(QStringLiteral("Commit"));
    } catch (const EDatabaseError&) {
        try {
            m_manager.ExecuteCommand(QStringLiteral("Rollback"));
        } catch (const EDatabaseError&) {
        }
        throw;
    }
}
