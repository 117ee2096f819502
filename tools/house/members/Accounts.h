#pragma once
// The operator's people and places, read from the simulator's data folder, and the sessions of
// a run. Two files:
//   accounts.json  halls (hall id, hall code, the hall's domains) and accounts (id, hall code,
//                  password, shown name, credit; any further keys are kept for the services)
//   site.json      the built-in login domains, the member centre, the media server, the version
//                  state answered to the app, the line type and the hand-off pass phrase
// Thread-safe: the web side and the loop both use one instance. Passwords, session ids and
// hand-off tokens never reach a log line.

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace house {

struct Hall {
  std::string hallId;
  std::string code;
  std::vector<std::string> domains;
};

struct Account {
  std::string id;
  std::string hallCode;
  std::string password;
  std::string name;
  double credit = 0;
  double open = 0;  // stakes taken from the credit whose rounds are not settled yet
  platform::core::Value extra;  // the account's other keys, as written
};

// The sign written before the account's amounts, the same in the lobby and at the table: its own
// "currencyPic" when it has one, else that of its "currency" ("¥" for RMB, the default; "$" for
// USD; the code itself for any other).
std::string currencySign(const Account& account);

struct Site {
  std::vector<std::string> defaultDomains;
  std::string recordDefaultDomain;
  std::string memberCentre;
  std::string mediaServer;
  std::string lineType = "1";
  std::string versionState = "Enable";
  std::map<int, std::string> versionStateByDevice;  // by the app's device code (0, 1, 2); else versionState
  std::string passPhrase;
};

struct Directory {
  std::vector<Hall> halls;
  std::vector<Account> accounts;
  Site site;

  // Every host name that the app may be sent to on the web side (login, hall, member centre).
  std::vector<std::string> webHosts() const;
};

// Reads dataDir/accounts.json and dataDir/site.json; an error names the file and what is wrong.
platform::core::Result<Directory> loadDirectory(const std::string& dataDir);
platform::core::Result<Directory> parseDirectory(const std::string& accountsJson, const std::string& siteJson);

// Hex text of `bytes` bytes from the system's cryptographic random source.
std::string randomToken(std::size_t bytes = 16);

class Accounts {
 public:
  explicit Accounts(Directory directory);

  Site site() const;
  void setVersionState(std::string state);
  // The state answered to one kind of device ("Enable", "Disable", "Review"); "" forgets it.
  void setVersionState(int deviceOS, std::string state);
  std::string versionStateFor(int deviceOS) const;
  std::vector<Hall> halls() const;
  std::optional<Hall> hallByCode(const std::string& code) const;
  std::optional<Hall> hallById(const std::string& hallId) const;

  // A password login: a new session id, or none for an unknown account or a wrong password.
  std::optional<std::string> login(const std::string& id, const std::string& hallCode, const std::string& password);
  bool alive(const std::string& sid) const;
  std::optional<Account> accountOf(const std::string& sid) const;
  void logout(const std::string& sid);
  std::optional<double> credit(const std::string& sid) const;
  bool setCredit(const std::string& sid, double credit);
  // A bet booked: the stake leaves the credit and stays open until its round settles, when the
  // stake is closed and what the round returns joins the credit, also once the session that
  // booked it has logged out. False for an unknown session.
  bool book(const std::string& sid, double stake);
  bool settle(const std::string& sid, double staked, double returned);

  // Keeps every account's credit and open stakes in the file at `path`, written after every change
  // (through a temporary file and a rename, so a kill leaves the last whole one), so that a
  // simulator stopped or killed and started again has lost nothing. An existing file is read
  // first: its credits replace those of accounts.json, and the open stakes of rounds the last run
  // did not settle go back to their accounts (those rounds ended with it). The returned list
  // names those accounts with the amounts returned. An error names the file and what is wrong.
  platform::core::Result<std::vector<std::pair<std::string, double>>> keepLedger(std::string path);

  // The session id travels to the member site and back only in this opaque form.
  std::optional<std::string> encrypt(const std::string& sid);
  std::optional<std::string> decrypt(const std::string& token) const;

  // A launch link from the member site: a new session of the account, its hand-off token and
  // the session id in the opaque form above.
  struct HandOff {
    std::string auth;
    std::string u;
  };
  std::optional<HandOff> handOff(const std::string& id, const std::string& hallCode);
  // The hall of a hand-off token that this run issued.
  std::optional<Hall> activate(const std::string& auth) const;

 private:
  const Account* find(const std::string& id, const std::string& hallCode) const;
  // With the lock held.
  platform::core::Result<void> writeLedger() const;
  std::string newSession(std::size_t accountIndex);

  mutable std::mutex mutex_;
  Directory dir_;
  std::map<std::string, std::size_t> sessions_;       // sid -> account index
  std::map<std::string, std::string> encrypted_;      // token -> sid
  std::map<std::string, std::string> handOffs_;       // auth -> hall code
  std::map<std::string, std::size_t> stakers_;        // sid -> account index, of sessions that booked a stake
  std::string ledger_;                                // "" keeps nothing
};

}  // namespace house
