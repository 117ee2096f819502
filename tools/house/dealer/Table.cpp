/*
 * Runs a table as a chain of timed steps: each step changes the state, publishes it and schedules
 * the next one through after(), with the pending timer in timer_. A shoe leads to betting, the
 * countdown to dealing, the cards (with a pause for a squeeze) to the result, and finishHand()
 * picks another hand or a new shoe. publish() builds the whole record from the members, so a step
 * must set its state before calling it.
 */
#include "tools/house/dealer/Table.h"

namespace house::dealer {

using platform::core::Value;

namespace {
// Five commas separate six empty slots, matching the six flags of NONE_SHOWN.
constexpr const char* NO_CARDS = ",,,,,";
constexpr const char* NONE_SHOWN = "N,N,N,N,N,N";

std::uint64_t splitmix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}
}  // namespace

Table::Table(platform::core::Runtime& runtime, TableOptions options)
    : runtime_(runtime), options_(std::move(options)) {
  if (options_.name.empty()) options_.name = "V" + std::to_string(options_.table);
}

Table::~Table() { stop(); }

std::uint64_t Table::shoeSeed(std::uint64_t seed, int table, int shoeNo) {
  // Mixing between the XORs keeps the order of the numbers significant. With a plain XOR, table 1
  // shoe 2 and table 2 shoe 1 would share a seed, as 1 ^ 2 equals 2 ^ 1.
  return splitmix(splitmix(splitmix(seed) ^ static_cast<std::uint64_t>(table)) ^ static_cast<std::uint64_t>(shoeNo));
}

void Table::start() {
  if (running_) return;
  running_ = true;
  beginShoe();
}

void Table::stop() {
  running_ = false;
  if (timer_) runtime_.clearTimer(timer_);
  timer_ = 0;
}

void Table::after(std::int64_t ms, void (Table::*step)()) {
  timer_ = runtime_.setTimeout(ms, [this, step] {
    // Cleared before the step runs, because the step usually stores its own next timer here.
    timer_ = 0;
    if (running_) (this->*step)();
  });
}

void Table::beginShoe() {
  ++shoeNo_;
  handNo_ = 0;
  shoe_ = Shoe(shoeSeed(options_.seed, options_.table, shoeNo_));
  hands_.clear();
  roadmap_.clear();
  hand_ = Hand{};
  shown_ = 0;
  result_ = "0";
  countdown_ = 0;
  status_ = "initing";
  publish();
  after(options_.initingMs, &Table::beginBetting);
}

void Table::beginBetting() {
  ++handNo_;
  // serial_ runs on across shoes while handNo_ starts again, so roundSerial tells apart hands of
  // different shoes.
  ++serial_;
  hand_ = Hand{};
  shown_ = 0;
  result_ = "0";
  countdown_ = options_.bettingSeconds;
  status_ = "betting";
  publish();
  if (countdown_ <= 0) {
    beginDealing();
    return;
  }
  after(1000, &Table::tick);
}

void Table::tick() {
  --countdown_;
  // With 20 betting seconds the updates count 20 down to 1; the twentieth tick starts dealing, and
  // that update is the one carrying 0.
  if (countdown_ <= 0) {
    countdown_ = 0;
    beginDealing();
    return;
  }
  publish();
  after(1000, &Table::tick);
}

void Table::beginDealing() {
  squeezing_ = false;
  // The squeezer is known once bets close: its side's first two cards are dealt face down and
  // stay so until the squeeze opens them, or a watcher would see them before the squeezer does.
  squeezer_ = {};
  covered_ = false;
  opened_ = {};
  if (options_.squeezeSeconds > 0 && chooseSqueezer) {
    squeezer_ = chooseSqueezer();
    covered_ = !squeezer_.userId.empty();
  }
  // The complete hand leaves the shoe here. What follows is a gradual reveal, with shown_ counting
  // the cards that are out.
  hand_ = dealHand(shoe_);
  shown_ = 0;
  status_ = "dealing";
  publish();
  after(options_.dealCardMs, &Table::dealNext);
}

