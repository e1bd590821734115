#include "cli/generator.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "directory/cp1251.h"

namespace abonix::cli {

namespace {

// Common surnames in their usual male form, roughly by frequency. Each gives
// a stem (the name without -ов/-ев/-ин/-ын) and its own ending.
constexpr const char* kSurnames[] = {

    "смирнов",    "иванов",       "кузнецов",   "попов",       "васильев",    "петров",
    "соколов",    "михайлов",     "новиков",    "федоров",     "морозов",     "волков",
    "алексеев",   "лебедев",      "семенов",    "егоров",      "павлов",      "козлов",
    "степанов",   "николаев",     "орлов",      "андреев",     "макаров",     "никитов",
    "захаров",    "зайцев",       "соловьев",   "борисов",     "яковлев",     "григорьев",
    "романов",    "воробьев",     "сергеев",    "фролов",      "александров", "дмитриев",
    "королев",    "гусев",        "киселев",    "максимов",    "поляков",     "виноградов",
    "ковалев",    "белов",        "медведев",   "антонов",     "тарасов",     "жуков",
    "баранов",    "филиппов",     "комаров",    "давыдов",     "беляев",      "герасимов",
    "богданов",   "осипов",       "сидоров",    "матвеев",     "титов",       "марков",
    "миронов",    "крылов",       "куликов",    "карпов",      "власов",      "мельников",
    "денисов",    "гаврилов",     "тихонов",    "казаков",     "афанасьев",   "данилов",
    "савельев",   "тимофеев",     "чернов",     "абрамов",     "мартынов",    "ефимов",
    "федотов",    "щербаков",     "назаров",    "исаев",       "чернышев",    "быков",
    "маслов",     "родионов",     "коновалов",  "лазарев",     "климов",      "филатов",
    "пономарев",  "голубев",      "кудрявцев",  "прохоров",    "наумов",      "потапов",
    "журавлев",   "овчинников",   "трофимов",   "леонов",      "соболев",     "ермаков",
    "колесников", "гончаров",     "емельянов",  "никифоров",   "грачев",      "котов",
    "ефремов",    "архипов",      "громов",     "кириллов",    "малышев",     "панов",
    "моисеев",    "румянцев",     "акимов",     "кондратьев",  "бирюков",     "горбунов",
    "анисимов",   "тихомиров",    "лукьянов",   "михеев",      "скворцов",    "белоусов",
    "нестеров",   "симонов",      "прокофьев",  "харитонов",   "князев",      "цветков",
    "митрофанов", "воронов",      "аксенов",    "софронов",    "мальцев",     "логинов",
    "горшков",    "краснов",      "майоров",    "демидов",     "елисеев",     "рыбаков",
    "сафонов",    "плотников",    "гордеев",    "шестаков",    "бобров",      "дорофеев",
    "игнатов",    "кудряшов",     "лаптев",     "мамонтов",    "пестов",      "русаков",
    "шилов",      "третьяков",    "веселов",    "сазонов",     "быстров",     "зуев",
    "зотов",      "ершов",        "гуляев",     "дьяконов",    "лобанов",     "ушаков",
    "кабанов",    "носов",        "сапожников", "кожевников",  "пушкарев",    "столяров",
    "кузьмичев",  "гончарев",     "бондарев",   "рыжов",       "седов",       "лысов",
    "кудинов",    "осокин",       "зимов",      "летов",       "весенев",     "осенев",
    "морев",      "речнов",       "озеров",     "полев",       "лесов",       "горов",
    "садов",      "вишнев",       "грибов",     "ягодов",      "медов",       "сахаров",
    "пряников",   "калачев",      "блинов",     "пирогов",     "караваев",    "кашев",
    "щеглов",     "снегирев",     "синицын",    "дроздов",     "ястребов",    "соколков",
    "орликов",    "лебедков",     "гусаков",    "уткин",       "курочкин",    "петухов",
    "индюков",    "голубков",     "воронков",   "сорокин",     "галкин",      "чайкин",
    "ласточкин",  "стрижов",      "цаплин",     "филинов",     "совин",       "медведков",
    "волчков",    "лисицын",      "зайчиков",   "ежов",        "белкин",      "кротов",
    "мышкин",     "хомяков",      "барсуков",   "енотов",      "оленев",      "лосев",
    "туров",      "бизонов",      "зубров",     "коровин",     "конев",       "жеребцов",
    "кобылин",    "ослов",        "верблюдов",  "слонов",      "тигров",      "львов",
    "рыбин",      "щукин",        "карасев",    "окунев",      "лещев",       "сомов",
    "налимов",    "судаков",      "осетров",    "линев",       "плотвин",     "язев",
    "голавлев",   "ельцов",       "пескарев",   "угрев",       "раков",       "крабов",
    "дубов",      "березин",      "соснов",     "елкин",       "кленов",      "липов",
    "ольхов",     "осинов",       "рябинин",    "вязов",       "тополев",     "ивов",
    "калинов",    "черемухин",    "малинин",    "смородинов",  "крыжовников", "клюквин",
    "брусничкин", "морошкин",     "каменев",    "железнов",    "медников",    "оловянников",
    "серебряков", "золотов",      "стальнов",   "свинцов",     "угольников",  "песков",
    "глинов",     "ветров",       "молнин",     "дождев",      "туманов",     "облаков",
    "радугин",    "солнцев",      "лунев",      "звездов",     "небесов",     "зорин",
    "рассветов",  "закатов",      "полднев",    "вечеров",     "ночев",       "утров",
    "дневнов",    "кривов",       "косов",      "хромов",      "слепов",      "глухов",
    "немов",      "лысенков",     "кудрин",     "рыжиков",     "чернышов",    "беловов",
    "серов",      "буров",        "пегов",      "рябов",       "пестриков",   "румянов",
    "бледнов",    "смуглов",      "толстов",    "тонков",      "высоков",     "низов",
    "длиннов",    "коротков",     "широков",    "узков",       "прямов",      "гнутов",
    "добров",     "злобов",       "грустнов",   "смелов",      "трусов",      "умнов",
    "глупов",     "хитров",       "простов",    "богатов",     "беднов",      "щедров",
    "скупов",     "гордов",       "скромнов",   "ленивцев",    "работнов",    "быстрицев",
    "тихов",      "громкин",      "шумов",      "молчанов",    "крикунов",    "певцов",
    "плясов",     "гудков",       "звонов",     "свистунов",   "барабанов",   "сапогов",
    "валенков",   "шапкин",       "кафтанов",   "тулупов",     "рубахин",     "портнов",
    "ткачев",     "прядильников", "пекарев",    "поваров",     "бочаров",     "кожемякин",
    "шорников",   "охотников",    "пастухов",   "конюхов",     "псарев",      "сокольников",
    "бортников",  "пасечников",   "садовников", "огородников", "дьяков",      "попадьин",
    "звонарев",   "певчев",       "монахов",    "игумнов",     "архиереев",   "протопопов",
    "бояров",     "дворянов",     "купцов",     "мещанинов",   "крестьянов",  "солдатов",
    "стрельцов",  "воеводин",     "старостин",  "головин",     "сотников",    "десятников",
    "атаманов",   "есаулов",      "хорунжин",   "урядников",
};

// Other endings a stem takes; the first entry stands for the stem's own.
// Index 1 swaps the family (-ов/-ев <-> -ин), 2 is -ский, then the endings
// that are the same for men and women.
constexpr int kEndingCount = 6;
constexpr const char* kInvariantEndings[] = {"енко", "ук", "ых"};  // endings 3, 4, 5

// Diminutive and descriptive infixes between stem and ending, and prefixes.
constexpr const char* kInfixes[] = {"",   "ушк", "ищ", "ят", "еньк", "ик",
                                    "ан", "ин",  "ач", "ун", "ал",   "ыш"};
constexpr const char* kPrefixes[] = {"",       "бело",   "черно", "ново",  "старо", "красно",
                                     "добро",  "велико", "мало",  "долго", "сухо",  "криво",
                                     "толсто", "горе",   "свято", "тихо"};

// First names by popularity.
constexpr const char* kMaleNames[] = {
    "александр",  "сергей",    "дмитрий",  "андрей",  "алексей",   "владимир", "иван",
    "михаил",     "николай",   "евгений",  "максим",  "юрий",      "игорь",    "виктор",
    "павел",      "олег",      "роман",    "денис",   "артём",     "антон",    "василий",
    "константин", "вадим",     "геннадий", "илья",    "станислав", "виталий",  "кирилл",
    "анатолий",   "валерий",   "пётр",     "борис",   "григорий",  "никита",   "леонид",
    "егор",       "вячеслав",  "фёдор",    "степан",  "семён",     "тимур",    "руслан",
    "георгий",    "ярослав",   "матвей",   "тимофей", "даниил",    "глеб",     "арсений",
    "лев",        "марк",      "филипп",   "эдуард",  "аркадий",   "всеволод", "яков",
    "савелий",    "богдан",    "захар",    "макар",   "кузьма",    "лука",     "родион",
    "ростислав",  "святослав", "валентин", "герман",  "эльдар",    "альберт",  "артур",
    "владислав",  "вениамин",  "ефим",     "емельян", "игнат",     "илларион", "иннокентий",
    "платон",     "прохор",    "тарас",    "трофим",  "устин",     "фома",     "эмиль",
    "юлиан",      "ян",        "данила",   "савва",   "мирон",     "демид",
};
constexpr const char* kFemaleNames[] = {
    "елена",     "ольга",     "наталья",   "татьяна",  "ирина",    "светлана",  "анна",
    "мария",     "екатерина", "юлия",      "марина",   "людмила",  "галина",    "валентина",
    "надежда",   "любовь",    "анастасия", "оксана",   "евгения",  "виктория",  "александра",
    "дарья",     "ксения",    "алёна",     "алла",     "вера",     "лариса",    "нина",
    "тамара",    "жанна",     "кристина",  "полина",   "софья",    "елизавета", "валерия",
    "маргарита", "алина",     "диана",     "вероника", "яна",      "лидия",     "раиса",
    "зоя",       "инна",      "эльвира",   "олеся",    "василиса", "варвара",   "ульяна",
    "арина",     "таисия",    "антонина",  "зинаида",  "клавдия",  "римма",     "милана",
    "ева",       "есения",    "злата",     "майя",     "нелли",    "регина",    "снежана",
    "стефания",  "эмилия",    "ангелина",  "карина",   "лилия",    "ярослава",  "эмма",
};

// Names that do not follow the patronymic rules: name, male form, female form.
constexpr const char* kPatronymicExceptions[][3] = {
    {"илья", "ильич", "ильинична"},          {"никита", "никитич", "никитична"},
    {"кузьма", "кузьмич", "кузьминична"},    {"лука", "лукич", "лукинична"},
    {"фома", "фомич", "фоминична"},          {"савва", "саввич", "саввична"},
    {"данила", "данилович", "даниловна"},    {"павел", "павлович", "павловна"},
    {"лев", "львович", "львовна"},           {"пётр", "петрович", "петровна"},
    {"яков", "яковлевич", "яковлевна"},      {"михаил", "михайлович", "михайловна"},
    {"дмитрий", "дмитриевич", "дмитриевна"}, {"георгий", "георгиевич", "георгиевна"},
    {"даниил", "даниилович", "данииловна"},
};

constexpr uint32_t kSurnameRanks = 450000;  // twice this stays below the sentinel 999999
constexpr double kSurnameHead = 50;         // the Zipf-like law's offset (see Rank)
constexpr double kTailHead = 10;            // the same for the long-tailed law
constexpr double kFirstNameHead = 8;
constexpr uint32_t kNumberSpace = 9000000;   // 1000000-9999999
constexpr uint32_t kNoSurnameMin = 1000000;  // the lowest "no surname" value above 999999
constexpr uint32_t kNoNameMin = 64000;       // the same for first names and patronymics

std::string Cp(std::string_view utf8) { return Utf8ToCp1251(utf8); }

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n).
  uint32_t Below(uint32_t n) { return uint32_t((unsigned __int128)Next() * n >> 64); }
  // Uniform in [0, 1).
  double Unit() { return double(Next() >> 11) * 0x1.0p-53; }

