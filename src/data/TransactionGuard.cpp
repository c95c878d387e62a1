/*
 * Ties one transaction of the data module to a C++ scope.
 */
#include "data/TransactionGuard.h"

#include "data/MainDataModule.h"

#include <exception>

TTransactionGuard::TTransactionGuard(TMainDataModule& dataModule)
    : m_dataModule(dataModule), m_uncaughtAtStart(std::uncaught_exceptions())
{
    m_dataModule.BeginTransaction();
}

TTransactionGuard::~TTransactionGuard() noexcept(false)
{
    // True exactly when this scope is being left by an exception thrown inside it.
    m_dataModule.EndTransaction(std::uncaught_exceptions() > m_uncaughtAtStart);
}
