/*
 * Keeps a Windows-style registry in an SQLite database, with one table for keys and one for
 * values, both looked up by lower-case path. The Win32-style calls take the store's single mutex,
 * check the handle, and then either answer from a computed read-only machine tree or use the
 * connection, which is opened on first need. Writes pass through WriteTransaction, which opens its
 * own transaction or, inside a CWriteBatch, a savepoint. The typed helpers at the end read through
 * the public calls but write through the internal ones, so that creating a key and setting its
 * value is one step. Reset closes the connection, and the next call opens it again.
 */
#include "platform/core/Registry.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <unordered_set>

#include "platform/core/Folders.h"
#include "platform/core/Text.h"

// A key handle names its key by path; it holds no database resource. So a
// handle stays valid across registry::Reset (it then refers to the key of the
// same path in the database opened next), and a key deleted while a handle is
// open simply has no values (writes through that handle fail with
// ERROR_KEY_DELETED).
struct RegKeyHandle {
  bool machine = false;  // the read-only HKEY_LOCAL_MACHINE view
  std::string path;      // '\'-separated, as first given; "" for a root
  DWORD access = KEY_ALL_ACCESS;
};

namespace {

// The two roots are static objects and are not listed in Store::handles, so ValidHandle and
// RegCloseKey recognise them by address.
RegKeyHandle g_currentUser{false, {}, KEY_ALL_ACCESS};
RegKeyHandle g_localMachine{true, {}, KEY_READ};

// Every write and every reopening of the store counts here, so that a value
// read once can be kept until the store changes.
std::atomic<uint64_t> g_changes{0};

}  // namespace

const HKEY HKEY_CURRENT_USER = &g_currentUser;
const HKEY HKEY_LOCAL_MACHINE = &g_localMachine;

