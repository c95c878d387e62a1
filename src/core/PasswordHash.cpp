/*
 * Hashes and checks passwords. HashPassword draws a random salt and derives a PBKDF2-SHA256 key
 * with the current iteration count. CheckPassword splits the stored text, derives again with the
 * stored count and salt, and compares. The shared g_iterations sets both the cost of new digests
 * and which stored ones count as outdated.
 */
#include "core/PasswordHash.h"

#include "core/Md5Utils.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

constexpr int kDefaultIterations = 100000; // about a third of a second here
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
const QLatin1String kScheme("pbkdf2-sha256");

int g_iterations = kDefaultIterations;

QByteArray DeriveKey(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kKeyBytes);
}

// Compares in time independent of where the first difference lies.
bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    // Only a length mismatch ends early; otherwise every byte is visited and the differences are
    // ORed together.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

bool IsLegacyMd5(const QString& stored)
{
    if (stored.size() != 32)
        return false;
    for (const QChar c : stored)
        if (!c.isDigit() && !(c >= QLatin1Char('A') && c <= QLatin1Char('F')) &&
            !(c >= QLatin1Char('a') && c <= QLatin1Char('f')))
            return false;
    return true;
}

} // namespace

QString HashPassword(const QString& password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // The 16 salt bytes are filled as four 32-bit words (kSaltBytes / 4), so the size must stay a
    // multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    const QByteArray key = DeriveKey(password, salt, g_iterations);
    // Base64 never contains '$', so CheckPassword splits the joined text back into exactly four
    // parts.
    return QStringList{kScheme, QString::number(g_iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(key.toBase64())}
        .join(QLatin1Char('$'));
}

EPasswordCheck CheckPassword(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() == 4 && parts[0] == kScheme) {
        bool ok = false;
        const int iterations = parts[1].toInt(&ok);
        const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
        const QByteArray key = QByteArray::fromBase64(parts[3].toLatin1());
        if (!ok || iterations <= 0 || salt.isEmpty() || key.isEmpty())
            return EPasswordCheck::Wrong;
        if (!SameBytes(DeriveKey(password, salt, iterations), key))
            return EPasswordCheck::Wrong;
        // A digest made with fewer iterations than the current count is right but reported as
        // outdated. For example, 50000 stored against 100000 current.
        return iterations < g_iterations ? EPasswordCheck::RightButOutdated : EPasswordCheck::Right;
    }
    // Upper-casing the stored text lets a lower-case legacy digest match MD5Hex's upper-case
    // output.
    if (IsLegacyMd5(stored) &&
        SameBytes(MD5Hex(password).toLatin1(), stored.toUpper().toLatin1()))
        return EPasswordCheck::RightButOutdated;
    return EPasswordCheck::Wrong;
}

void SetPasswordHashIterationsForTesting(int iterations)
{
    // A zero or negative count restores the default instead of disabling the derivation.
    g_iterations = iterations > 0 ? iterations : kDefaultIterations;
}
