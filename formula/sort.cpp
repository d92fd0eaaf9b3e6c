// The table of open sorts, and the wait display while one is built.
#include "formula/sort.h"

#include "base/errors.h"
#include "base/internal/handle_table.h"
#include "base/internal/hooks.h"
#include "datafile/status.h"
#include "formula/detail/record_sort.h"
#include "resources/messages/formula.h"
#include "screen/message_box.h"

using namespace kn;
using namespace kn::formula;

namespace {

constexpr short kMaxSorts = 10;

HandleTable<RecordSort>& Sorts()
{
    static HandleTable<RecordSort> sorts(kMaxSorts, Fault::BadSortHandle);
    return sorts;
}

// The wait display is started on the primary thread alone, so it is stopped only there.
void StopWait()
{
    if (base::OnPrimaryThread())
        xw_stop_wait();
}

} // namespace

short xs_init_sort(const xs_init_def* definition)
{
    // The sort is told its own handle as it is constructed, so the number is looked up before the
    // sort is added. No other sort may be added in between.
    const short handle = Sorts().NextFree();
    if (handle == 0)
        Fatal(Fault::TooManySorts);
    if (base::OnPrimaryThread())
        xw_start_wait(definition->show_status ? "Sorting." : "");
    return Sorts().Add(std::make_unique<RecordSort>(handle, *definition));
}

void xs_get_sort_def(short sort, xs_init_def* definition)
{
    *definition = Sorts().Checked(sort).Definition();
    definition->show_status = 0;
}

short xs_wr_sort(short sort)
{
    Sorts().Checked(sort).Write();
    return Status::Ok;
}

short xs_rd_sort(short sort, short lock)
{
    RecordSort& open = Sorts().Checked(sort);
    // The display stays up while records are written and goes at the first read. This must be
    // asked before Read, while the sort is not reading yet.
    if (open.Definition().show_status && !open.Reading())
        StopWait();
    const short status = open.Read(lock);
    // Ending the sort destroys what `open` refers to, so the status is taken first and `open` is
    // not used afterwards.
    if (status == Status::AtEnd && !open.Definition().keep)
        xs_term_sort(sort);
    return status;
}

short xs_rd_percentage(short sort)
{
    return Sorts().Checked(sort).Percentage();
}

void xs_reset_sort(short sort)
{
    // A sort that is not kept ends with its last record, so going back is refused from the start,
    // not only once it has ended.
    if (!Sorts().Checked(sort).Definition().keep)
        Fatal(Fault::SortNotKept);
    Sorts().Checked(sort).Reset();
}

void xs_save_sort(short sort)
{
    Sorts().Checked(sort).Save();
}

void xs_restore_sort(short sort)
{
    Sorts().Checked(sort).Restore();
}

void xs_term_sort(short sort)
{
    if (Sorts().RemoveInRange(sort))
        StopWait();
}

void xs_term_all_sorts()
{
    std::ranges::for_each(Sorts().Numbers(), xs_term_sort);
}
