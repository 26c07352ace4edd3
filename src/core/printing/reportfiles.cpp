/*
 * Finds, lists and restores print templates, kept as .prt files in the program folder's print/
 * with factory copies in print/bak/. Every entry point checks the name with IsValidTemplateName
 * first. FindTemplateFile is the only place a name becomes an existing file. Printing falls back
 * to the factory copy, while saving and restoring always write into print/.
 */
#include "reportfiles.h"

#include "core/common/prompter.h"
#include "messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace fm::printing {

namespace {

namespace msg = messages;

const QString kSuffix = QStringLiteral(".prt");

} // namespace

QString TemplateFolder(const QString &home)
{
    return QDir(home).filePath(QStringLiteral("print"));
}

QString FactoryTemplateFolder(const QString &home)
{
    return QDir(TemplateFolder(home)).filePath(QStringLiteral("bak"));
}

bool IsValidTemplateName(const QString &name)
{
    // The ".." test rejects any name with two dots in a row, such as "a..b", not only a
    // parent-folder step.
    return !name.trimmed().isEmpty() && !name.contains(u'/') && !name.contains(u'\\')
           && !name.contains(QStringLiteral("..")) && !name.contains(QChar(0));
}

QString FindTemplateFile(const QString &folder, const QString &name)
{
    if (!IsValidTemplateName(name))
        return {};
    const QDir dir(folder);
    const QString exact = name + kSuffix;
    // The exact name is tried first, so it wins over a twin that differs only in case. Failing
    // that, the scan takes the first listed entry that equals it when case is ignored.
    if (QFileInfo(dir.filePath(exact)).isFile())
        return dir.filePath(exact);
    for (const QString &file : dir.entryList({QStringLiteral("*.prt")}, QDir::Files)) {
        if (file.compare(exact, Qt::CaseInsensitive) == 0)
            return dir.filePath(file);
    }
    return {};
}

QString TemplateForPrinting(const QString &home, const QString &name)
{
    const QString working = FindTemplateFile(TemplateFolder(home), name);
    return working.isEmpty() ? FindTemplateFile(FactoryTemplateFolder(home), name) : working;
}

QString WorkingTemplatePath(const QString &home, const QString &name)
{
    if (!IsValidTemplateName(name))
        return {};
    const QString existing = FindTemplateFile(TemplateFolder(home), name);
    // An existing file keeps its own case, so the designer overwrites "X.PRT" instead of adding
    // "X.prt" beside it.
    return existing.isEmpty() ? QDir(TemplateFolder(home)).filePath(name + kSuffix) : existing;
}

QList<TemplateEntry> FactoryTemplates(const QString &home)
{
    QList<TemplateEntry> entries;
    const QDir factory(FactoryTemplateFolder(home));
    for (const QString &file :
         factory.entryList({QStringLiteral("*.prt")}, QDir::Files, QDir::Name)) {
        // Example: "receipt.v2.prt" is listed as "RECEIPT.V2", since completeBaseName drops only
        // the last suffix.
        entries.append({QFileInfo(file).completeBaseName().toUpper(), file});
    }
    return entries;
}

RestoreResult RestoreTemplateFile(const QString &home, const QString &fileName)
{
    if (!IsValidTemplateName(fileName))
        return RestoreResult::FactoryCopyMissing;
    QFile factory(QDir(FactoryTemplateFolder(home)).filePath(fileName));
    if (!factory.exists())
        return RestoreResult::FactoryCopyMissing;
    // A folder with that file name exists but is no file, so it counts as a failed copy rather
    // than a missing one.
    if (!QFileInfo(factory).isFile() || !factory.open(QIODevice::ReadOnly))
        return RestoreResult::CopyFailed;
    const QByteArray content = factory.readAll();
    if (factory.error() != QFileDevice::NoError)
        return RestoreResult::CopyFailed;

    // print/ may not exist yet. If mkpath fails, the failure shows up as the open below failing,
    // which returns CopyFailed.
    QDir().mkpath(TemplateFolder(home));
    QSaveFile working(QDir(TemplateFolder(home)).filePath(fileName));
    if (!working.open(QIODevice::WriteOnly) || working.write(content) != content.size()
        || !working.commit())
        return RestoreResult::CopyFailed;
    return RestoreResult::Restored;
}

bool RestoreTemplate(Prompter &prompter, const QString &home, const TemplateEntry &entry)
{
    const QString &name = entry.shownName;
    // Declining returns false before any file is touched.
    if (!prompter.confirm(msg::AskRestore(name), msg::kCaptionHint))
        return false;
    switch (RestoreTemplateFile(home, entry.fileName)) {
    case RestoreResult::Restored:
        prompter.info(msg::Restored(name), msg::kCaptionHint);
        return true;
    case RestoreResult::FactoryCopyMissing:
        prompter.info(msg::FactoryCopyMissing(name), msg::kCaptionHint);
        return false;
    case RestoreResult::CopyFailed:
        prompter.info(msg::RestoreFailed(name), msg::kCaptionHint);
        return false;
    }
    Q_UNREACHABLE();
}

} // namespace fm::printing