 private:
  uint64_t state_;
};

// The cube root of y in (0, 1] by Newton's method from 1, which comes down
// to it from above: with +, -, *, / only, the same on every IEEE machine.
double CubeRoot(double y) {
  double x = 1;
  for (;;) {
    double next = (2 * x + y / (x * x)) / 3;
    if (!(next < x)) return x;
    x = next;
  }
}

// A rank in [0, n) with probability falling like (rank + head)^-1.5 (power
// 2) or (rank + head)^-4/3 (power 3, the long-tailed law): the inverse of the
// distribution function, with +, -, *, / and the square root only, so that
// every IEEE machine gives the same ranks for the same seed.
class Rank {
 public:
  Rank(uint32_t n, double head, int power = 2) : n_(n), head_(head), power_(power) {
    double r = power == 2 ? std::sqrt(head / (n + head)) : CubeRoot(head / (n + head));
    mass_ = 1 - r;
  }
  uint32_t operator()(Random& random) const {
    double v = 1 - random.Unit() * mass_;
    double x = power_ == 2 ? head_ / (v * v) - head_ : head_ / (v * v * v) - head_;
    uint32_t rank = x >= n_ ? n_ - 1 : uint32_t(x);
    return rank;
  }

 private:
  uint32_t n_;
  double head_;
  int power_;
  double mass_;
};

