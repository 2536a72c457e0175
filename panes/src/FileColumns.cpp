#include "panes/FileColumns.h"

#include "controls/ListBase.h"
#include "jobs/FileNames.h"

#include <commctrl.h>

namespace quillet {

void InsertFileColumns(CListBase& list, const ColumnTitles& titles)
{
    list.InsertColumn(kNameColumn, titles.name, LVCFMT_LEFT, 200);
    list.InsertColumn(kSizeColumn, titles.size, LVCFMT_RIGHT, 100);
    list.InsertColumn(kTypeColumn, titles.type, LVCFMT_LEFT, 100);
    list.InsertColumn(kKindColumn, titles.kind, LVCFMT_CENTER, 100);
}

std::string TypeColumnText(const std::string& shellType, const std::string& name)
{
    return shellType.empty() ? jobs::ToUpper(jobs::ExtensionOf(name)) + " file" : shellType;
}

} // namespace quillet
