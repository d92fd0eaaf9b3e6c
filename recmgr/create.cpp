// Making a new file, and giving its indexes their key types.
#include "platform/sys/files.h"
#include "recmgr/detail/buffer_pool.h"
#include "recmgr/detail/call.h"
#include "recmgr/detail/header.h"
#include "recmgr/detail/keys.h"
#include "recmgr/detail/space.h"

using namespace kn;
using namespace kn::recmgr;

namespace {

// The root of tree 0, and room for its first split.
constexpr int kFirstBlocks = 3;

int PrepareHeader(ixf_header& header, const ixf_key_spec* table)
{
    header.change_count = header.height0 = header.blocks_used = header.serial_counter = 1;
    header.free_head = kNoBlock;
    std::ranges::fill(header.reserved600, UINT8_MAX);
    header.key_types[kLockIndex] = kCountedKey;
    for (const ixf_key_spec& spec : RowsOf(table)) {
        if (const int result = CheckKeySpec(spec))
            return result;
        header.key_types[spec.index] = spec.type;
    }
    return kOk;
}

int FillNewFile(ixf_control_block& cb, const ixf_key_spec* table)
{
    if (const int result = PrepareHeader(cb, table))
        return result;
    const uint8_t headerBlock[kBlockSize]{};
    if (const int result = WriteBytes(cb, 0, headerBlock, sizeof headerBlock))
        return result;
    if (const int result = WriteHeader(cb))
        return cb.detail = result;
    if (const int result = AppendZeroBlocks(cb, kFirstBlocks))
        return result;
    if (const int result = Pool().Store(cb, cb.root0, Node::Empty(0, IsSwapped(cb))))
        return result;
    cb.state = kStateOpen;
    return ixf_close(&cb);
}

int Create(ixf_control_block& cb, const std::string& path, char share, int byteOrderType,
           const ixf_key_spec* table, const char* like)
{
    ResetControlBlock(cb, path, kExclusive, kUpdateAccess);
    SetByteOrder(cb, byteOrderType);
    if (const int result = Pool().Build())
        return result;
    cb.handle = like ? CreateFileLike(cb.path_name, like, kReadWrite, kShareNone, CREATE_NEW)
                     : CreateFile(cb.path_name, kReadWrite, kShareNone, CREATE_NEW);
    if (cb.handle == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS ? kFileExists : kFailed;
    cb.being_made = true;

    int result = FillNewFile(cb, table);
    if (result == kOk)
        result = ixf_open(&cb, path.c_str(), share, kUpdateAccess, table);
    if (result != kOk) {
        const KeepLastError keep;
        ixf_close_exclusive_handle(&cb);
        ixf_delete_file(cb.path_name);
    }
    return result;
}

int ChangeKeyType(ixf_control_block& cb, const ixf_key_spec& spec)
{
    if (const int result = CheckKeySpec(spec))
        return result;
    const bool differs = spec.type != (cb.key_types[spec.index] & kKeyTypeMask);
    if (differs) {
        if (const int result = ixf_first(&cb, spec.index, nullptr, 0); result != kNotFound)
            return result == kOk ? kIndexNotEmpty : result;
    }
    if (!HasValidDescriptors(spec))
        return kBadDescriptors;
    cb.key_types[spec.index] = spec.type;
    return differs ? NoteHeaderChange(cb) : kOk;
}

int SetKeyTypes(ixf_control_block& cb, const ixf_key_spec* table)
{
    if (!table)
        return kBadKeyType;
    for (const ixf_key_spec& spec : RowsOf(table)) {
        if (const int result = ChangeKeyType(cb, spec))
            return result;
    }
    std::ranges::fill(cb.descriptors, nullptr);
    for (const ixf_key_spec& spec : RowsOf(table))
        cb.descriptors[spec.index] = spec.descriptors;
    return kOk;
}

} // namespace

int ixf_create(ixf_control_block* cb, const char* path, char share, int byte_order_type,
               const ixf_key_spec* key_specs, const char* like)
{
    if (ixf_header order; !SetByteOrder(order, byte_order_type))
        return cb->result = kBadByteOrder;
    return cb->result = path ? Create(*cb, path, share, byte_order_type, key_specs, like) : kBadArgument;
}

int ixf_create_default(ixf_control_block* cb, const char* path)
{
    return ixf_create(cb, path, kExclusive, kLeastSignificantFirst, nullptr);
}

int ixf_set_key_types(ixf_control_block* cb, const ixf_key_spec* key_specs)
{
    return OnWritableFile(cb,
                          [&] { return InUpdateBracket(*cb, [&] { return SetKeyTypes(*cb, key_specs); }); });
}