void Table::dealNext() {
  ++shown_;
  // The squeeze takes over the timer chain after the fourth card; a fifth card waits until
  // squeezeTick() runs out.
  if (shown_ == 4 && covered_) {
    squeezing_ = true;
    pokerDown_ = options_.squeezeSeconds;
    publish();
    after(1000, &Table::squeezeTick);
    return;
  }
  publish();
  if (shown_ < hand_.cardCount()) {
    after(options_.dealCardMs, &Table::dealNext);
  } else {
    finishHand();
  }
}

void Table::squeezeTick() {
  if (--pokerDown_ > 0) {
    publish();
    after(1000, &Table::squeezeTick);
    return;
  }
  // Time is up: the dealer opens whatever is still face down and deals on.
  squeezing_ = false;
  covered_ = false;
  pokerDown_ = 0;
  publish();
  if (shown_ < hand_.cardCount()) after(options_.dealCardMs, &Table::dealNext);
  else finishHand();
}

void Table::dealNow() {
  if (!running_ || status_ != "betting") return;
  if (timer_) runtime_.clearTimer(timer_);
  timer_ = 0;
  countdown_ = 0;
  beginDealing();
}

void Table::changeDealer(std::string name) {
  options_.dealerName = std::move(name);
  if (running_) publish();
}

void Table::cleanRoad() { newShoeNext_ = true; }

void Table::openCards(const std::vector<std::string>& flags) {
  // Flags count during the squeeze alone. They can open a slot but not close it again, and flags
  // past the sixth are ignored.
  if (!squeezing_) return;
  for (std::size_t i = 0; i < flags.size() && i < opened_.size(); ++i)
    if (flags[i] == "Y") opened_[i] = true;
  publish();
}

void Table::finishHand() {
  // The listener runs while the record still says "dealing" under this hand's serial, so what it
  // settles can be part of the "waiting" update below.
  if (onResult) {
    auto fn = onResult;
    fn(hand_);
  }
  hands_.push_back(hand_);
  if (!roadmap_.empty()) roadmap_ += ',';
  roadmap_ += hand_.roadItem();
  result_ = std::to_string(hand_.resultCode());
  status_ = "waiting";
  publish();
  const bool newShoe = shoe_.cutCardOut() || newShoeNext_;
  // A requested new shoe is used up here, also when the cut card would have brought one anyway.
  newShoeNext_ = false;
  after(options_.waitingMs, newShoe ? &Table::beginShoe : &Table::beginBetting);
}

void Table::publish() {
  const bool dealt = status_ == "dealing" || status_ == "waiting";
  Value r = Value::object();
  r.set("gameCodeName", options_.name);
  r.set("status", status_);
  r.set("countDown", countdown_);
  r.set("roundNo", std::to_string(shoeNo_) + "-" + std::to_string(handNo_));
  // Table 3 on its 12th hand gives 3000012.
  r.set("roundSerial", std::to_string(static_cast<std::uint64_t>(options_.table) * 1000000u + serial_));
  r.set("dealerName", options_.dealerName);
  r.set("poker", dealt ? hand_.pokerString(shown_) : std::string(NO_CARDS));
  std::string show = dealt ? hand_.pokerShow(shown_) : std::string(NONE_SHOWN);
  if (covered_ && dealt) {
    // The squeezed side's first two cards stay face down until opened.
    const int first = squeezer_.side == "player" ? 0 : 1;
    // The flags are single letters with commas between, so slot n sits at character 2n: the
    // banker's slots 1 and 3 are characters 2 and 6.
    for (int slot : {first, first + 2})
      if (!opened_[slot]) show[static_cast<std::size_t>(slot) * 2] = 'N';
  }
  r.set("pokershow", show);
  r.set("result", result_);
  r.set("roadmap", roadmap_);
  r.set("unknown", "false");
  r.set("miing", squeezing_ ? "1" : "0");
  r.set("mitype", squeezing_ ? squeezer_.side : std::string());
  r.set("miName", squeezing_ ? squeezer_.userId : std::string());
  r.set("pokerDown", squeezing_ ? pokerDown_ : 0);
  round_ = r;
  if (onUpdate) {
    auto fn = onUpdate;  // a listener may replace onUpdate while it runs
    fn(round_);
  }
}

}  // namespace house::dealer