// A surname law: ranks [0, ranks) drawn by Rank(ranks, head, power).
struct SurnameLaw {
  uint32_t ranks;
  double head;
  int power;
};

// How many of the ranks below x give one surname for both genders (-енко,
// -ук, -ых): SurnameForms counts through the stems fastest, then the six
// endings, the last three of which are those.
uint64_t SharedFormRanksBelow(uint64_t x) {
  const uint64_t stems = std::size(kSurnames), cycle = stems * kEndingCount,
                 plain = stems * (kEndingCount - std::size(kInvariantEndings));
  const uint64_t rest = x % cycle;
  return x / cycle * (cycle - plain) + (rest > plain ? rest - plain : 0);
}

// The expected number of distinct surnames that draws draws of the law
// give: a rank of probability p shows with probability 1 - (1 - p)^draws,
// in each gender's form with p / 2 where the forms differ. Past the first
// few hundred ranks, where p changes slowly, the ranks are taken in runs of
// about 1/128 of the rank, each at its mean p.
double ExpectedDistinct(const SurnameLaw& law, double draws) {
  if (draws <= 0) return 0;
  auto above = [&](double rank) {  // the probability of a rank at or above rank
    double r = law.head / (rank + law.head);
    return law.power == 2 ? std::sqrt(r) : std::cbrt(r);
  };
  auto shown = [&](double p) { return -std::expm1(draws * std::log1p(-p)); };
  const double total = 1 - above(law.ranks);
  double expected = 0;
  for (uint32_t rank = 0; rank < law.ranks;) {
    const uint32_t end = std::min(law.ranks, rank + std::max<uint32_t>(1, rank / 128));
    const double count = end - rank;
    const double p = (above(rank) - above(end)) / total / count;
    const double shared = double(SharedFormRanksBelow(end) - SharedFormRanksBelow(rank));
    expected += shared * shown(p) + (count - shared) * 2 * shown(p / 2);
    rank = end;
  }
  return expected;
}

