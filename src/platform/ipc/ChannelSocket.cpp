/*
 * Maps a channel name to a socket path in a private per-user folder and tells whether a connected
 * peer runs as the same user. channelPath() checks the name, then has channelDirectory() create
 * and check the folder, so a path is returned only after both succeed.
 */
#include "platform/ipc/ChannelSocket.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::ipc {

bool validChannelName(std::string_view name) {
  if (name.empty() || name.size() > kMaxChannelNameLength || name.front() == '.') return false;
  // Explicit ranges keep the answer independent of the locale.
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

core::Result<std::string> channelDirectory() {
  const uid_t self = geteuid();
  std::string dir;
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  if (runtimeDir && runtimeDir[0] == '/') {
    dir = std::string(runtimeDir) + "/vipbac";
  } else {
    dir = "/tmp/vipbac-" + std::to_string(self);
  }
  // An existing folder is accepted here; the tests below decide whether it is usable.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    return core::makeError("io", "cannot create the channel folder: " + std::string(std::strerror(errno)));
  }
  struct stat st {};
  // lstat() does not follow a link, so a link put in the folder's place fails the S_ISDIR test.
  if (lstat(dir.c_str(), &st) != 0) return core::makeError("io", "cannot read the channel folder");
  if (!S_ISDIR(st.st_mode)) return core::makeError("io", "the channel folder is not a folder");
  if (st.st_uid != self) return core::makeError("io", "the channel folder belongs to another user");
  // Tests the group and other bits: 0755 leaves 055 and is tightened, 0700 leaves 0.
  if ((st.st_mode & 077) != 0 && chmod(dir.c_str(), 0700) != 0) {
    return core::makeError("io", "cannot make the channel folder private");
  }
  return dir;
}

core::Result<std::string> channelPath(std::string_view name) {
  if (!validChannelName(name)) return core::makeError("name", "not a channel name");
  auto dir = channelDirectory();
  if (!dir) return dir.error();
  std::string path = *dir + "/" + std::string(name);
  // Equal length is refused too, as the address needs room for the closing NUL.
  if (path.size() >= sizeof(sockaddr_un{}.sun_path)) return core::makeError("io", "the channel path is too long");
  return path;
}

core::Result<PeerCredentials> peerCredentials(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) {
    return core::makeError("io", "no peer credentials: " + std::string(std::strerror(errno)));
  }
  return PeerCredentials{cred.pid, cred.uid, cred.gid};
}

bool peerAllowed(const PeerCredentials& peer, uid_t self) { return peer.uid == self; }

bool peerIsSameUser(int fd) {
  auto cred = peerCredentials(fd);
  // Credentials that cannot be read count as a refusal.
  return cred && peerAllowed(*cred, geteuid());
}

}  // namespace platform::ipc
