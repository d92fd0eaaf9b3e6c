// The record manager against SQLite, with 2 MB of cache each, and against LMDB, which maps its file and
// leaves the caching to the system: 16-byte text keys in random order, 100 data bytes.
#include "bench/measure.h"
#include "platform/sys/files.h"
#include "platform/sys/paths.h"
#include "platform/sys/text.h"
#include "recmgr/internal/ixf.h"
#include "tests/support/root.h"

#include <lmdb.h>
#include <sqlite3.h>

#include <array>
#include <random>
#include <utility>

using namespace kn::bench;
using namespace kn::recmgr;

namespace {

// Builds files of random keys in the record manager, SQLite and LMDB, times the same adds, finds
// and scans on each, and hands each pair to Figure with a bound on ours against theirs. The add
// figures come first in main because they leave behind the files that the later finds and scans
// open by name. The buffer data is shared: adds store it, and reads copy into it. The last figures
// compare a store with itself on files of different size, to see how the cost grows.
constexpr int kRecords = 200'000;
constexpr int kDurableAdds = 2'000;
// 2 << 20 is 2,097,152 bytes. The record manager takes it as a number of blocks, SQLite as 2,048
// KiB.
constexpr int kCacheBytes = 2 << 20;
// The most that finds may slow down on the larger file, whatever SQLite's own growth.
constexpr double kMostGrowth = 1.5;

using Key = std::array<char, 17>;
using Keys = std::span<const Key>;
char data[100];

std::vector<Key> RandomKeys(int count)
{
    // The fixed seed gives the same keys in every run. Sixteen hexadecimal digits and the
    // terminator exactly fill the 17 characters of a Key.
    std::mt19937_64 random(1);
    std::vector<Key> keys(count);
    for (Key& key : keys)
        kn::FormatInto(key, "%016llx", static_cast<unsigned long long>(random()));
    return keys;
}

double OurAdds(const char* path, Keys keys, char share, int mode)
{
    ixf_control_block cb{};
    // A figure may run this more than once on one path, so the old file goes first; keys left over
    // from an earlier run would otherwise meet the same keys again.
    DeleteFile(path);
    Require(ixf_create(&cb, path, share, kMachineOrder, nullptr) == kOk);
    ixf_set_commit_mode(&cb, mode);
    return Seconds([&] {
        for (const Key& key : keys)
            Require(ixf_add(&cb, 1, key.data(), 0, data, sizeof data) == kOk);
        // The close lies inside the timing, so work that a commit mode leaves until then still
        // counts. The creation above does not.
        Require(ixf_close(&cb) == kOk);
    });
}

// Opening and closing stay outside the timing; work gets the open control block and is timed
// alone.
double OurReads(const char* path, char share, auto work)
{
    ixf_control_block cb{};
    Require(ixf_open(&cb, path, share, kReadAccess, nullptr) == kOk);
    const double seconds = Seconds([&] { work(&cb); });
    ixf_close(&cb);
    return seconds;
}

double OurFinds(const char* path, Keys keys, char share)
{
    return OurReads(path, share, [&](ixf_control_block* cb) {
        for (const Key& key : keys)
            Require(ixf_find(cb, 1, key.data(), 0, data, sizeof data) == kOk);
    });
}

// Seconds per record.
double OurScan(const char* path)
{
    int records = 0;
    const double seconds = OurReads(path, kExclusive, [&](ixf_control_block* cb) {
        // No find sets a position first: the scan goes on from where a newly opened file stands,
        // until the first status other than kOk.
        while (ixf_next(cb, 1, data, sizeof data) == kOk)
            ++records;
    });
    return seconds / records;
}

// Times one prepared statement, run once for each key and followed by the finishing commands.
double Theirs(const char* path, const std::string& setUp, const char* sql, Keys keys, const char* finish = "")
{
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    const auto execute = [&](const std::string& commands) {
        Require(sqlite3_exec(db, commands.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK);
    };
    sqlite3_open(kn::HostPathOf(path).c_str(), &db);
    execute(kn::Format("pragma cache_size=-%d;", kCacheBytes / 1024) + setUp);
    Require(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK);
    // The count tells the statements apart: the insert has two parameters, the find one, the
    // ordered scan none.
    const int parameters = sqlite3_bind_parameter_count(statement);
    const double seconds = Seconds([&] {
        for (const Key& key : keys) {
            if (parameters > 0)
                sqlite3_bind_text(statement, 1, key.data(), key.size() - 1, SQLITE_STATIC);
            if (parameters > 1)
                sqlite3_bind_blob(statement, 2, data, sizeof data, SQLITE_STATIC);
            // An insert yields no row, a find one and the scan all of them. An error ends the loop
            // as the last row does; the reset below then returns that error, so Require catches
            // it.
            while (sqlite3_step(statement) == SQLITE_ROW)
                std::memcpy(data, sqlite3_column_blob(statement, 0), sizeof data);
            Require(sqlite3_reset(statement) == SQLITE_OK);
        }
        // The commit is timed with the inserts it completes.
        execute(finish);
    });
    // The statement must go before the connection, since sqlite3_close refuses while one is
    // outstanding.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return seconds;
}

// An LMDB environment in one file, with its transaction for the work.
struct Lmdb {
    MDB_env* env = nullptr;
    MDB_txn* txn = nullptr;
    MDB_dbi dbi = 0;

    Lmdb(const char* path, bool writing)
    {
        Require(mdb_env_create(&env) == MDB_SUCCESS);
        // The map size is the most the file can grow to: 1 GiB, against about 23 MB of keys and
        // data for 200,000 records.
        Require(mdb_env_set_mapsize(env, size_t{1} << 30) == MDB_SUCCESS);
        // The path names the data file itself, not a directory. Commits do not flush, and with no
        // lock file LMDB leaves it to the caller to keep users apart; here one Lmdb at a time uses
        // the file.
        Require(mdb_env_open(env, kn::HostPathOf(path).c_str(), MDB_NOSUBDIR | MDB_NOSYNC | MDB_NOLOCK,
                             0600) == MDB_SUCCESS);
        Require(mdb_txn_begin(env, nullptr, writing ? 0 : MDB_RDONLY, &txn) == MDB_SUCCESS);
        Require(mdb_dbi_open(txn, nullptr, 0, &dbi) == MDB_SUCCESS);
    }
    ~Lmdb()
    {
        // Null after Commit. A reading environment never commits, so its transaction ends here,
        // before the environment closes.
        if (txn)
            mdb_txn_abort(txn);
        mdb_env_close(env);
    }
    // LMDB frees the transaction even when the commit fails, so the member is cleared before the
    // call and the destructor cannot abort it again.
    void Commit() { Require(mdb_txn_commit(std::exchange(txn, nullptr)) == MDB_SUCCESS); }
};

MDB_val ValueOf(const Key& key)
{
    // Sixteen bytes, without the terminator, as SQLite gets them. MDB_val has no const form; the
    // put and get here only read the key.
    return {key.size() - 1, const_cast<char*>(key.data())};
}

double LmdbAdds(const char* path, Keys keys)
{
    DeleteFile(path);
    return Seconds([&] {
        Lmdb db(path, true);
        for (const Key& key : keys) {
            MDB_val name = ValueOf(key);
            MDB_val value{sizeof data, data};
            Require(mdb_put(db.txn, db.dbi, &name, &value, 0) == MDB_SUCCESS);
        }
        db.Commit();
    });
}

double LmdbFinds(const char* path, Keys keys)
{
    Lmdb db(path, false);
    return Seconds([&] {
        for (const Key& key : keys) {
            MDB_val name = ValueOf(key);
            MDB_val value;
            Require(mdb_get(db.txn, db.dbi, &name, &value) == MDB_SUCCESS);
            // mdb_get returns a pointer into the map, valid while the transaction lasts. The copy
            // makes this side touch the bytes as the other stores do.
            std::memcpy(data, value.mv_data, sizeof data);
        }
    });
}

double LmdbScan(const char* path)
{
    Lmdb db(path, false);
    return Seconds([&] {
        MDB_cursor* cursor = nullptr;
        Require(mdb_cursor_open(db.txn, db.dbi, &cursor) == MDB_SUCCESS);
        MDB_val name, value;
        // On a cursor with no position yet, MDB_NEXT starts at the first key.
        while (mdb_cursor_get(cursor, &name, &value, MDB_NEXT) == MDB_SUCCESS)
            std::memcpy(data, value.mv_data, sizeof data);
        mdb_cursor_close(cursor);
    });
}

double TheirAdds(const char* path, Keys keys, const std::string& setUp, const char* finish)
{
    DeleteFile(path);
    // The table is created in the set-up, outside the timing. Without a rowid, the rows lie in the
    // key's own tree, so a find needs one descent.
    return Theirs(path, "create table t(k text primary key, d blob) without rowid;" + setUp,
                  "insert into t values(?, ?)", keys, finish);
}

} // namespace

int main()
{
    const kn::test::ScopedRoot root;
    Require(ixf_set_num_buffers(kCacheBytes / kBlockSize) == kOk);
    const std::vector<Key> many = RandomKeys(10 * kRecords);
    // A view of the first 200,000 keys of many, which must outlive it. The large file holds these
    // too, so one list of wanted keys serves both sizes.
    const Keys keys = Keys(many).first(kRecords);
    std::vector<Key> wanted(keys.begin(), keys.end());
    // Shuffled again, so that finds do not follow the order of the adds.
    std::ranges::shuffle(wanted, std::mt19937(2));
    const char* const find = "select d from t where k = ?";
    const char* const alone = "pragma locking_mode=exclusive; begin";
    const Run ourFinds = [&] { return OurFinds("ours", wanted, kExclusive); };

    Figure(
        "recmgr.add", 1.0, [&] { return OurAdds("ours", keys, kExclusive, kCommitDeferred); },
        [&] { return TheirAdds("theirs", keys, "pragma journal_mode=off; begin", "commit"); });
    Figure(
        "recmgr.add.lmdb", 0, [&] { return OurAdds("ours", keys, kExclusive, kCommitDeferred); },
        [&] { return LmdbAdds("lmdb", keys); });
    const Run theirFinds = [&] { return Theirs("theirs", alone, find, wanted); };
    Figure("recmgr.find", 0.7, ourFinds, theirFinds);
    Figure("recmgr.find.lmdb", 1.2, ourFinds, [&] { return LmdbFinds("lmdb", wanted); });
    // OurScan gives seconds per record; the other stores' scans give the whole, so it is scaled
    // back to 200,000 records.
    const Run ourScan = [] { return OurScan("ours") * kRecords; };
    // The statement takes no key; a list of one makes it run once. Column 0 is d, the one the loop
    // copies.
    Figure("recmgr.scan", 1.0, ourScan,
           [&] { return Theirs("theirs", alone, "select d, k from t order by k", keys.first(1)); });
    Figure("recmgr.scan.lmdb", 1.5, ourScan, [&] { return LmdbScan("lmdb"); });
    Figure(
        "recmgr.shared_find", 0.5, [&] { return OurFinds("ours", wanted, kShared); },
        [&] { return Theirs("theirs", "", find, wanted); });
    // With no "begin" in the set-up, SQLite commits each insert by itself.
    Figure(
        "recmgr.durable_add", 1.0,
        [&] { return OurAdds("ours.small", keys.first(kDurableAdds), kShared, kCommitGuarded); },
        [&] { return TheirAdds("theirs.small", keys.first(kDurableAdds), "pragma synchronous=full", ""); },
        3);
    OurAdds("ours.large", many, kExclusive, kCommitDeferred);
    TheirAdds("theirs.large", many, "pragma journal_mode=off; begin", "commit");
    // Our finds may slow down on the larger file no more than SQLite's do.
    const double theirGrowth = Figure(
        "sqlite.growth", 0, [&] { return Theirs("theirs.large", alone, find, wanted); }, theirFinds);
    // The lower bound holds: if SQLite slows 1.8 times, ours may slow 1.5 times; if it slows 1.2
    // times, so may ours.
    Figure(
        "recmgr.growth", std::min(theirGrowth, kMostGrowth),
        [&] { return OurFinds("ours.large", wanted, kExclusive); }, ourFinds);
    // Per record, a file over ten times the pool's size against one that fits in it.
    OurAdds("ours.fits", keys.first(kRecords / 40), kExclusive, kCommitDeferred);
    // 5,000 records of 116 bytes are 580,000 bytes, inside the 2 MB pool; 200,000 are about 23 MB.
    // Times per record make the two comparable.
    Figure(
        "recmgr.scan_growth", 1.3, [] { return OurScan("ours"); }, [] { return OurScan("ours.fits"); });
}