// The draws of the surname law in a directory of records records: one per
// record except those that repeat an earlier person's names (1 in 50) or
// have no surname (1 in 20,000); see GenerateDirectory.
double SurnameDraws(uint32_t records) {
  return double(std::min(records, kMaxGeneratedRecords)) * (49.0 / 50) * (19999.0 / 20000);
}

// The law for these options: the standard one, or the long-tailed one cut
// where the expected number of distinct surnames comes nearest the asked one.
SurnameLaw LawFor(const GeneratorOptions& options) {
  if (options.surnames == 0) return {kSurnameRanks, kSurnameHead, 2};
  const double draws = SurnameDraws(options.records);
  const double asked = options.surnames;
  auto expected = [&](uint32_t ranks) { return ExpectedDistinct({ranks, kTailHead, 3}, draws); };
  // The fewest ranks that reach the asked figure (more ranks, more surnames).
  uint32_t low = 1, high = kSurnameRanks;
  while (low < high) {
    uint32_t middle = low + (high - low) / 2;
    if (expected(middle) >= asked) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  uint32_t ranks = low;
  if (ranks > 1 && asked - expected(ranks - 1) < expected(ranks) - asked) --ranks;
  return {ranks, kTailHead, 3};
}

// A bijection on [0, kNumberSpace): a four-round Feistel network on 24 bits,
// walked until it lands inside the space.
class NumberPermutation {
 public:
  explicit NumberPermutation(uint64_t seed) {
    Random random(seed ^ 0x6E756D6265727321ull);
    for (uint32_t& key : keys_) key = uint32_t(random.Next());
  }
  uint32_t operator()(uint32_t x) const {
    do {
      uint32_t left = x >> 12, right = x & 0xFFF;
      for (uint32_t key : keys_) {
        uint32_t f = (right ^ key) * 0x9E3779B1u;
        f = (f ^ (f >> 15)) & 0xFFF;
        uint32_t next = left ^ f;
        left = right;
        right = next;
      }
      x = (left << 12) | right;
    } while (x >= kNumberSpace);
    return x;
  }

 private:
  uint32_t keys_[4];
};

// One array of names, each stored once in order of first use.
class NameArray {
 public:
  explicit NameArray(std::vector<std::string>* names) : names_(names) {}
  uint32_t Add(std::string name) {
    auto [it, inserted] = index_.try_emplace(name, uint32_t(names_->size()));
    if (inserted) names_->push_back(std::move(name));
    return it->second;
  }

 private:
  std::vector<std::string>* names_;
  std::unordered_map<std::string, uint32_t> index_;
};

struct Stem {
  std::string stem;    // Windows-1251
  std::string ending;  // its own: ов, ев, ин or ын
  bool own_is_ov;      // -ов/-ев rather than -ин/-ын
};

class SurnameForms {
 public:
  explicit SurnameForms(std::vector<std::string>* names) : array_(names) {
    for (const char* name : kSurnames) {
      std::string cp = Cp(name);
      Stem stem{cp.substr(0, cp.size() - 2), cp.substr(cp.size() - 2), false};
      stem.own_is_ov = stem.ending == Cp("ов") || stem.ending == Cp("ев");
      stems_.push_back(std::move(stem));
    }
    for (const char* text : kInfixes) infixes_.push_back(Cp(text));
    for (const char* text : kPrefixes) prefixes_.push_back(Cp(text));
    for (const char* text : kInvariantEndings) invariant_.push_back(Cp(text));
    ov_ = Cp("ов"), ev_ = Cp("ев"), in_ = Cp("ин"), a_ = Cp("а");
    sky_ = Cp("ский"), skaya_ = Cp("ская"), tsky_ = Cp("цкий"), tskaya_ = Cp("цкая");
    soft_ = Cp("жшчщцьйаеёиоуыэюя");
    k_ = Cp("к")[0], ts_ = Cp("ц")[0];
    index_.assign(size_t(kSurnameRanks) * 2, -1);
  }

  uint32_t Index(uint32_t rank, bool female) {
    int32_t& slot = index_[size_t(rank) * 2 + female];
    if (slot < 0) slot = int32_t(array_.Add(Form(rank, female)));
    return uint32_t(slot);
  }

 private:
  // Ranks count through the stems fastest, then the endings, the infixes and
  // the prefixes: the commonest surnames are plain, the rare ones compound.
  std::string Form(uint32_t rank, bool female) const {
    const uint32_t stems = uint32_t(stems_.size());
    const Stem& stem = stems_[rank % stems];
    rank /= stems;
    const int ending = int(rank % kEndingCount);
    rank /= kEndingCount;
    const std::string& infix = infixes_[rank % infixes_.size()];
    rank /= uint32_t(infixes_.size());
    const std::string& prefix = prefixes_[rank % prefixes_.size()];

    std::string base = prefix + stem.stem + infix;
    std::string name;
    if (ending >= 3) return base + invariant_[ending - 3];
    if (ending == 2) {
      // -ский, or -цкий for a stem ending in к or ц (мельницкий).
      if (!base.empty() && (base.back() == k_ || base.back() == ts_)) {
        base.pop_back();
        return base + (female ? tskaya_ : tsky_);
      }
      return base + (female ? skaya_ : sky_);
    }
    bool ov_family = stem.own_is_ov == (ending == 0);
    if (ending == 0 && infix.empty()) {
      name = base + stem.ending;
    } else if (ov_family) {
      bool soft = !base.empty() && soft_.find(base.back()) != std::string::npos;
      name = base + (soft ? ev_ : ov_);
    } else {
      name = base + in_;
    }
    if (female) name += a_;
    return name;
  }

  NameArray array_;
  std::vector<Stem> stems_;
  std::vector<std::string> infixes_, prefixes_, invariant_;
  std::string ov_, ev_, in_, a_, sky_, skaya_, tsky_, tskaya_, soft_;
  char k_, ts_;
  std::vector<int32_t> index_;  // (rank, female) -> array index, -1 until first used
};

std::vector<std::string> ToCp1251List(const char* const* names, size_t count) {
  std::vector<std::string> list;
  for (size_t i = 0; i < count; ++i) list.push_back(Cp(names[i]));
  return list;
}

// Lazily numbered entries of a small array: key -> array index.
class SmallNames {
 public:
  SmallNames(std::vector<std::string>* names, std::vector<std::string> texts)
      : array_(names), texts_(std::move(texts)), index_(texts_.size(), -1) {}
  uint32_t Index(size_t key) {
    if (index_[key] < 0) index_[key] = int32_t(array_.Add(texts_[key]));
    return uint32_t(index_[key]);
  }

 private:
  NameArray array_;
  std::vector<std::string> texts_;
  std::vector<int32_t> index_;
};

}  // namespace

