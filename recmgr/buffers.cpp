// The callers' controls of the buffer pool.
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/call.h"

using namespace kn::recmgr;

int ixf_set_num_buffers(int count)
{
    return count >= 0 ? Pool().Resize(count) : kBadArgument;
}

int ixf_free_buffers()
{
    return Pool().Free();
}

void ixf_drop_file_buffers(ixf_control_block* cb)
{
    Pool().Drop(*cb);
    for (ixf_cursor& cursor : cb->cursors)
        cursor.stale = true;
}

int ixf_read_ahead_on(ixf_control_block* cb, int count)
{
    if (!IsOpen(cb))
        return kNotOpen;
    cb->read_ahead = true;
    cb->read_ahead_count = std::max(std::min(count, Pool().Size() - 1), 0);
    return Pool().Build();
}

int ixf_read_ahead_off(ixf_control_block* cb)
{
    if (!IsOpen(cb))
        return kNotOpen;
    cb->read_ahead = false;
    cb->read_ahead_count = 0;
    return kOk;
}
