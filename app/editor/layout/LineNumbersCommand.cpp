#include "LineNumbersCommand.h"

#include "Dialogs.h"
#include "OutlineMan.h"

bool RunLineNumbersCommand(COutlineMan& outline, CLineNumbering& numbering) {
    kv_ui::SLineNumbers numbers;
    TNumberingSchemes schemes = outline.GetNumbering();
    // The dialog only offers the defined codes; the view cleans the stored
    // table when it opens the outline, this keeps any stray code away too.
    CleanNumberingSchemes(schemes);
    numbers.schemes = schemes;
    numbers.divider = numbering.GetTable().divider;
    const kv_ui::SLineNumbers initial = numbers;
    if (!kv_ui::CDialogs::Get().EditLineNumbers(numbers) || numbers == initial)
        return false;
    CleanNumberingSchemes(numbers.schemes);
    outline.SetNumbering(numbers.schemes);
    outline.SetNumberingDivider(numbers.divider);
    outline.SetModified(1);
    numbering.SetTable({numbers.schemes, numbers.divider});
    return true;
}
