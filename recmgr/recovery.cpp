// Recovery believes nothing in a damaged file but its leaves. It reads them block by block and inserts their
// entries into a new file; the sequence repair then removes what came twice or in part.
#include "platform/sys/errors.h"
#include "recmgr/detail/call.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/long_pass.h"

#include <memory>

using namespace kn::recmgr;

namespace {

constexpr int kUnrecoveredIndex = 53;

// A file that is open for reading its blocks and nothing else.
class DamagedFile {
public:
    explicit DamagedFile(const char* path)
    {
        ResetControlBlock(*cb_, kn::TextOrEmpty(path), kExclusive, kUpdateAccess);
        open_ = OpenExclusiveHandle(*cb_);
    }
    DamagedFile(const DamagedFile&) = delete;
    DamagedFile& operator=(const DamagedFile&) = delete;
    ~DamagedFile()
    {
        if (open_)
            ixf_close_exclusive_handle(cb_.get());
    }

    explicit operator bool() const { return open_; }
    ixf_control_block& operator*() const { return *cb_; }

private:
    const std::unique_ptr<ixf_control_block> cb_ = std::make_unique<ixf_control_block>();
    bool open_ = false;
};

void CopyApplicationWords(const ixf_header& from, ixf_header& to)
{
    to.serial_counter = from.serial_counter;
    to.reserved16 = from.reserved16;
    to.app_word = from.app_word;
    to.app_len = from.app_len;
    std::ranges::copy(from.app_data, to.app_data);
}

int CopyLeaf(const Node& leaf, ixf_control_block& target)
{
    for (int slot = 0; slot < leaf.readable; ++slot) {
        if (const int result = leaf[slot].Index() == kUnrecoveredIndex ? kOk : InsertCopy(target, leaf[slot]))
            return result;
    }
    return leaf.IsSound() ? kOk : kDamagedTree;
}

// A damaged leaf is noted and passed over. Any other failure ends the work and is its result: the caller
// must not give up the damaged file for a copy that lacks records which are still there.
int CopyLeaves(ixf_control_block& damaged, ixf_control_block& target, Progress progress)
{
    int damage = kOk;
    Node node;
    for (int32_t block = 0; block < kMaxBlocks; ++block) {
        if (const int result = ReadBlock(damaged, block, node))
            return result == kShortRead ? damage : AsTransferFailure(target, result);
        if (const int stop = progress.Report(damaged))
            return stop;
        const int result = node.IsLeaf() ? CopyLeaf(node, target) : kOk;
        if (result == kDamagedTree)
            damage = result;
        else if (result != kOk)
            return result;
    }
    return damage;
}

int FillAndClose(ixf_control_block& damaged, ixf_control_block& target, Progress progress)
{
    const int result = InUpdateBracket(target, [&] { return CopyLeaves(damaged, target, progress); });
    const int closed = CloseForGood(target);
    return result == kDamagedTree ? FirstFailure(closed, result) : FirstFailure(result, closed);
}

int CopyIndexTrees(const ixf_header& from, ixf_control_block& to)
{
    for (int index = 1; index <= kLastIndex; ++index) {
        const int tree = from.index_trees[index];
        if (const int result = tree >= 2 && tree <= kLastTree ? ixf_add_index(&to, index, tree) : kOk)
            return result;
    }
    return kOk;
}

} // namespace

int ixf_recover_header(const char* damaged_path, ixf_control_block* cb, int byte_order_type,
                       ixf_progress_fn progress, intptr_t data)
{
    return OnWritableFile(cb, [&]() -> int {
        if (const int result = ixf_set_commit_mode(cb, kCommitDeferred))
            return result;
        ixf_header order;
        if (!SetByteOrder(order, byte_order_type))
            return kBadByteOrder;
        if (IsSwapped(order) != IsSwapped(*cb))
            return kByteOrderDiffers;
        const DamagedFile damaged(damaged_path);
        if (!damaged)
            return kCannotOpenDamaged;
        SetByteOrder(*damaged, byte_order_type);
        const int header = ReadDamagedHeader(*damaged, false);
        if (header == kFailed) {
            const kn::KeepLastError keep;
            CloseForGood(*cb);
            return AsTransferFailure(*cb, header);
        }
        if (header == kOk)
            CopyApplicationWords(*damaged, *cb);
        return FillAndClose(*damaged, *cb, {progress, data});
    });
}

int ixf_recover_header_quiet(const char* damaged_path, ixf_control_block* cb, int byte_order_type)
{
    return ixf_recover_header(damaged_path, cb, byte_order_type, nullptr, 0);
}

int ixf_salvage_file(const char* damaged_path, const char* new_path, const ixf_key_spec* key_specs)
{
    const DamagedFile damaged(damaged_path);
    if (!damaged)
        return kCannotOpenDamaged;
    if (const int result = ReadDamagedHeader(*damaged, true))
        return result;
    const auto target = std::make_unique<ixf_control_block>();
    if (ixf_create(target.get(), new_path, kExclusive, ByteOrderTypeAfter(*damaged),
                   key_specs ? key_specs : KeyTypesOf(*damaged).data()) != kOk)
        return kCannotCreateNew;
    ixf_set_commit_mode(target.get(), kCommitDeferred);
    CopyApplicationWords(*damaged, *target);
    if (const int result = CopyIndexTrees(*damaged, *target)) {
        CloseForGood(*target);
        return result;
    }
    return FillAndClose(*damaged, *target, {nullptr, 0});
}