const std::vector<std::string>& GeneratorMaleFirstNames() {
  static const std::vector<std::string> names = ToCp1251List(kMaleNames, std::size(kMaleNames));
  return names;
}

const std::vector<std::string>& GeneratorFemaleFirstNames() {
  static const std::vector<std::string> names = ToCp1251List(kFemaleNames, std::size(kFemaleNames));
  return names;
}

std::string PatronymicOf(const std::string& male_first_name, bool female) {
  std::string name = Cp1251ToUtf8(male_first_name);
  for (const auto& exception : kPatronymicExceptions) {
    if (name == exception[0]) return Cp(exception[female ? 2 : 1]);
  }
  std::string stem = name;
  std::string suffix;
  if (EndsWith(name, "ий")) {  // василий -> васильевич
    stem = name.substr(0, name.size() - std::string_view("ий").size()) + "ь";
    suffix = female ? "евна" : "евич";
  } else if (EndsWith(name, "й") || EndsWith(name, "ь")) {  // сергей, игорь
    stem = name.substr(0, name.size() - std::string_view("й").size());
    suffix = female ? "евна" : "евич";
  } else {
    static constexpr std::string_view kHushing[] = {"ж", "ш", "ч", "щ", "ц"};
    bool hushing = std::any_of(std::begin(kHushing), std::end(kHushing),
                               [&](std::string_view s) { return EndsWith(name, s); });
    suffix = hushing ? (female ? "евна" : "евич") : (female ? "овна" : "ович");
  }
  return Cp(stem + suffix);
}

