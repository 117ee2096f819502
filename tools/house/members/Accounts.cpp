/*
 * Loads halls, accounts and site settings from JSON into a Directory and then serves them, with
 * the sessions of a run, from memory. loadDirectory reads the files and parseDirectory checks
 * them; the result is moved into Accounts, whose public methods take one mutex and answer with
 * copies. Sessions refer to accounts by index into dir_.accounts, which holds because that vector
 * neither grows nor shrinks after construction. Money moves through book, settle and setCredit,
 * each ending in writeLedger, which does nothing until keepLedger has set a path. The private
 * helpers take no lock, since the mutex is not recursive and their callers already hold it.
 */
#include "tools/house/members/Accounts.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace house {

using platform::core::Error;
using platform::core::makeError;
using platform::core::Result;
using platform::core::Value;

namespace {

// A file that cannot be opened gives an "io" error. An empty file is no error here: it gives empty
// text, which is left to the JSON parser to judge.
Result<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return makeError("io", "cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

Error bad(const std::string& file, const std::string& what) { return makeError("data", file + ": " + what); }

// False for a value that is not text and for empty text. In the second case `out` has already been
// overwritten, which matters to callers that ignore the result.
bool text(const Value& v, const char* key, std::string& out) {
  if (!v[key].isText()) return false;
  out = v[key].text();
  return !out.empty();
}

// An empty array passes, so a hall may have no domains; a caller that needs at least one entry
// checks that itself. Items are appended to `out`, and those before a bad item stay there when
// this returns false.
bool textList(const Value& v, const char* key, std::vector<std::string>& out) {
  if (!v[key].isArray()) return false;
  for (const Value& item : v[key].items()) {
    if (!item.isText() || item.text().empty()) return false;
    out.push_back(item.text());
  }
  return true;
}

}  // namespace

// Collects each host once, in order of first appearance. Blank names are skipped because the
// member centre is optional in site.json.
std::vector<std::string> Directory::webHosts() const {
  std::vector<std::string> out;
  auto add = [&](const std::string& h) {
    if (h.empty()) return;
    for (const auto& o : out) {
      if (o == h) return;
    }
    out.push_back(h);
  };
  add(site.recordDefaultDomain);
  for (const auto& d : site.defaultDomains) add(d);
  for (const auto& h : halls) {
    for (const auto& d : h.domains) add(d);
  }
  add(site.memberCentre);
  return out;
}

// Halls are read before accounts because each account must name the code of a hall already in the
// list. The first problem ends the parse, so a caller gets either a whole Directory or an error.
Result<Directory> parseDirectory(const std::string& accountsJson, const std::string& siteJson) {
  Directory dir;
  auto accounts = platform::core::parseJson(accountsJson);
  if (!accounts) return bad("accounts.json", accounts.error().describe());
  const Value& a = accounts.value();
  if (!a["halls"].isArray() || !a["accounts"].isArray()) return bad("accounts.json", "needs \"halls\" and \"accounts\" lists");
  for (const Value& h : a["halls"].items()) {
    Hall hall;
    if (!text(h, "hallId", hall.hallId) || !text(h, "code", hall.code) || !textList(h, "domains", hall.domains)) {
      return bad("accounts.json", "a hall needs \"hallId\", \"code\" and a list of \"domains\"");
    }
    // Both the id and the code must be unique, as hallById and hallByCode each return the first
    // match.
    for (const Hall& other : dir.halls) {
      if (other.hallId == hall.hallId || other.code == hall.code) return bad("accounts.json", "hall " + hall.hallId + " is listed twice");
    }
    dir.halls.push_back(std::move(hall));
  }
  for (const Value& u : a["accounts"].items()) {
    Account acc;
    if (!text(u, "id", acc.id) || !text(u, "hall", acc.hallCode) || !text(u, "password", acc.password) ||
        !u["credit"].isNumber()) {
      return bad("accounts.json", "an account needs \"id\", \"hall\", \"password\" and a number \"credit\"");
    }
    bool known = false;
    for (const Hall& h : dir.halls) known = known || h.code == acc.hallCode;
    if (!known) return bad("accounts.json", "account " + acc.id + " names an unknown hall");
    // An account is identified by id and hall code together: the same id may appear in two halls,
    // but not twice in one.
    for (const Account& other : dir.accounts) {
      if (other.id == acc.id && other.hallCode == acc.hallCode) return bad("accounts.json", "account " + acc.id + " is listed twice");
    }
    acc.name = u["name"].isText() ? u["name"].text() : acc.id;
    acc.credit = u["credit"].number();
    acc.extra = Value::object();
    // Keys without a field of their own are kept in `extra`, where currencySign later looks for
    // "currencyPic" and "currency".
    for (const auto& [key, value] : u.entries()) {
      if (key != "id" && key != "hall" && key != "password" && key != "name" && key != "credit") acc.extra.set(key, value);
    }
    dir.accounts.push_back(std::move(acc));
  }

  auto site = platform::core::parseJson(siteJson);
  if (!site) return bad("site.json", site.error().describe());
  const Value& s = site.value();
  Site& out = dir.site;
  if (!textList(s, "defaultDomains", out.defaultDomains) || out.defaultDomains.empty() ||
      !text(s, "recordDefaultDomain", out.recordDefaultDomain) || !text(s, "mediaServer", out.mediaServer) ||
      !text(s, "passPhrase", out.passPhrase)) {
    return bad("site.json", "needs \"defaultDomains\", \"recordDefaultDomain\", \"mediaServer\" and \"passPhrase\"");
  }
  // These three are optional, so the results are ignored. A key without text leaves the default
  // from Site in place, such as "1" for the line type.
  text(s, "memberCentre", out.memberCentre);
  text(s, "lineType", out.lineType);
  text(s, "versionState", out.versionState);
  return dir;
}

Result<Directory> loadDirectory(const std::string& dataDir) {
  auto accounts = readFile(dataDir + "/accounts.json");
  if (!accounts) return accounts.error();
  auto site = readFile(dataDir + "/site.json");
  if (!site) return site.error();
  return parseDirectory(accounts.value(), site.value());
}

std::string randomToken(std::size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  std::size_t got = 0;
  // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
  // on from `got` until the buffer is full. Any other failure throws rather than return a token
  // with unfilled bytes.
  while (got < bytes) {
    ssize_t n = getrandom(buf.data() + got, bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no system random source");
    }
    got += static_cast<std::size_t>(n);
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  // Each byte becomes two digits, high half first: 0xA7 gives 10 and 7, hence "a7". The default 16
  // bytes make 32 characters.
  for (unsigned char c : buf) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

Accounts::Accounts(Directory directory) : dir_(std::move(directory)) {}

Site Accounts::site() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dir_.site;
}

void Accounts::setVersionState(std::string state) {
  std::lock_guard<std::mutex> lock(mutex_);
  dir_.site.versionState = std::move(state);
}

// An empty state erases the device's entry instead of storing "", so that versionStateFor falls
// back to the general state again.
void Accounts::setVersionState(int deviceOS, std::string state) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state.empty()) dir_.site.versionStateByDevice.erase(deviceOS);
  else dir_.site.versionStateByDevice[deviceOS] = std::move(state);
}

