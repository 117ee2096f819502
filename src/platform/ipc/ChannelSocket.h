#pragma once
// Where local channels live and who may use them.
//
// A channel is a Unix domain stream socket named after the channel, in a folder that only this
// user can enter: "vipbac" under $XDG_RUNTIME_DIR when that is set to an absolute path, else
// "/tmp/vipbac-<uid>". The folder is created with mode 0700 and used only when it is a real
// folder (not a link) owned by this user; a looser mode is tightened. Socket files get mode
// 0600. On top of that every connection checks the other end's credentials (SO_PEERCRED): a
// peer of another user is refused, on the listening and on the sending side alike.
//
// Channel names become file names, and a peer picks some of them (a game names the channel it
// wants its replies on), so a name is taken only when it is 1 to 64 characters of ASCII
// letters, digits, "_", "-" and ".", not starting with ".": no separator, no "..", no
// hidden or special file.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

namespace platform::ipc {

inline constexpr std::size_t kMaxChannelNameLength = 64;

bool validChannelName(std::string_view name);

// The channel folder, created and checked on each call (the environment may change between
// runs of the tests). Error "io" when it cannot be made safe.
core::Result<std::string> channelDirectory();
// The socket path of a channel name; errors "name" (not a valid name) and "io" (folder, or a
// path too long for a socket address).
core::Result<std::string> channelPath(std::string_view name);

struct PeerCredentials {
  pid_t pid = 0;
  uid_t uid = 0;
  gid_t gid = 0;
};

// The credentials of the process at the other end of a connected Unix socket.
core::Result<PeerCredentials> peerCredentials(int fd);
// Only the same user may talk over a channel.
bool peerAllowed(const PeerCredentials& peer, uid_t self);
// Both of the above for a connected socket, against this process's effective user.
bool peerIsSameUser(int fd);

}  // namespace platform::ipc
