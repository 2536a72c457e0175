/*
 * Keeps each listed file's path and last write time under an index, and that index is stored as
 * the row's item data. A background reader works out each file's kind from the paths. It announces
 * a finished batch by posting UM_KINDS_READ with its generation to the list. OnKindsRead then
 * takes the batch and writes the kinds into the kind column.
 */
#include "panes/ListedFiles.h"

#include "document/Messages.h"
#include "panes/FileColumns.h"

#include <cstdlib>
#include <unordered_map>

namespace quillet {

ListedFiles::ListedFiles(CListViewEx& list, platform::FileSystem& files)
    : list_(list),
      reader_(files, [&list](std::uint32_t generation) { ::PostMessageW(list.Handle(), UM_KINDS_READ, generation, 0); })
{
    // Sorting by the date column uses the stored time for the row's index rather than the shown
    // text. An index outside the stored range sorts as 0.
    list_.SetRowKey(kDateColumn, [this](LPARAM data) {
        const auto index = static_cast<size_t>(data);
        return index < times_.size() ? static_cast<long long>(times_[index].time_since_epoch().count()) : 0LL;
    });
}

void ListedFiles::Clear()
{
    // Any running kind read is stopped before the stored lists are emptied and indexes start again
    // at 0.
    reader_.Stop();
    paths_.clear();
    times_.clear();
}

LPARAM ListedFiles::Add(const std::string& path, platform::FileTime lastWrite)
{
    paths_.push_back(path);
    times_.push_back(lastWrite);
    // The returned index becomes the row's item data, so the first file added after Clear gets 0.
    return static_cast<LPARAM>(times_.size() - 1);
}

void ListedFiles::ReadKinds() { reader_.Start(paths_); }

void ListedFiles::OnKindsRead(WPARAM generation)
{
    const convert::KindReader::Batch batch = reader_.Take(static_cast<std::uint32_t>(generation));
    if (!batch.kinds.empty()) {
        // Rows move when the list is sorted: each file's row is found by its item data.
        std::unordered_map<size_t, int> rowOf;
        const int rows = list_.ItemCount();
        // Maps each row's item data, the index from Add, to the place where the row is now.
        for (int row = 0; row < rows; ++row) {
            LVITEMW item{};
            item.mask = LVIF_PARAM;
            item.iItem = row;
            if (list_.GetItem(item))
                rowOf.emplace(static_cast<size_t>(item.lParam), row);
        }
        for (const auto& kind : batch.kinds) {
            const auto row = rowOf.find(kind.index);
            // An empty kind text leaves the cell as it is.
            if (row != rowOf.end() && !kind.text.empty())
                list_.SetItemText(row->second, kKindColumn, kind.text);
        }
    }
    // Sorted by kind, the rows took their places by what was known; now all is known.
    if (batch.last && std::abs(list_.SortKey()) - 1 == kKindColumn)
        list_.SortItems(-1);
}

} // namespace quillet