std::string Accounts::versionStateFor(int deviceOS) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = dir_.site.versionStateByDevice.find(deviceOS);
  return it == dir_.site.versionStateByDevice.end() ? dir_.site.versionState : it->second;
}

std::vector<Hall> Accounts::halls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dir_.halls;
}

std::optional<Hall> Accounts::hallByCode(const std::string& code) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Hall& h : dir_.halls) {
    if (h.code == code) return h;
  }
  return std::nullopt;
}

std::optional<Hall> Accounts::hallById(const std::string& hallId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Hall& h : dir_.halls) {
    if (h.hallId == hallId) return h;
  }
  return std::nullopt;
}

// The caller must hold mutex_. The pointer leads into dir_.accounts, so login and handOff can
// subtract data() from it to get the index that a session stores.
const Account* Accounts::find(const std::string& id, const std::string& hallCode) const {
  for (const Account& a : dir_.accounts) {
    if (a.id == id && a.hallCode == hallCode) return &a;
  }
  return nullptr;
}

// Needs mutex_ held. Each call adds a session, so one account can have several at once; they share
// its credit because they hold the same index.
std::string Accounts::newSession(std::size_t accountIndex) {
  std::string sid = randomToken();
  sessions_[sid] = accountIndex;
  return sid;
}

std::optional<std::string> Accounts::login(const std::string& id, const std::string& hallCode, const std::string& password) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Account* a = find(id, hallCode);
  if (!a || a->password != password) return std::nullopt;
  return newSession(static_cast<std::size_t>(a - dir_.accounts.data()));
}

