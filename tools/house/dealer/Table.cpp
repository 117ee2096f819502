#include "tools/house/dealer/Table.h"

namespace house::dealer {

using platform::core::Value;

namespace {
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
  if (countdown_ <= 0) {
    countdown_ = 0;
    beginDealing();
    return;
  }
  publish();
  after(1000, &Table::tick);
}

void Table::beginDealing() {
  hand_ = dealHand(shoe_);
  shown_ = 0;
  status_ = "dealing";
  publish();
  after(options_.dealCardMs, &Table::dealNext);
}

void Table::dealNext() {
  ++shown_;
  publish();
  if (shown_ < hand_.cardCount()) {
    after(options_.dealCardMs, &Table::dealNext);
  } else {
    finishHand();
  }
}

void Table::finishHand() {
  hands_.push_back(hand_);
  if (!roadmap_.empty()) roadmap_ += ',';
  roadmap_ += hand_.roadItem();
  result_ = std::to_string(hand_.resultCode());
  status_ = "waiting";
  publish();
  after(options_.waitingMs, shoe_.cutCardOut() ? &Table::beginShoe : &Table::beginBetting);
}

void Table::publish() {
  const bool dealt = status_ == "dealing" || status_ == "waiting";
  Value r = Value::object();
  r.set("gameCodeName", options_.name);
  r.set("status", status_);
  r.set("countDown", countdown_);
  r.set("roundNo", std::to_string(shoeNo_) + "-" + std::to_string(handNo_));
  r.set("roundSerial", std::to_string(static_cast<std::uint64_t>(options_.table) * 1000000u + serial_));
  r.set("dealerName", options_.dealerName);
  r.set("poker", dealt ? hand_.pokerString(shown_) : std::string(NO_CARDS));
  r.set("pokershow", dealt ? hand_.pokerShow(shown_) : std::string(NONE_SHOWN));
  r.set("result", result_);
  r.set("roadmap", roadmap_);
  r.set("unknown", "false");
  r.set("miing", "0");
  r.set("mitype", "");
  r.set("miName", "");
  r.set("pokerDown", 0);
  round_ = r;
  if (onUpdate) {
    auto fn = onUpdate;  // a listener may replace onUpdate while it runs
    fn(round_);
  }
}

}  // namespace house::dealer
