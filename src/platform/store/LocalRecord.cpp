#include "platform/store/LocalRecord.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace platform::store {

using core::Result;
using core::Value;
namespace log = core::log;
namespace fs = std::filesystem;

struct LocalRecord::Shared {
  std::string name;
  std::string folder;
  std::string path;
  Value data = Value::object();
  // The file is there but could not be read: what it holds is unknown, so it is never replaced.
  bool unreadable = false;
};

// Live records by file, so that every holder of one name sees the same map.
class RecordRegistry {
 public:
  static std::map<std::string, std::weak_ptr<LocalRecord::Shared>>& live() {
    static std::map<std::string, std::weak_ptr<LocalRecord::Shared>> r;
    return r;
  }
};

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A record name becomes a file name: it must stay one plain name inside the folder.
const char* nameProblem(std::string_view name) {
  std::size_t b = 0, e = name.size();
  while (b < e && isBlank(name[b])) ++b;
  while (e > b && isBlank(name[e - 1])) --e;
  if (b == e) return "empty";
  if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return "has a path separator or NUL";
  if (name == "." || name.find("..") != std::string_view::npos) return "has a dot segment";
  return nullptr;
}

std::string errnoText() { return std::strerror(errno); }

// Sets `unreadable` for a file that is there but cannot be read (as opposed to one that reads but
// is damaged): such a file may still hold the user's values, so it must not be written over.
Value readRecord(const std::string& path, const std::string& name, bool& unreadable) {
  const auto cannotRead = [&](const std::string& why) {
    log::error("local record \"" + name + "\": cannot read " + path + " (" + why +
               "); it starts empty, and the file is not written over");
    unreadable = true;
    return Value::object();
  };
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (st.type() == fs::file_type::not_found) return Value::object();  // a record never written
  if (ec) return cannotRead(ec.message());
  if (st.type() != fs::file_type::regular) return cannotRead("not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return cannotRead(errnoText());
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return cannotRead(errnoText());
  auto parsed = core::parseJson(text.str());
  if (!parsed.ok() || !parsed->isObject()) {
    log::warn("local record \"" + name + "\": " + path + " is damaged (" +
              (parsed.ok() ? std::string("not an object") : parsed.error().describe()) + "); it starts empty");
    return Value::object();
  }
  return std::move(parsed).value();
}

bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

namespace {
// Creates the folder and any missing parent for the user alone (0700): the records' names would
// otherwise be listed to everyone. Folders already there keep their modes. "" or the reason.
std::string createPrivateFolder(const std::string& folder) {
  fs::path built;
  for (const fs::path& part : fs::path(folder)) {
    built /= part;
    if (::mkdir(built.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return "cannot create the folder " + built.string() + ": " + errnoText();
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return "cannot create the folder " + folder + ": it is not a folder";
  return "";
}
}  // namespace

Result<LocalRecord> LocalRecord::open(std::string_view name, std::string folder) {
  if (const char* problem = nameProblem(name)) {
    std::string shown(name.substr(0, name.find('\0')));
    log::error("local record name refused (" + std::string(problem) + "): \"" + shown + "\"");
    return core::makeError("name", "record name refused: " + std::string(problem));
  }
  if (folder.empty()) folder = core::Settings::instance().dataDir();
  std::string path = (fs::path(folder) / (std::string(name) + ".json")).string();

  auto& live = RecordRegistry::live();
  for (auto it = live.begin(); it != live.end();) it = it->second.expired() ? live.erase(it) : std::next(it);
  if (auto found = live.find(path); found != live.end()) return LocalRecord(found->second.lock());

  auto shared = std::make_shared<Shared>();
  shared->name = std::string(name);
  shared->folder = std::move(folder);
  shared->path = path;
  shared->data = readRecord(path, shared->name, shared->unreadable);
  live[path] = shared;
  return LocalRecord(std::move(shared));
}

const std::string& LocalRecord::name() const { return s_->name; }
const std::string& LocalRecord::path() const { return s_->path; }
Value LocalRecord::data() const { return s_->data; }
const Value& LocalRecord::get(std::string_view key) const { return s_->data.get(key); }
void LocalRecord::set(std::string_view key, Value value) { s_->data.set(key, std::move(value)); }

Result<void> LocalRecord::flush() {
  const auto failed = [&](const std::string& what) -> Result<void> {
    log::error("local record \"" + s_->name + "\": " + what);
    return core::makeError("io", what);
  };
  if (s_->unreadable) {
    // Once nothing is there any more, nothing can be lost by writing.
    std::error_code gone;
    if (fs::symlink_status(s_->path, gone).type() != fs::file_type::not_found)
      return failed("not saved: " + s_->path + " could not be read, and replacing it could lose what it holds");
  }
  if (auto made = createPrivateFolder(s_->folder); !made.empty()) return failed(made);

  const std::string bytes = core::toJson(s_->data);
  std::string tmp = (fs::path(s_->folder) / ("." + s_->name + ".json.XXXXXX")).string();
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return failed("cannot create a temporary file in " + s_->folder + ": " + errnoText());
  bool ok = writeAll(fd, bytes);
  std::string why = ok ? "" : "write failed: " + errnoText();
  if (ok && ::fsync(fd) != 0) ok = false, why = "sync failed: " + errnoText();
  if (::close(fd) != 0 && ok) ok = false, why = "close failed: " + errnoText();
  if (ok && std::rename(tmp.c_str(), s_->path.c_str()) != 0) ok = false, why = "rename failed: " + errnoText();
  if (!ok) {
    ::unlink(tmp.c_str());
    return failed(why + " (" + s_->path + ")");
  }
  // Make the rename itself durable; a folder that cannot be synced still holds the new file.
  if (int dir = ::open(s_->folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  s_->unreadable = false;
  return {};
}

}  // namespace platform::store