bool Accounts::alive(const std::string& sid) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return sessions_.count(sid) != 0;
}

std::optional<Account> Accounts::accountOf(const std::string& sid) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = sessions_.find(sid);
  if (it == sessions_.end()) return std::nullopt;
  return dir_.accounts[it->second];
}

// Also drops every opaque token issued for the session. The entry in stakers_ stays on purpose:
// settle needs it to pay out rounds that end after the logout.
void Accounts::logout(const std::string& sid) {
  std::lock_guard<std::mutex> lock(mutex_);
  sessions_.erase(sid);
  // erase returns the next iterator, so the loop advances only past entries it keeps.
  for (auto it = encrypted_.begin(); it != encrypted_.end();) {
    it = it->second == sid ? encrypted_.erase(it) : std::next(it);
  }
}

std::optional<double> Accounts::credit(const std::string& sid) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = sessions_.find(sid);
  if (it == sessions_.end()) return std::nullopt;
  return dir_.accounts[it->second].credit;
}

// The result tells only whether the session exists. A failed ledger write is logged, and the new
// credit still stands in memory.
bool Accounts::setCredit(const std::string& sid, double credit) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = sessions_.find(sid);
  if (it == sessions_.end()) return false;
  dir_.accounts[it->second].credit = credit;
  if (auto w = writeLedger(); !w) platform::core::log::error("house: " + w.error().describe());
  return true;
}

// Moves the stake from credit to open, so their sum is unchanged: credit 100 and a stake of 30
// leave 70 and 30. The session is noted in stakers_ so that settle can find the account without
// sessions_.
bool Accounts::book(const std::string& sid, double stake) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = sessions_.find(sid);
  if (it == sessions_.end()) return false;
  stakers_[sid] = it->second;
  Account& a = dir_.accounts[it->second];
  a.credit -= stake;
  a.open += stake;
  if (auto w = writeLedger(); !w) platform::core::log::error("house: " + w.error().describe());
  return true;
}

// `returned` is the full amount paid back, stake included, because book has already taken the
// stake. After a 30 stake from 100, a return of 60 gives 70 + 60 = 130, and a lost round returns
// 0.
bool Accounts::settle(const std::string& sid, double staked, double returned) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = stakers_.find(sid);
  if (it == stakers_.end()) return false;
  Account& a = dir_.accounts[it->second];
  // Held at zero because repeated sums of doubles can end slightly below it, and keepLedger
  // refuses a ledger with a negative open stake.
  a.open = std::max(0.0, a.open - staked);
  a.credit += returned;
  if (auto w = writeLedger(); !w) platform::core::log::error("house: " + w.error().describe());
  return true;
}