namespace {

// How long SQLite waits for a lock held by another connection before a statement fails as busy.
constexpr int kBusyTimeoutMs = 20000;

// ---------------------------------------------------------------------------
// Key paths

std::vector<std::string> SplitPath(const char* p) {
  // Both slashes separate and empty components are dropped, so "\A//B\" gives A and B. A null path
  // gives no components, the same as the root.
  std::vector<std::string> parts;
  if (!p) return parts;
  std::string cur;
  for (const char* c = p; *c; ++c) {
    if (*c == '\\' || *c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += *c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// Joins only the first count components, which lets callers walk down a path: A, B, C with count 2
// gives "A\B".
std::string JoinPath(const std::vector<std::string>& parts, size_t count) {
  std::string out;
  for (size_t i = 0; i < count && i < parts.size(); ++i) {
    if (i) out += '\\';
    out += parts[i];
  }
  return out;
}

// Components of the key named by subKey below handle.
std::vector<std::string> KeyParts(const RegKeyHandle* h, const char* subKey) {
  // A null or empty subKey adds nothing, so the result is then the handle's own key.
  std::vector<std::string> parts = SplitPath(h->path.c_str());
  for (auto& p : SplitPath(subKey)) parts.push_back(std::move(p));
  return parts;
}

// Stored paths and looked-up paths must be folded in the same way, or existing rows would no
// longer be found.
std::string Lower(const std::string& s) { return text::ToLower(s); }

// "a\b\c" gives "a\b" and "a" gives "", which is the root's path; that is how RegEnumKey finds the
// top keys.
std::string ParentOf(const std::string& lpath) {
  const size_t pos = lpath.rfind('\\');
  return pos == std::string::npos ? std::string() : lpath.substr(0, pos);
}

// ---------------------------------------------------------------------------
// The HKEY_LOCAL_MACHINE view: a fixed tree of keys with values computed when
// read.

struct MachineValue {
  const char* name;
  // Called at each read and not cached, so the value follows the system's present state.
  std::function<std::string()> text;  // REG_SZ
};

struct MachineKey {
  const char* path;
  std::vector<MachineValue> values;
};

std::string HostName() {
  // The buffer starts zeroed and its last byte is held back from gethostname, so the name is
  // terminated even if it was cut short.
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return "localhost";
  return buf;
}

const std::vector<MachineKey>& MachineLeaves() {
  static const std::vector<MachineKey> leaves = {
      {"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList",
       {{"ProgramData",
         [] {
           // Trailing slashes are dropped, but a root of just "/" stays as it is.
           std::string root = folders::ProgramDataRoot();
           while (root.size() > 1 && root.back() == '/') root.pop_back();
           return root;
         }}}},
      {"System\\CurrentControlSet\\Control\\ComputerName\\ComputerName",
       {{"ComputerName", [] { return HostName(); }}}},
  };
  return leaves;
}

// Every key of the view (display path), leaves and their ancestors.
std::vector<std::string> MachineKeys() {
  // Ancestors shared by several leaves are listed once, compared without regard to case. Within a
  // leaf the shorter prefixes come first: "System", then "System\CurrentControlSet", and so on
  // down to the leaf.
  std::set<std::string> seen;
  std::vector<std::string> out;
  for (const MachineKey& leaf : MachineLeaves()) {
    const std::vector<std::string> parts = SplitPath(leaf.path);
    for (size_t n = 1; n <= parts.size(); ++n) {
      const std::string p = JoinPath(parts, n);
      if (seen.insert(Lower(p)).second) out.push_back(p);
    }
  }
  return out;
}

// The display path of a machine key, or false when there is none.
bool FindMachineKey(const std::string& lpath, std::string* display) {
  // The root exists although MachineKeys does not list it. lpath must already be lower case.
  if (lpath.empty()) {
    if (display) display->clear();
    return true;
  }
  for (const std::string& k : MachineKeys()) {
    if (Lower(k) == lpath) {
      if (display) *display = k;
      return true;
    }
  }
  return false;
}

// Only leaves carry values, so an intermediate key such as "software" gives null. The pointer
// stays good because the list is static and constant.
const MachineKey* FindMachineLeaf(const std::string& lpath) {
  for (const MachineKey& leaf : MachineLeaves())
    if (Lower(leaf.path) == lpath) return &leaf;
  return nullptr;
}

// ---------------------------------------------------------------------------
// The database

class CStatement {
 public:
  // A statement that fails to compile leaves m_stmt null; binding then does nothing and Step
  // reports SQLITE_ERROR, so callers need to check only the result of Step.
  CStatement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) m_stmt = nullptr;
  }
  ~CStatement() { sqlite3_finalize(m_stmt); }
  CStatement(const CStatement&) = delete;
  CStatement& operator=(const CStatement&) = delete;

  bool ok() const { return m_stmt != nullptr; }
  // Parameters are numbered from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed
  // because callers pass temporaries such as Lower(n) that are gone before Step runs.
  CStatement& Bind(int i, const std::string& s) {
    if (m_stmt)
      sqlite3_bind_text(m_stmt, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    return *this;
  }
  CStatement& Bind(int i, int64_t v) {
    if (m_stmt) sqlite3_bind_int64(m_stmt, i, v);
    return *this;
  }
  // An empty vector may have a null data pointer, which SQLite would bind as NULL and the NOT NULL
  // column would refuse; the pointer to "" makes it a blob of length zero.
  CStatement& BindBlob(int i, const std::vector<uint8_t>& b) {
    if (m_stmt)
      sqlite3_bind_blob(m_stmt, i, b.empty() ? "" : static_cast<const void*>(b.data()),
                        static_cast<int>(b.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error.
  int Step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
  // Columns are numbered from 0 and may be read only after Step returned SQLITE_ROW. The text is
  // fetched before its length, so that the length is that of the UTF-8 form.
  std::string Text(int col) const {
    const unsigned char* t = sqlite3_column_text(m_stmt, col);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<size_t>(sqlite3_column_bytes(m_stmt, col)))
             : std::string();
  }
  int64_t Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
  std::vector<uint8_t> Blob(int col) const {
    const void* p = sqlite3_column_blob(m_stmt, col);
    const int n = sqlite3_column_bytes(m_stmt, col);
    // SQLite returns a null pointer for a blob of length zero, so that is an empty value here and
    // not an error.
    if (!p || n <= 0) return {};
    const auto* b = static_cast<const uint8_t*>(p);
    return std::vector<uint8_t>(b, b + n);
  }

 private:
  sqlite3_stmt* m_stmt = nullptr;
};

struct Store {
  std::mutex lock;  // guards everything below and the connection
  sqlite3* db = nullptr;
  pid_t pid = 0;  // the process that opened db
  int batch = 0;  // open CWriteBatch objects; while > 0 one transaction stays open
  // Handles given out by NewHandle and not yet closed.
  std::unordered_set<RegKeyHandle*> handles;
};

// Built on first use. Connection registers its exit handler after this object exists, so the
// handler runs before the object is destroyed.
Store& store() {
  static Store s;
  return s;
}

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Runs at every opening, hence IF NOT EXISTS. UpsertValue depends on UNIQUE(key, lname) for its
// conflict clause, and the keys_parent index matches the filter and order used by RegEnumKey.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    "  lpath TEXT PRIMARY KEY,"  // lower-case path, '\' separated
    "  parent TEXT NOT NULL,"    // lower-case path of the parent ("" for a top key)
    "  name TEXT NOT NULL"       // the key's own name as first created
    ") WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS keys_parent ON keys(parent, lpath);"
    "CREATE TABLE IF NOT EXISTS vals("
    "  id INTEGER PRIMARY KEY,"  // creation order, for enumeration
    "  key TEXT NOT NULL,"       // lower-case path of the key
    "  lname TEXT NOT NULL,"     // lower-case value name
    "  name TEXT NOT NULL,"
    "  type INTEGER NOT NULL,"
    "  data BLOB NOT NULL,"
    "  UNIQUE(key, lname));";

// Opens the database when needed. Call with the store's lock held.
sqlite3* Connection(Store& s) {
  if (s.db && s.pid != ::getpid()) {
    // Inherited through fork(): the parent still uses this connection, so it
    // must not be closed here; this process opens its own.
    s.db = nullptr;
  }
  if (s.db) return s.db;
  const std::string path = registry::DatabasePath();
  const size_t slash = path.rfind('/');
  // A bare file name, or a file directly under "/", has no folder to create.
  if (slash != std::string::npos && slash > 0) folders::CreateFolderTree(path.substr(0, slash));
  sqlite3* db = nullptr;
  // SQLITE_OPEN_NOMUTEX turns off SQLite's own locking of the connection, so the store's lock is
  // what keeps two threads from using it at once.
  if (sqlite3_open_v2(path.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open can still hand back a connection object, which has to be closed; closing null
    // does nothing.
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  bool ok = false;
  // Switching to WAL needs a moment of exclusive access; another process
  // opening the store at the same time may hold it briefly.
  for (int attempt = 0; attempt < 50 && !ok; ++attempt) {
    CStatement mode(db, "PRAGMA journal_mode=WAL");
    const int rc = mode.Step();
    if (rc == SQLITE_ROW && text::EqualsNoCase(mode.Text(0), "wal")) {
      ok = true;
    } else if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
      ::usleep(20000);
    } else {
      break;  // not a database, unreadable ...: leave the file alone
    }
  }
  // In WAL mode, FULL syncs the log at each commit, so a committed write is meant to survive a
  // power failure.
  ok = ok && Exec(db, "PRAGMA synchronous=FULL");
  if (ok) {
    // Takes the write lock at once, so processes that open a new store together create the tables
    // one after the other.
    ok = Exec(db, "BEGIN IMMEDIATE");
    if (ok) {
      ok = Exec(db, kSchema) && Exec(db, "COMMIT");
      if (!ok) Exec(db, "ROLLBACK");
    }
  }
  if (!ok) {
    sqlite3_close_v2(db);
    return nullptr;
  }
  // Set only after every step has succeeded; after a failure s.db stays null and the next call
  // tries to open the store again.
  s.db = db;
  s.pid = ::getpid();
  // At the program's end the write-ahead log is written back and the
  // connection closed, so only the database file stays beside it.
  static const bool closeAtExit = std::atexit([] { registry::Reset(); }) == 0;
  (void)closeAtExit;
  return db;
}

// Looks the pointer up without dereferencing it, so a handle that was closed can be refused
// without reading freed memory. Call with the store's lock held, and before any use of the
// handle's fields.
bool ValidHandle(Store& s, HKEY h) {
  return h == HKEY_CURRENT_USER || h == HKEY_LOCAL_MACHINE || s.handles.count(h) != 0;
}

// The caller owns the handle and gives it back through RegCloseKey, which removes it from the set
// and deletes it.
HKEY NewHandle(Store& s, bool machine, std::string path, DWORD access) {
  auto* h = new RegKeyHandle{machine, std::move(path), access};
  s.handles.insert(h);
  return h;
}

// The root has no row but counts as existing. When the key is missing, display is left untouched,
// which DisplayPath relies on. lpath must be lower case.
bool KeyExists(sqlite3* db, const std::string& lpath, std::string* display = nullptr) {
  if (lpath.empty()) {
    if (display) display->clear();
    return true;
  }
  CStatement q(db, "SELECT name FROM keys WHERE lpath=?");
  q.Bind(1, lpath);
  if (q.Step() != SQLITE_ROW) return false;
  if (display) *display = q.Text(0);
  return true;
}

// The stored display path of a key (its components as first created).
std::string DisplayPath(sqlite3* db, const std::vector<std::string>& parts) {
  std::string out;
  for (size_t n = 1; n <= parts.size(); ++n) {
    // Starts with the caller's spelling, and KeyExists replaces it where a row exists: if
    // "Software\App" was created first, opening "software\APP" gives "Software\App".
    std::string name = parts[n - 1];
    KeyExists(db, Lower(JoinPath(parts, n)), &name);
    if (n > 1) out += '\\';
    out += name;
  }
  return out;
}

// Runs body inside one write transaction. body returns a result code; the
// transaction commits only on ERROR_SUCCESS.
LSTATUS WriteTransaction(sqlite3* db, const std::function<LSTATUS()>& body) {
  // Counted before the outcome is known, so a failed write also raises the count; a new count
  // means that the store may have changed, not that it did.
  g_changes.fetch_add(1, std::memory_order_relaxed);
  // Autocommit is off only while a transaction is really open. If SQLite has rolled the batch back
  // by itself after an error, this write falls through and gets a transaction of its own.
  if (store().batch > 0 && !sqlite3_get_autocommit(db)) {
    // Inside a batch: a savepoint, so a failed write undoes only itself.
    if (!Exec(db, "SAVEPOINT one_write")) return ERROR_REGISTRY_IO_FAILED;
    const LSTATUS rc = body();
    // ROLLBACK TO undoes the changes but keeps the savepoint open, so the RELEASE that follows is
    // needed after failure as well as success.
    if (rc != ERROR_SUCCESS) Exec(db, "ROLLBACK TO one_write");
    Exec(db, "RELEASE one_write");
    return rc;
  }
  // Takes the write lock before body reads anything, so what body checks, such as the key's
  // existence, cannot be changed by another process before it writes.
  if (!Exec(db, "BEGIN IMMEDIATE")) return ERROR_REGISTRY_IO_FAILED;
  LSTATUS rc = body();
  if (rc == ERROR_SUCCESS) {
    // A failed COMMIT can leave the transaction open; the changed rc leads to the ROLLBACK below,
    // without which the next BEGIN would fail.
    if (!Exec(db, "COMMIT")) rc = ERROR_REGISTRY_IO_FAILED;
  }
  if (rc != ERROR_SUCCESS) Exec(db, "ROLLBACK");
  return rc;
}

// Creates every missing key of parts. created tells whether the last was new.
LSTATUS CreateKeys(sqlite3* db, const std::vector<std::string>& parts, bool* created) {
  // Goes from the top key down: for "A\B" it inserts "a" with parent "", then "a\b" with parent
  // "a". Keys already there are ignored and keep their first spelling. Call it inside
  // WriteTransaction, so that a failure halfway leaves no partial path.
  bool last = false;
  for (size_t n = 1; n <= parts.size(); ++n) {
    const std::string lpath = Lower(JoinPath(parts, n));
    CStatement ins(db, "INSERT OR IGNORE INTO keys(lpath, parent, name) VALUES(?,?,?)");
    ins.Bind(1, lpath).Bind(2, ParentOf(lpath)).Bind(3, parts[n - 1]);
    if (ins.Step() != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
    // An ignored insert changes 0 rows and a real one 1. This must be read before the next
    // statement runs, and the last pass decides the result.
    last = sqlite3_changes(db) > 0;
  }
  if (created) *created = last;
  return ERROR_SUCCESS;
}

// Overwriting changes only type and data, so a value keeps its first spelling and its id, and with
// the id its place in RegEnumValue. A null name is treated as an empty one.
LSTATUS UpsertValue(sqlite3* db, const std::string& lkey, const char* name, DWORD type,
                    const std::vector<uint8_t>& bytes) {
  const std::string n = name ? name : "";
  CStatement up(db,
                "INSERT INTO vals(key, lname, name, type, data) VALUES(?,?,?,?,?) "
                "ON CONFLICT(key, lname) DO UPDATE SET type=excluded.type, data=excluded.data");
  up.Bind(1, lkey)
      .Bind(2, Lower(n))
      .Bind(3, n)
      .Bind(4, static_cast<int64_t>(type))
      .BindBlob(5, bytes);
  return up.Step() == SQLITE_DONE ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
}

// Checks and normalises value data: a REG_DWORD is exactly 4 bytes; a REG_SZ
// always ends with a terminating zero, so a reader never gets an
// unterminated text.
LSTATUS ValueBytes(DWORD type, const void* data, DWORD size, std::vector<uint8_t>* out) {
  // Null data is accepted only with size 0. A REG_SZ given as the two bytes "ab" is stored as
  // three, with the zero added; one that already ends in zero is stored unchanged.
  if (!data && size > 0) return ERROR_INVALID_PARAMETER;
  if (type == REG_DWORD && size != 4) return ERROR_INVALID_PARAMETER;
  const auto* b = static_cast<const uint8_t*>(data);
  out->assign(b, b + size);
  if (type == REG_SZ && (out->empty() || out->back() != 0)) out->push_back(0);
  return ERROR_SUCCESS;
}

// Uses the public calls, which lock the store themselves, so it must not be called with the lock
// held: std::mutex cannot be locked twice by one thread.
bool ReadValue(HKEY root, const std::string& key, const std::string& name, DWORD wantType,
               std::vector<uint8_t>* bytes) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  bool ok = false;
  DWORD type = REG_NONE, size = 0;
  // The value may change between the two calls; retry with the new size.
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Without a buffer this call only reports type and size, so a value of the wrong type is
    // turned away before its data is fetched.
    if (RegQueryValueEx(h, name.c_str(), &type, nullptr, &size) != ERROR_SUCCESS) break;
    if (type != wantType) break;
    bytes->assign(size, 0);
    const LSTATUS rc = RegQueryValueEx(h, name.c_str(), &type, bytes->data(), &size);
    if (rc == ERROR_MORE_DATA) continue;
    if (rc == ERROR_SUCCESS && type == wantType) {
      // The value may have become shorter since its size was asked, so the buffer is cut to what
      // was really copied.
      bytes->resize(size);
      ok = true;
    }
    break;
  }
  RegCloseKey(h);
  return ok;
}

}  // namespace

// ---------------------------------------------------------------------------
// Win32-style calls

LSTATUS RegOpenKeyEx(HKEY root, const char* subKey, DWORD /*options*/, DWORD access, HKEY* result) {
  // The handle is cleared before the checks that follow, so after a failed open the caller holds
  // null and not an old handle.
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  if (!ValidHandle(s, root)) return ERROR_INVALID_HANDLE;
  const std::vector<std::string> parts = KeyParts(root, subKey);
  const std::string lpath = Lower(JoinPath(parts, parts.size()));
  if (root->machine) {
    std::string display;
    // Write rights are taken out of a machine handle whatever the caller asked for.
    if (!FindMachineKey(lpath, &display)) return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(s, true, display, access & ~(KEY_SET_VALUE | KEY_CREATE_SUB_KEY));
    return ERROR_SUCCESS;
  }
  sqlite3* db = Connection(s);
  if (!db) return ERROR_REGISTRY_IO_FAILED;
  // Opening never creates a key; a missing one is reported, and only RegCreateKeyEx adds it.
  if (!KeyExists(db, lpath)) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(s, false, DisplayPath(db, parts), access);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyEx(HKEY root, const char* subKey, DWORD access, HKEY* result, bool* created) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  if (!ValidHandle(s, root)) return ERROR_INVALID_HANDLE;
  if (root->machine) return ERROR_ACCESS_DENIED;
  sqlite3* db = Connection(s);
  if (!db) return ERROR_REGISTRY_IO_FAILED;
  const std::vector<std::string> base = SplitPath(root->path.c_str());
  const std::vector<std::string> parts = KeyParts(root, subKey);
  bool isNew = false;
  const LSTATUS rc = WriteTransaction(db, [&]() -> LSTATUS {
    // CreateKeys starts at the top of the path, so without this check a call through a handle to a
    // deleted key would bring that key back.
    if (!KeyExists(db, Lower(JoinPath(base, base.size())))) return ERROR_KEY_DELETED;
    return CreateKeys(db, parts, &isNew);
  });
  if (rc != ERROR_SUCCESS) return rc;
  // Written only on success; after an error the caller's flag keeps its old value.
  if (created) *created = isNew;
  *result = NewHandle(s, false, DisplayPath(db, parts), access);
  return ERROR_SUCCESS;
}

// Closing a root does nothing and succeeds. For other handles the entry in the set decides: it is
// erased before the delete, so closing the same handle again finds no entry and is refused.
LSTATUS RegCloseKey(HKEY key) {
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  if (s.handles.erase(key) == 0) return ERROR_INVALID_HANDLE;
  delete key;
  return ERROR_SUCCESS;
}

LSTATUS RegSetValueEx(HKEY key, const char* name, DWORD type, const void* data, DWORD size) {
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  if (!ValidHandle(s, key)) return ERROR_INVALID_HANDLE;
  if (key->machine || !(key->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::vector<uint8_t> bytes;
  // Bad data is refused before the database is opened or a transaction begun.
  if (const LSTATUS rc = ValueBytes(type, data, size, &bytes); rc != ERROR_SUCCESS) return rc;
  sqlite3* db = Connection(s);
  if (!db) return ERROR_REGISTRY_IO_FAILED;
  const std::string lkey = Lower(key->path);
  return WriteTransaction(db, [&]() -> LSTATUS {
    // The vals table has no foreign key to keys, so without this check the value would be stored
    // under a key that no longer exists.
    if (!KeyExists(db, lkey)) return ERROR_KEY_DELETED;
    return UpsertValue(db, lkey, name, type, bytes);
  });
}

LSTATUS RegQueryValueEx(HKEY key, const char* name, DWORD* type, void* data, DWORD* size) {
  // Null data with a size pointer asks only for the size, and with both null the call just tests
  // whether the value exists.
  if (data && !size) return ERROR_INVALID_PARAMETER;
  Store& s = store();
  // Declared outside the locked block, because the value is collected under the lock and copied to
  // the caller after the lock is released.
  std::vector<uint8_t> bytes;
  DWORD valueType = REG_NONE;
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (!ValidHandle(s, key)) return ERROR_INVALID_HANDLE;
    const std::string lname = Lower(name ? name : "");
    if (key->machine) {
      const MachineKey* leaf = FindMachineLeaf(Lower(key->path));
      if (!leaf) return ERROR_FILE_NOT_FOUND;
      const MachineValue* v = nullptr;
      for (const MachineValue& mv : leaf->values)
        if (Lower(mv.name) == lname) v = &mv;
      if (!v) return ERROR_FILE_NOT_FOUND;
      // Runs with the store's lock held, so a machine value's function must not call back into the
      // registry.
      const std::string t = v->text();
      bytes.assign(t.begin(), t.end());
      bytes.push_back(0);
      valueType = REG_SZ;
    } else {
      sqlite3* db = Connection(s);
      if (!db) return ERROR_REGISTRY_IO_FAILED;
      CStatement q(db, "SELECT type, data FROM vals WHERE key=? AND lname=?");
      q.Bind(1, Lower(key->path)).Bind(2, lname);
      const int rc = q.Step();
      // No row means that the value is missing; this is also the answer for a key deleted while
      // its handle was open.
      if (rc == SQLITE_DONE) return ERROR_FILE_NOT_FOUND;
      if (rc != SQLITE_ROW) return ERROR_REGISTRY_IO_FAILED;
      valueType = static_cast<DWORD>(q.Int(0));
      bytes = q.Blob(1);
    }
  }
  if (type) *type = valueType;
  const DWORD needed = static_cast<DWORD>(bytes.size());
  if (data) {
    // On entry *size is the buffer's capacity, on return the size needed. For a stored text of 9
    // characters and its zero, a capacity of 4 returns ERROR_MORE_DATA with *size 10 and leaves
    // data untouched; *type is already set by then.
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    if (needed) std::memcpy(data, bytes.data(), needed);
  }
  if (size) *size = needed;
  return ERROR_SUCCESS;
}

LSTATUS RegDeleteValue(HKEY key, const char* name) {
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  if (!ValidHandle(s, key)) return ERROR_INVALID_HANDLE;
  if (key->machine || !(key->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  sqlite3* db = Connection(s);
  if (!db) return ERROR_REGISTRY_IO_FAILED;
  return WriteTransaction(db, [&]() -> LSTATUS {
    CStatement del(db, "DELETE FROM vals WHERE key=? AND lname=?");
    del.Bind(1, Lower(key->path)).Bind(2, Lower(name ? name : ""));
    if (del.Step() != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
    // When nothing matched, the error code makes WriteTransaction roll back, which costs nothing
    // because no row was changed.
    return sqlite3_changes(db) > 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LSTATUS RegDeleteKey(HKEY key, const char* subKey) {
  // A null subKey is refused, while an empty one names the handle's own key. The key goes together
  // with everything below it.
  if (!subKey) return ERROR_INVALID_PARAMETER;
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  if (!ValidHandle(s, key)) return ERROR_INVALID_HANDLE;
  if (key->machine) return ERROR_ACCESS_DENIED;
  const std::vector<std::string> parts = KeyParts(key, subKey);
  if (parts.empty()) return ERROR_ACCESS_DENIED;  // the root itself
  sqlite3* db = Connection(s);
  if (!db) return ERROR_REGISTRY_IO_FAILED;
  const std::string lpath = Lower(JoinPath(parts, parts.size()));
  // Descendants are the paths from lpath + '\' up to (not including)
  // lpath + ']', the character after '\'.
  const std::string lo = lpath + "\\", hi = lpath + "]";
  return WriteTransaction(db, [&]() -> LSTATUS {
    if (!KeyExists(db, lpath)) return ERROR_FILE_NOT_FOUND;
    // For "a\b" the range takes in "a\b\c" but not the sibling "a\bc", because 'c' sorts after
    // ']'. The key itself lies outside the range and is matched by the equality. Values and keys
    // go in one transaction, so neither is left without the other.
    CStatement dv(db, "DELETE FROM vals WHERE key=? OR (key>=? AND key<?)");
    dv.Bind(1, lpath).Bind(2, lo).Bind(3, hi);
    if (dv.Step() != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
    CStatement dk(db, "DELETE FROM keys WHERE lpath=? OR (lpath>=? AND lpath<?)");
    dk.Bind(1, lpath).Bind(2, lo).Bind(3, hi);
    if (dk.Step() != SQLITE_DONE) return ERROR_REGISTRY_IO_FAILED;
    return ERROR_SUCCESS;
  });
}

// Each call runs its own query, so an index is only a position at that moment: after the value at
// index 0 is deleted, the former index 1 becomes 0.
LSTATUS RegEnumValue(HKEY key, DWORD index, std::string* name, DWORD* type) {
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  if (!ValidHandle(s, key)) return ERROR_INVALID_HANDLE;
  if (key->machine) {
    const MachineKey* leaf = FindMachineLeaf(Lower(key->path));
    // An intermediate machine key has no leaf entry and is listed as having no values.
    if (!leaf || index >= leaf->values.size()) return ERROR_NO_MORE_ITEMS;
    if (name) *name = leaf->values[index].name;
    if (type) *type = REG_SZ;
    return ERROR_SUCCESS;
  }
  sqlite3* db = Connection(s);
  if (!db) return ERROR_REGISTRY_IO_FAILED;
  CStatement q(db, "SELECT name, type FROM vals WHERE key=? ORDER BY id LIMIT 1 OFFSET ?");
  q.Bind(1, Lower(key->path)).Bind(2, static_cast<int64_t>(index));
  const int rc = q.Step();
  if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (rc != SQLITE_ROW) return ERROR_REGISTRY_IO_FAILED;
  if (name) *name = q.Text(0);
  if (type) *type = static_cast<DWORD>(q.Int(1));
  return ERROR_SUCCESS;
}

LSTATUS RegEnumKey(HKEY key, DWORD index, std::string* name) {
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  if (!ValidHandle(s, key)) return ERROR_INVALID_HANDLE;
  const std::string lpath = Lower(key->path);
  if (key->machine) {
    std::vector<std::string> children;
    for (const std::string& k : MachineKeys()) {
      const std::string lk = Lower(k);
      // For a top key rfind finds no separator and returns npos, and npos + 1 wraps to 0, so the
      // whole name is kept. For the root both lpath and the parent of a top key are empty.
      if (ParentOf(lk) == lpath && lk != lpath) children.push_back(k.substr(k.rfind('\\') + 1));
    }
    // Sorted by lower-case name to match the order that the database query below gives.
    std::sort(children.begin(), children.end(),
              [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
    if (index >= children.size()) return ERROR_NO_MORE_ITEMS;
    if (name) *name = children[index];
    return ERROR_SUCCESS;
  }
  sqlite3* db = Connection(s);
  if (!db) return ERROR_REGISTRY_IO_FAILED;
  // Siblings share the same parent path, so ordering by lpath orders them by their lower-case
  // names.
  CStatement q(db, "SELECT name FROM keys WHERE parent=? ORDER BY lpath LIMIT 1 OFFSET ?");
  q.Bind(1, lpath).Bind(2, static_cast<int64_t>(index));
  const int rc = q.Step();
  if (rc == SQLITE_DONE) return ERROR_NO_MORE_ITEMS;
  if (rc != SQLITE_ROW) return ERROR_REGISTRY_IO_FAILED;
  if (name) *name = q.Text(0);
  return ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------
// Conveniences

namespace registry {

// The first batch opens the transaction and nested ones only raise the count. The mutex is
// released again on return, so writes from other threads of this process join the open batch,
// while other processes cannot write until it ends. If opening fails, m_open stays unset and
// writes commit one by one.
CWriteBatch::CWriteBatch() {
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  sqlite3* db = Connection(s);
  if (!db) return;
  if (s.batch == 0 && !Exec(db, "BEGIN IMMEDIATE")) return;
  ++s.batch;
  m_open = true;
}

CWriteBatch::~CWriteBatch() {
  if (!m_open) return;
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  // A count of 0 means that Reset has already ended the batch. Otherwise only the outermost batch
  // goes on to commit.
  if (s.batch == 0 || --s.batch > 0 || !s.db) return;
  // With autocommit on there is no open transaction left to commit.
  if (!sqlite3_get_autocommit(s.db) && !Exec(s.db, "COMMIT")) Exec(s.db, "ROLLBACK");
}

void Reset() {
  // The next opening may find another database, so anything cached from this one must be read
  // again.
  g_changes.fetch_add(1, std::memory_order_relaxed);
  Store& s = store();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.db && s.pid == ::getpid() && s.batch > 0) {
    // A batch still open: what it holds is kept.
    if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "COMMIT");
    // The destructor of a batch object that is still alive then finds 0 and leaves the database
    // alone.
    s.batch = 0;
  }
  if (s.db && s.pid == ::getpid()) {
    // Back into the database, so the last connection leaves no log behind
    // (SQLite removes the -wal and -shm files when the last one closes).
    sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close_v2(s.db);
  }
  // Also drops a connection inherited through fork() without closing it, since the parent still
  // uses it. Open handles are kept.
  s.db = nullptr;
}

// Covers writes and resets made in this process only; a write by another process does not change
// the number.
uint64_t ChangeCount() { return g_changes.load(std::memory_order_relaxed); }

std::string DatabasePath() {
  // An empty variable counts as unset. It is read each time the store is opened, so a new setting
  // takes effect after Reset.
  const char* env = std::getenv("ZARN_REGISTRY");
  if (env && *env) return text::NormalizeSeparators(env);
  return folders::ConfigFolder() + "registry.sqlite3";
}

bool ReadString(HKEY root, const std::string& key, const std::string& name, std::string* out) {
  std::vector<uint8_t> bytes;
  if (!ReadValue(root, key, name, REG_SZ, &bytes)) return false;
  // The text ends at its first zero.
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  // Bytes after the first zero are left out: "ab", zero, "cd", zero gives "ab". With a null out
  // the call only tells whether such a text exists.
  if (out) out->assign(bytes.begin(), end);
  return true;
}

bool ReadDword(HKEY root, const std::string& key, const std::string& name, DWORD* out) {
  std::vector<uint8_t> bytes;
  // The length is checked before the four bytes are indexed. They are taken lowest first, so 78 56
  // 34 12 gives 0x12345678.
  if (!ReadValue(root, key, name, REG_DWORD, &bytes) || bytes.size() != 4) return false;
  if (out)
    *out = static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
           (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24);
  return true;
}

bool ReadBinary(HKEY root, const std::string& key, const std::string& name,
                std::vector<uint8_t>* out) {
  std::vector<uint8_t> bytes;
  if (!ReadValue(root, key, name, REG_BINARY, &bytes)) return false;
  // The bytes are handed over as stored, and out is left alone when the read fails.
  if (out) *out = std::move(bytes);
  return true;
}

namespace {
// Creates the key when needed and writes the value, all in one transaction.
bool WriteValue(HKEY root, const std::string& key, const std::string& name, DWORD type,
                const void* data, size_t size) {
  // A larger size would lose its upper bits when converted to DWORD, and a cut value would be
  // stored as if complete.
  if (size > 0xFFFFFFFFu) return false;
  std::vector<uint8_t> bytes;
  if (ValueBytes(type, data, static_cast<DWORD>(size), &bytes) != ERROR_SUCCESS) return false;
  Store& s = store();
  // From here on only internal helpers are used: RegCreateKeyEx and RegSetValueEx would try to
  // lock the same mutex again, and would need two transactions.
  std::lock_guard<std::mutex> g(s.lock);
  if (!ValidHandle(s, root) || root->machine || !(root->access & KEY_SET_VALUE)) return false;
  sqlite3* db = Connection(s);
  if (!db) return false;
  const std::vector<std::string> base = SplitPath(root->path.c_str());
  const std::vector<std::string> parts = KeyParts(root, key.c_str());
  return WriteTransaction(db, [&]() -> LSTATUS {
           // Checks the key of the handle itself, which CreateKeys would otherwise recreate if it
           // had been deleted.
           if (!KeyExists(db, Lower(JoinPath(base, base.size())))) return ERROR_KEY_DELETED;
           if (const LSTATUS rc = CreateKeys(db, parts, nullptr); rc != ERROR_SUCCESS) return rc;
           return UpsertValue(db, Lower(JoinPath(parts, parts.size())), name.c_str(), type, bytes);
         }) == ERROR_SUCCESS;
}
}  // namespace

bool WriteString(HKEY root, const std::string& key, const std::string& name, const std::string& v) {
  // The size includes the terminating zero, so an empty text is stored as one byte.
  return WriteValue(root, key, name, REG_SZ, v.c_str(), v.size() + 1);
}

bool WriteDword(HKEY root, const std::string& key, const std::string& name, DWORD v) {
  // Split by shifts, lowest byte first, so the stored order does not depend on the processor and
  // matches ReadDword.
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  return WriteValue(root, key, name, REG_DWORD, b, 4);
}

bool WriteBinary(HKEY root, const std::string& key, const std::string& name, const void* data,
                 size_t size) {
  // Null data is accepted only with size 0, which stores an empty value that ReadBinary can still
  // find.
  return WriteValue(root, key, name, REG_BINARY, data, size);
}

}  // namespace registry