ZvonContents GenerateDirectory(const GeneratorOptions& options) {
  ZvonContents contents;
  const uint32_t count = std::min(options.records, kMaxGeneratedRecords);
  contents.records.resize(count);

  Random random(options.seed);
  NumberPermutation numbers(options.seed);
  SurnameForms surnames(&contents.surnames);
  const std::vector<std::string>& male = GeneratorMaleFirstNames();
  const std::vector<std::string>& female = GeneratorFemaleFirstNames();

  // First names: male ones at keys 0.., female ones after them. Patronymics:
  // male form of male name k at 2k, female form at 2k + 1.
  std::vector<std::string> first_texts = male;
  first_texts.insert(first_texts.end(), female.begin(), female.end());
  SmallNames first_names(&contents.first_names, first_texts);
  std::vector<std::string> patronymic_texts;
  for (const std::string& name : male) {
    patronymic_texts.push_back(PatronymicOf(name, false));
    patronymic_texts.push_back(PatronymicOf(name, true));
  }
  SmallNames patronymics(&contents.patronymics, patronymic_texts);

  const SurnameLaw law = LawFor(options);
  const Rank surname_rank(law.ranks, law.head, law.power);
  const Rank male_rank(uint32_t(male.size()), kFirstNameHead);
  const Rank female_rank(uint32_t(female.size()), kFirstNameHead);

  // From 100 records on, these three records certainly lack a name each.
  const bool forced = count >= 100;
  const uint32_t forced_surname = count / 3, forced_first = count / 2,
                 forced_patronymic = count / 3 * 2;

  for (uint32_t i = 0; i < count; ++i) {
    ZvonRecord& record = contents.records[i];
    // Whether the record lacks a name is settled first, so that no name
    // enters an array without a record that shows it.
    const bool no_surname = random.Below(20000) == 0 || (forced && i == forced_surname);
    const bool no_first = random.Below(20000) == 0 || (forced && i == forced_first);
    const bool no_patronymic = random.Below(20000) == 0 || (forced && i == forced_patronymic);
    if (i > 0 && random.Below(50) == 0) {
      // The same person again: the names of one of the last thousand records.
      uint32_t back = 1 + random.Below(std::min<uint32_t>(i, 1000));
      const ZvonRecord& earlier = contents.records[i - back];
      record.surname = earlier.surname;
      record.first_name = earlier.first_name;
      record.patronymic = earlier.patronymic;
    } else {
      const bool is_female = random.Below(2) == 1;
      const uint32_t surname = surname_rank(random);
      const size_t first = is_female ? male.size() + female_rank(random) : male_rank(random);
      const size_t patronymic = size_t(male_rank(random)) * 2 + is_female;
      if (!no_surname) record.surname = surnames.Index(surname, is_female);
      if (!no_first) record.first_name = first_names.Index(first);
      if (!no_patronymic) record.patronymic = patronymics.Index(patronymic);
    }
    if (no_surname) record.surname = kNoSurnameMin + random.Below(0x1000000 - kNoSurnameMin);
    if (no_first) record.first_name = kNoNameMin + random.Below(0x10000 - kNoNameMin);
    if (no_patronymic) record.patronymic = kNoNameMin + random.Below(0x10000 - kNoNameMin);
    if (i > 0 && random.Below(1000) == 0) {
      record.number = contents.records[random.Below(i)].number;  // a reused number
    } else {
      record.number = 1000000 + numbers(i % kNumberSpace);
    }
  }
  return contents;
}

double ExpectedSurnames(const GeneratorOptions& options) {
  return ExpectedDistinct(LawFor(options), SurnameDraws(options.records));
}

}  // namespace abonix::cli
