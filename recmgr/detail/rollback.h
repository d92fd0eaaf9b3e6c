// The rollback file. From the first write after the file was last consistent on disk until it is consistent
// again, the file may hold a mixture of two states. For that time the update word is set, and the rollback
// file beside it holds the image that each overwritten block had before, kept ahead of the overwrite. Who
// finds the word set plays the images back, and the file is as it was.
//
// Consistent points: the end of every update bracket of a shared file or of the guarded mode, and for an
// exclusive file in the other modes the moment when nothing is left to write (a commit, the close, or in
// mode 3 every bracket). Blocks that lay past the handed-out ones at the start need no image: they were free
// space, and are zeroed again. In the guarded mode each image is on the disk before its overwrite; the
// other modes write in order without flushing, which a killed process keeps and a power cut may not.
#pragma once

#include "recmgr/internal/control_block.h"

#include <string_view>

namespace kn::recmgr {

// Sets the word, behind a rollback file, unless the file was found with the word set.
int BeginRollback(ixf_control_block& cb);
// Keeps the image that lies at `offset` now, if it is not kept yet.
int KeepImage(ixf_control_block& cb, int64_t offset);
// Before any overwrite: sets the word, after the images that KeepImage has kept. In the guarded mode the
// images reach the disk first, then the word.
int SyncRollback(ixf_control_block& cb);
// Everything is written (and, outside mode 0, flushed): clears the word. The rollback file stays for the
// next rollback, stale.
int EndRollback(ixf_control_block& cb);
// Puts the opener's own rollback back, after a change that could not be completed.
int RollBack(ixf_control_block& cb);
// For an opener that holds the file alone, whose update word is set: plays the rollback file back. When it is
// missing or not whole, the file stays marked: kUpdateInterrupted.
int RestoreInterrupted(ixf_control_block& cb);
// Removes a rollback file, which the cleared word has made stale.
void RemoveRollback(ixf_control_block& cb);
// Whether a rollback file lies beside the file at `path`, whoever left it.
bool HasRollbackFile(std::string_view path);
// The rollback file of the file at `path`, whoever left it. True also when there was none.
bool DeleteRollbackFile(std::string_view path);
// At a close, the rollback file that the last rollback has left behind goes, unless the word is set.
void RemoveStaleRollback(ixf_control_block& cb);
// The opener lets go of its rollback file; a file with the word set keeps it.
void ForgetRollback(ixf_control_block& cb);

} // namespace kn::recmgr