// A missing file counts as a first start and leaves the credits of accounts.json. Accounts absent
// from an existing ledger keep theirs too, while entries that match no account are ignored and
// vanish with the next write.
Result<std::vector<std::pair<std::string, double>>> Accounts::keepLedger(std::string path) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::pair<std::string, double>> returned;
  std::ifstream in(path, std::ios::binary);
  if (in) {
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto parsed = platform::core::parseJson(text);
    if (!parsed) return makeError("ledger", path + ": " + parsed.error().describe());
    const Value& list = parsed->get("accounts");
    if (!list.isArray()) return makeError("ledger", path + ": no \"accounts\" list");
    for (std::size_t i = 0; i < list.size(); ++i) {
      const Value& e = list.at(i);
      const double credit = e.get("credit").toNumber(), open = e.get("open").toNumber();
      if (!std::isfinite(credit) || !std::isfinite(open) || open < 0)
        return makeError("ledger", path + ": entry " + std::to_string(i) + " has no valid credit and open stake");
      for (Account& a : dir_.accounts) {
        if (a.id != e.get("id").toText() || a.hallCode != e.get("hallCode").toText()) continue;
        // An entry with credit 70 and open 30 restores a credit of 100, and 30 is reported as
        // returned under "id@hallCode".
        a.credit = credit + open;
        a.open = 0;
        if (open > 0) returned.emplace_back(a.id + "@" + a.hallCode, open);
      }
    }
  }
  // The path must be set before the write, since writeLedger skips an empty one. If this first
  // write fails the path is cleared again, so later changes do not try to use it.
  ledger_ = std::move(path);
  if (auto w = writeLedger(); !w) {
    ledger_.clear();
    return w.error();
  }
  return returned;
}

// Needs mutex_ held. The whole list is written anew each time, without passwords.
Result<void> Accounts::writeLedger() const {
  if (ledger_.empty()) return {};
  Value list = Value::array();
  for (const Account& a : dir_.accounts)
    list.push(Value::object({{"id", a.id}, {"hallCode", a.hallCode}, {"credit", a.credit}, {"open", a.open}}));
  const std::string text = platform::core::toJson(Value::object({{"accounts", list}})) + "\n";
  const std::string temp = ledger_ + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing first brings buffered write errors out before the stream is tested. The enclosing
    // block then closes the file ahead of the rename.
    out.flush();
    if (!out) return makeError("ledger", "cannot write " + temp);
  }
  if (std::rename(temp.c_str(), ledger_.c_str()) != 0) return makeError("ledger", "cannot replace " + ledger_);
  return {};
}

// The token is random and means nothing by itself; encrypted_ links it to the session. Repeated
// calls give different tokens, all valid until logout.
std::optional<std::string> Accounts::encrypt(const std::string& sid) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!sessions_.count(sid)) return std::nullopt;
  std::string token = randomToken();
  encrypted_[token] = sid;
  return token;
}

// Looking a token up does not use it up, so it can be decrypted again.
std::optional<std::string> Accounts::decrypt(const std::string& token) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = encrypted_.find(token);
  if (it == encrypted_.end() || !sessions_.count(it->second)) return std::nullopt;
  return it->second;
}

std::optional<Accounts::HandOff> Accounts::handOff(const std::string& id, const std::string& hallCode) {
  std::lock_guard<std::mutex> lock(mutex_);
  const Account* a = find(id, hallCode);
  if (!a) return std::nullopt;
  std::string sid = newSession(static_cast<std::size_t>(a - dir_.accounts.data()));
  HandOff h{randomToken(), randomToken()};
  // Stored directly rather than through encrypt, which would lock mutex_ a second time. decrypt
  // resolves `u` to the new session, while `auth` leads only to the hall, through activate.
  encrypted_[h.u] = sid;
  handOffs_[h.auth] = hallCode;
  return h;
}

std::optional<Hall> Accounts::activate(const std::string& auth) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = handOffs_.find(auth);
  if (it == handOffs_.end()) return std::nullopt;
  // Searches the halls here because hallByCode would take the lock already held.
  for (const Hall& h : dir_.halls) {
    if (h.code == it->second) return h;
  }
  return std::nullopt;
}

// A "currencyPic" that is text wins even when empty. With neither key given as text, the code
// falls to "RMB" and the sign to "¥".
std::string currencySign(const Account& account) {
  const platform::core::Value& pic = account.extra.get("currencyPic");
  if (pic.isText()) return pic.text();
  const platform::core::Value& currency = account.extra.get("currency");
  const std::string code = currency.isText() ? currency.text() : "RMB";
  if (code == "RMB") return "¥";
  if (code == "USD") return "$";
  return code;
}

}  // namespace house
