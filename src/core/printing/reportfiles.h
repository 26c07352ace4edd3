#pragma once

#include <QList>
#include <QString>

namespace fm {
class Prompter;
}

namespace fm::printing {

// Working templates live in the program folder's print/ as name + ".prt"; the factory
// copies the installation ships live in print/bak/ under the same file names.
QString TemplateFolder(const QString &home);
QString FactoryTemplateFolder(const QString &home);

// A bare template name: not empty, no folder separator, no "..".
bool IsValidTemplateName(const QString &name);

// The file of template `name` in `folder`: name + ".prt", or failing that a file whose name
// differs only in case (older installations wrote some as ".PRT"). Empty when there is
// none or the name is not valid.
QString FindTemplateFile(const QString &folder, const QString &name);

// Where a report prints from: the working template, else its factory copy; empty when
// neither exists.
QString TemplateForPrinting(const QString &home, const QString &name);

// Where the designer saves template `name`: the existing working file, else a new
// print/name.prt. Empty for an invalid name.
QString WorkingTemplatePath(const QString &home, const QString &name);

// One factory template as the design window lists it.
struct TemplateEntry
{
    QString shownName; // upper-cased, without the extension
    QString fileName;  // the file name in print/bak/, which the working copy shares
};

// Every *.prt of print/bak/, in file-name order.
QList<TemplateEntry> FactoryTemplates(const QString &home);

enum class RestoreResult { Restored, FactoryCopyMissing, CopyFailed };

// Replaces print/<fileName> by print/bak/<fileName>. The copy goes to a temporary file in
// print/ that is then renamed over the working file, so a failure leaves the working file
// exactly as it was.
RestoreResult RestoreTemplateFile(const QString &home, const QString &fileName);

// "恢复报表": asks, restores and reports the outcome. Returns true when restored.
bool RestoreTemplate(Prompter &prompter, const QString &home, const TemplateEntry &entry);

} // namespace fm::printing
