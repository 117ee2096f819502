// The remember-account box end to end: the client program run headless against the simulator
// program, the player's clicks and typing scripted with --input-at. The first run ticks the box,
// types account and password and presses enter; the second types only the password and presses
// enter, and logs in with the account that the first run left in the box.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/TextField.h"
#include "platform/render/TextLayout.h"
#include "tests/support/TempDir.h"

namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A program with its output in a file; killed at the end if it still runs.
struct Program {
  pid_t pid = -1;
  std::string out;
  Program(const std::vector<std::string>& args, std::string outFile) : out(std::move(outFile)) {
    pid = ::fork();
    if (pid == 0) {
      std::FILE* f = std::freopen(out.c_str(), "w", stdout);
      if (f) ::dup2(::fileno(stdout), 2);
      ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~Program() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // Waits for the program to end by itself; its exit status, or -1 after `ms`.
  int wait(int ms) {
    for (int i = 0; i < ms / 10; ++i) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  bool printed(const std::string& text, int ms) {
    for (int i = 0; i < ms / 10; ++i) {
      if (fileText(out).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

// The middle of the remember-account box as the login view centres it: the group is the label's
// text width plus 100 wide, centred on the 1136-wide design (the art's label: size 20, "cn").
double tickBoxMiddleX() {
  platform::render::installTextMeasurer();
  auto label = platform::display::TextField::create("f_tickLabel");
  platform::display::TextFormat f;
  f.size = 20;
  label->setDefaultTextFormat(f);
  label->setText("\xE8\xAE\xB0\xE4\xBD\x8F\xE8\xB4\xA6\xE5\x8F\xB7");  // the "cn" text of REC_ACCOUNT
  return std::floor((1136 - (label->textWidth() + 100)) / 2) + 14;
}

TEST(RememberAccountRun, ATickedAccountIsStoredAtLoginAndFilledInAtTheNextStart) {
  testsupport::TempDir dir;
  Program house({HOUSE_PROGRAM, "--http", "0", "--rtmp", "0"}, dir.path() + "/house.log");
  ASSERT_TRUE(house.printed("house: ready", 30000)) << fileText(house.out);
  std::vector<std::string> base = {VIPBAC_PROGRAM, "--headless", "--realtime", "--seconds", "9",
                                   "--data-dir", dir.path() + "/data"};
  std::istringstream lines(fileText(house.out));
  for (std::string l; std::getline(lines, l);)
    if (l.rfind("--connect-to ", 0) == 0) {
      base.push_back("--connect-to");
      base.push_back(l.substr(13));
    }
  auto at = [](int ms, const std::string& what) { return std::vector<std::string>{"--input-at", std::to_string(ms) + "=" + what}; };
  const std::string tick = "click " + std::to_string(tickBoxMiddleX()) + " 484";
  const std::string account = "click 568 256", password = "click 568 326", enter = "click 568 410";

  std::vector<std::string> first = base;
  for (const auto& step : {at(4000, tick), at(4300, account), at(4400, "type player1@vip"), at(4600, password),
                           at(4700, "type pass1111"), at(5000, enter)})
    first.insert(first.end(), step.begin(), step.end());
  {
    Program client(first, dir.path() + "/first.log");
    ASSERT_EQ(client.wait(60000), 0) << fileText(client.out);
    EXPECT_NE(fileText(client.out).find("state s_game"), std::string::npos) << fileText(client.out);
  }
  std::string stored;
  for (const auto& file : std::filesystem::directory_iterator(dir.path() + "/data")) {
    const std::string body = fileText(file.path().string());
    EXPECT_EQ(body.find("pass1111"), std::string::npos) << file.path();
    if (body.find("recAccount") != std::string::npos) stored = body;
  }
  EXPECT_NE(stored.find("player1@vip"), std::string::npos) << "no remembered account: " << stored;

  // The next start: the account is in its field, the password alone is typed.
  std::vector<std::string> second = base;
  for (const auto& step : {at(4600, password), at(4700, "type pass1111"), at(5000, enter)})
    second.insert(second.end(), step.begin(), step.end());
  Program client(second, dir.path() + "/second.log");
  ASSERT_EQ(client.wait(60000), 0) << fileText(client.out);
  EXPECT_NE(fileText(client.out).find("state s_game"), std::string::npos)
      << "the second start did not log in with the remembered account:\n" << fileText(client.out);
}

}  // namespace
