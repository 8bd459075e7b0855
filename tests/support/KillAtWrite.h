#pragma once

namespace tbtest {

/// Exit status of a process that KillAtWrite ended: as abrupt as a kill (no destructors, no
/// flushing, no SQLite cleanup), but told apart from a crash.
inline constexpr int kKilledAtWrite = 77;

/// Makes SQLite's default file system one that ends the process at the `point`th write, sync
/// or truncation of any database file made after this call: the moments at which a kill or a
/// power cut leaves the file half-written. For a forked child; databases opened before the
/// call keep the file system they were opened with.
void KillAtWrite(int point);

/// Write points counted since KillAtWrite, in a process that was not ended.
int WritePointsPassed();

}  // namespace tbtest
