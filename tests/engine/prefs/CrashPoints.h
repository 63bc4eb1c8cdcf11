#pragma once
// Crash points for kill tests. A SQLite file layer over the default one that, once armed with n, kills the
// process (SIGKILL) just before the n-th write, truncation, sync or deletion of any file, as a crash at that
// moment would. Every byte written before it is in the files, as after a real kill.
//   if (fork() == 0) { crashpoints::Install(); ...open the store...; crashpoints::Arm(n); ...; _exit(0); }
// A child that exits normally has run past its last crash point.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace crashpoints {

namespace detail {

inline sqlite3_vfs* g_base = nullptr;
inline int g_countdown = 0;  // 0: disarmed

inline void Point() {
  if (g_countdown > 0 && --g_countdown == 0) ::raise(SIGKILL);
}

struct File {
  sqlite3_file base;   // what SQLite sees; first, so a File* is an sqlite3_file*
  sqlite3_file* real;  // the default layer's file, in the bytes right after this struct
};

inline sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

inline int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
inline int Read(sqlite3_file* f, void* data, int size, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), data, size, offset);
}
inline int Write(sqlite3_file* f, const void* data, int size, sqlite3_int64 offset) {
  Point();
  return Real(f)->pMethods->xWrite(Real(f), data, size, offset);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  Point();
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
inline int Sync(sqlite3_file* f, int flags) {
  Point();
  return Real(f)->pMethods->xSync(Real(f), flags);
}
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
inline int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
inline int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
inline int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
inline int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
inline int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
inline int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
inline int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
inline void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
inline int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
inline int Fetch(sqlite3_file* f, sqlite3_int64 offset, int size, void** out) {
  if (Real(f)->pMethods->iVersion < 3) {
    *out = nullptr;
    return SQLITE_OK;
  }
  return Real(f)->pMethods->xFetch(Real(f), offset, size, out);
}
inline int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
  return Real(f)->pMethods->iVersion < 3 ? SQLITE_OK : Real(f)->pMethods->xUnfetch(Real(f), offset, p);
}

inline const sqlite3_io_methods kMethods = {
    3,         Close,           Read,          Write,      Truncate,    Sync,     FileSize,
    Lock,      Unlock,          CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics,
    ShmMap,    ShmLock,         ShmBarrier,    ShmUnmap,   Fetch,       Unfetch,
};

inline int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->real->pMethods = nullptr;
  const int rc = g_base->xOpen(g_base, name, file->real, flags, outFlags);
  file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
  return rc;
}
inline int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  Point();
  return g_base->xDelete(g_base, name, syncDir);
}
inline int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_base->xAccess(g_base, name, flags, out); }
inline int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return g_base->xFullPathname(g_base, name, size, out);
}
inline void* DlOpen(sqlite3_vfs*, const char* name) { return g_base->xDlOpen(g_base, name); }
inline void DlError(sqlite3_vfs*, int size, char* out) { g_base->xDlError(g_base, size, out); }
inline void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return g_base->xDlSym(g_base, handle, symbol); }
inline void DlClose(sqlite3_vfs*, void* handle) { g_base->xDlClose(g_base, handle); }
inline int Randomness(sqlite3_vfs*, int size, char* out) { return g_base->xRandomness(g_base, size, out); }
inline int Sleep(sqlite3_vfs*, int microseconds) { return g_base->xSleep(g_base, microseconds); }
inline int CurrentTime(sqlite3_vfs*, double* out) { return g_base->xCurrentTime(g_base, out); }
inline int GetLastError(sqlite3_vfs*, int size, char* out) { return g_base->xGetLastError(g_base, size, out); }
inline int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_base->xCurrentTimeInt64(g_base, out); }

}  // namespace detail

// Makes the counting layer SQLite's default; stores opened afterwards go through it.
inline void Install() {
  static sqlite3_vfs vfs{};
  detail::g_base = sqlite3_vfs_find(nullptr);
  vfs.iVersion = 2;
  vfs.szOsFile = static_cast<int>(sizeof(detail::File)) + detail::g_base->szOsFile;
  vfs.mxPathname = detail::g_base->mxPathname;
  vfs.zName = "crashpoints";
  vfs.xOpen = detail::Open;
  vfs.xDelete = detail::Delete;
  vfs.xAccess = detail::Access;
  vfs.xFullPathname = detail::FullPathname;
  vfs.xDlOpen = detail::DlOpen;
  vfs.xDlError = detail::DlError;
  vfs.xDlSym = detail::DlSym;
  vfs.xDlClose = detail::DlClose;
  vfs.xRandomness = detail::Randomness;
  vfs.xSleep = detail::Sleep;
  vfs.xCurrentTime = detail::CurrentTime;
  vfs.xGetLastError = detail::GetLastError;
  vfs.xCurrentTimeInt64 = detail::CurrentTimeInt64;
  sqlite3_vfs_register(&vfs, 1);
}

// The process dies just before its n-th file change from now on (n >= 1).
inline void Arm(int n) { detail::g_countdown = n; }

// Runs `scenario` in a child process with the counting layer installed, killed at crash point 1, 2, ...,
// until a run gets past its last one; after every run `check` looks at what the files hold. `scenario`
// calls Arm(n) once it reaches the part under test, and returns normally when done (it must not use test
// assertions: the child reports only by how it ends). Returns the number of kills, or -1 when a child
// failed on its own.
inline int ForEachCrashPoint(const std::function<void(int n)>& scenario, const std::function<void(int n)>& check,
                             int limit = 1000) {
  for (int n = 1; n <= limit; ++n) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
      Install();
      scenario(n);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!killed && !finished) return -1;
    check(n);
    if (finished) return n - 1;
  }
  return limit;
}

}  // namespace crashpoints
