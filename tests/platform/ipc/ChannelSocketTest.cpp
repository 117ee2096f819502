/*
 * Checks the rules that decide where channel sockets live and who may talk over them. A name is
 * validated before it is joined to the channel folder, and asking for the folder also creates it
 * and enforces its mode. Separately, the credentials of a connected socket give the user at the
 * other end, and that user must equal the one running this process.
 */
#include "platform/ipc/ChannelSocket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/platform/ipc/ChannelTestDir.h"

using platform::ipc::channelDirectory;
using platform::ipc::channelPath;
using platform::ipc::PeerCredentials;
using platform::ipc::peerAllowed;
using platform::ipc::peerCredentials;
using platform::ipc::validChannelName;

namespace {

// Looks at the entry itself and not at what a link points to. The mask drops the file type bits,
// so the result compares directly with a mode such as 0700.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

TEST(ChannelSocket, OnlyPlainNamesBecomeSocketFiles) {
  struct Case {
    std::string name;
    bool valid;
  };
  // Lengths of 64 and 65 sit on either side of the limit. The name with a NUL inside is given its
  // length explicitly, since otherwise the string would end at "nul" and be a valid name.
  const Case cases[] = {
      {"Kel", true},
      {"Kel170000000000099999", true},
      {"1700000000000", true},
      {"_game-reply.2", true},
      {std::string(64, 'a'), true},
      {"", false},
      {std::string(65, 'a'), false},
      {".", false},
      {"..", false},
      {".hidden", false},
      {"../escape", false},
      {"a/b", false},
      {"/abs", false},
      {"with space", false},
      {std::string("nul\0byte", 8), false},
      {"1.7e+12", false},
      {"ü", false},
      {"undefined", true},
  };
  for (const auto& c : cases) EXPECT_EQ(validChannelName(c.name), c.valid) << '"' << c.name << '"';
  EXPECT_EQ(channelPath("../escape").error().code, "name");
}

TEST(ChannelSocket, TheFolderIsPrivateToTheUserAndLinksAreNotFollowed) {
  testsupport::ChannelTestDir env;
  auto dir = channelDirectory();
  ASSERT_TRUE(dir) << dir.error().describe();
  EXPECT_EQ(*dir, env.channels());
  EXPECT_EQ(modeOf(*dir), 0700u);
  EXPECT_EQ(*channelPath("Kel"), env.channels() + "/Kel");

  // A folder left open to others is closed again.
  ASSERT_EQ(chmod(dir->c_str(), 0777), 0);
  // Called for its effect: asking for the folder again puts its mode back.
  ASSERT_TRUE(channelDirectory());
  EXPECT_EQ(modeOf(*dir), 0700u);

  // A link in its place (someone else's folder, say) is refused.
  testsupport::TempDir elsewhere;
  // The folder has to go first, as a link cannot be made over an existing entry; rmdir works
  // because nothing was put in it.
  ASSERT_EQ(rmdir(dir->c_str()), 0);
  ASSERT_EQ(symlink(elsewhere.path().c_str(), dir->c_str()), 0);
  auto refused = channelDirectory();
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().code, "io");
  EXPECT_EQ(channelPath("Kel").error().code, "io");
  ASSERT_EQ(unlink(dir->c_str()), 0);
}

TEST(ChannelSocket, WithoutARuntimeFolderTheUsersOwnFolderUnderTmpIsUsed) {
  testsupport::ChannelTestDir env;  // puts the variable back afterwards
  ::unsetenv("XDG_RUNTIME_DIR");
  auto dir = channelDirectory();
  ASSERT_TRUE(dir) << dir.error().describe();
  EXPECT_EQ(*dir, "/tmp/vipbac-" + std::to_string(geteuid()));
  EXPECT_EQ(modeOf(*dir), 0700u);
  // A relative value is no runtime folder either.
  ::setenv("XDG_RUNTIME_DIR", "relative/run", 1);
  // Ends up in the same fallback folder as with the variable unset.
  EXPECT_EQ(*channelDirectory(), *dir);
}

TEST(ChannelSocket, PeerCredentialsNameTheOtherProcessAndOnlyTheSameUserPasses) {
  int fds[2];
  // Both ends belong to this process, so the peer reported for one end is the test itself.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  auto cred = peerCredentials(fds[0]);
  ASSERT_TRUE(cred) << cred.error().describe();
  EXPECT_EQ(cred->uid, geteuid());
  EXPECT_EQ(cred->pid, getpid());
  EXPECT_TRUE(peerAllowed(*cred, geteuid()));
  EXPECT_TRUE(platform::ipc::peerIsSameUser(fds[0]));
  close(fds[0]);
  close(fds[1]);

  const uid_t self = geteuid();
  // Passing made-up credentials covers other users without needing a second account. The rule is
  // plain equality: root is refused by user 1000, and user 1000 is refused by root.
  EXPECT_FALSE(peerAllowed(PeerCredentials{1, self + 1, 0}, self));
  EXPECT_FALSE(peerAllowed(PeerCredentials{1, 0, 0}, 1000)) << "not even the superuser";
  EXPECT_FALSE(peerAllowed(PeerCredentials{1, 1000, 0}, 0));

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  EXPECT_FALSE(peerCredentials(pipeFds[0])) << "a pipe has no peer credentials";
  EXPECT_FALSE(platform::ipc::peerIsSameUser(pipeFds[0]));
  close(pipeFds[0]);
  close(pipeFds[1]);
}

}  // namespace
