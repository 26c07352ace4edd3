#pragma once

class QWidget;

namespace fm {
class DocumentSession;
struct WorkingDocument;
} // namespace fm

namespace fm::ui {

enum class PrintMode { Direct, Preview, Design };

// Prints the document of an entry window through its type's report template: straight to
// the printer, in a preview, or by opening the template in the designer. The working copy
// is saved first, so what is printed is also what the workstation keeps.
void PrintDocument(QWidget *parent, DocumentSession &session, PrintMode mode);

// Prints a document as given, without touching the working copy (a document just posted,
// whose working copy is gone).
void PrintGivenDocument(QWidget *parent, DocumentSession &session, const WorkingDocument &document,
                        PrintMode mode);

} // namespace fm::ui
