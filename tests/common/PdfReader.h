#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

// Reads printed PDF files back with poppler's tools (Debian poppler-utils):
// the text of a page or of all pages as laid out, the page count and size,
// and a page drawn as a PNG picture.
namespace PdfReader {

inline QString Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool Available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// page 0: every page, separated by form feeds.
inline QString Text(const QString& file, int page = 0)
{
    QStringList arguments{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    arguments << file << QStringLiteral("-");
    return Run(QStringLiteral("pdftotext"), arguments);
}

inline QString Info(const QString& file, const QString& key)
{
    const QString info = Run(QStringLiteral("pdfinfo"), {file});
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(key), QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

inline int PageCount(const QString& file)
{
    return Info(file, QStringLiteral("Pages")).toInt();
}

// True when the first page is wider than high.
inline bool Landscape(const QString& file)
{
    const QRegularExpression size(QStringLiteral("([\\d.]+) x ([\\d.]+) pts"));
    const auto match = size.match(Info(file, QStringLiteral("Page size")));
    return match.hasMatch() && match.captured(1).toDouble() > match.captured(2).toDouble();
}

// Draws one page as "<pngBase>.png" at the given resolution; the file's path,
// empty on failure.
inline QString PageToPng(const QString& file, int page, const QString& pngBase, int dpi = 80)
{
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), file, pngBase});
    const QString png = pngBase + QStringLiteral(".png");
    return QFileInfo::exists(png) ? png : QString();
}

} // namespace PdfReader
