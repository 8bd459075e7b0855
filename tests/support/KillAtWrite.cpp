/*
 * Puts a layer between SQLite and its default file system that counts writes, truncations and
 * syncs, and ends the process when the count reaches a chosen number. KillAtWrite installs the
 * layer and arms the counter; from then on Open wraps each file, and the method table sends its
 * calls through the forwarding functions here. The counter is shared by all wrapped files, so
 * points are numbered across the database and its journals together.
 */
#include "tests/support/KillAtWrite.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstring>

namespace tbtest {
namespace {

// SQLite sees only the base, which must stay the first member for the casts between File and
// sqlite3_file to hold. The real file's own structure lies directly behind this one in the same
// block.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs vfs{};
sqlite3_io_methods methods{};
// Stays unreachable at 0, because the counter is raised before it is compared; arming with 0
// therefore just counts.
int killAt = 0;
int passed = 0;

// Runs before the real operation, so the chosen one never happens: with killAt 3, two operations
// reach the file and the third ends the process.
void WritePoint() {
    if (++passed == killAt) {
        _exit(kKilledAtWrite);
    }
}

sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<File*>(file)->real;
}

const sqlite3_io_methods& RealMethods(sqlite3_file* file) {
    return *Real(file)->pMethods;
}

int Close(sqlite3_file* f) {
    return RealMethods(f).xClose(Real(f));
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return RealMethods(f).xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    WritePoint();
    return RealMethods(f).xWrite(Real(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    WritePoint();
    return RealMethods(f).xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    WritePoint();
    return RealMethods(f).xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return RealMethods(f).xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return RealMethods(f).xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return RealMethods(f).xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return RealMethods(f).xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return RealMethods(f).xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return RealMethods(f).xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return RealMethods(f).xDeviceCharacteristics(Real(f));
}
// The shared-memory calls, used by write-ahead logging, are passed on without counting as write
// points.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return RealMethods(f).xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return RealMethods(f).xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    RealMethods(f).xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return RealMethods(f).xShmUnmap(Real(f), deleteFlag);
}

// SQLite allocates szOsFile bytes for the file, and the real file system opens its part in the
// space after the wrapper. The result code is handed back unchanged, failures included.
int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapped = reinterpret_cast<File*>(file);
    wrapped->real = reinterpret_cast<sqlite3_file*>(wrapped + 1);
    const int rc = realVfs->xOpen(realVfs, name, wrapped->real, flags, outFlags);
    // SQLite calls xClose only when pMethods is set, so it is set only over a real open file.
    wrapped->base.pMethods = wrapped->real->pMethods != nullptr ? &methods : nullptr;
    return rc;
}

}  // namespace

void KillAtWrite(int point) {
    // Installs once. A second lookup of the default would find this layer itself, and Open would
    // then call itself without end.
    if (realVfs == nullptr) {
        realVfs = sqlite3_vfs_find(nullptr);
        vfs = *realVfs;  // keeps its app data, which its other calls rely on
        vfs.zName = "kill-at-write";
        // Room for both structures: with a 16-byte File and a real size of 120, SQLite allocates
        // 136 bytes per file.
        vfs.szOsFile = static_cast<int>(sizeof(File)) + realVfs->szOsFile;
        vfs.xOpen = Open;
        // Version 2 ends with the shared-memory calls, so the later xFetch and xUnfetch entries
        // may stay null.
        methods.iVersion = 2;  // no memory-mapped reads: every write goes through xWrite
        methods.xClose = Close;
        methods.xRead = Read;
        methods.xWrite = Write;
        methods.xTruncate = Truncate;
        methods.xSync = Sync;
        methods.xFileSize = FileSize;
        methods.xLock = Lock;
        methods.xUnlock = Unlock;
        methods.xCheckReservedLock = CheckReservedLock;
        methods.xFileControl = FileControl;
        methods.xSectorSize = SectorSize;
        methods.xDeviceCharacteristics = DeviceCharacteristics;
        methods.xShmMap = ShmMap;
        methods.xShmLock = ShmLock;
        methods.xShmBarrier = ShmBarrier;
        methods.xShmUnmap = ShmUnmap;
        // The 1 makes it the default. SQLite keeps the pointer, which is why the structure has
        // static storage.
        sqlite3_vfs_register(&vfs, 1);
    }
    // Each call starts a new count, which also takes in files still open through the layer from an
    // earlier call.
    killAt = point;
    passed = 0;
}

int WritePointsPassed() {
    return passed;
}

}  // namespace tbtest
