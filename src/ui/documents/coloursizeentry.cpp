/*
 * Runs the colour and size grid dialog for the session's current goods and turns its confirmed
 * quantities into document lines, switching the unit first when the operator changed it there.
 */
#include "coloursizeentry.h"

#include "core/documents/documentsession.h"
#include "ui/masterdata/tform_pllr.h"

namespace fm::ui {

bool EnterColourSizes(DocumentSession &session, QWidget *parent)
{
    const std::optional<CurrentGoods> &current = session.current();
    if (!current)
        return false;
    TForm_Pllr dialog(session.session(), parent);
    dialog.setGroups(session.colourGroupName(), session.sizeGroupName());
    dialog.setGoods(current->line.name, current->line.price, current->units, current->line.unit);
    dialog.exec();
    if (!dialog.confirmed())
        return false;
    if (dialog.unit() != current->line.unit)
        session.chooseUnit(dialog.unit());
    QList<std::tuple<QString, QString, double>> quantities;
    for (const auto &[colour, size, quantity] : dialog.quantities())
        quantities.append({colour, size, double(quantity)});
    session.addColourSizeLines(quantities);
    // True only when the dialog gave back at least one quantity.
    return !quantities.isEmpty();
}

} // namespace fm::ui
