#include "fuzz/seeds.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "directory/cp1251.h"
#include "directory/phone_base.h"
#include "directory/zvon_writer.h"

namespace abonix {
namespace {

using Expect = Seed::Expect;

std::string W(std::string_view utf8) { return Utf8ToCp1251(utf8); }

void AppendFixed16(std::string* out, uint32_t value) {
  out->push_back(char(value & 0xFF));
  out->push_back(char((value >> 8) & 0xFF));
}

void AppendFixed32(std::string* out, uint32_t value) {
  AppendFixed16(out, value & 0xFFFF);
  AppendFixed16(out, value >> 16);
}

// The count in its long form (0xFFFF, then 32 bits), even when it is small.
void AppendLongCount(std::string* out, uint32_t count) {
  AppendFixed16(out, 0xFFFF);
  AppendFixed32(out, count);
}

// A string with the 0xFF + 16-bit length prefix, even when it is short.
void AppendString16(std::string* out, std::string_view text) {
  out->push_back(char(0xFF));
  AppendFixed16(out, uint32_t(text.size()));
  out->append(text);
}

// A string with the 0xFF 0xFFFF + 32-bit length prefix, even when it is short.
void AppendString32(std::string* out, std::string_view text) {
  out->push_back(char(0xFF));
  AppendFixed16(out, 0xFFFF);
  AppendFixed32(out, uint32_t(text.size()));
  out->append(text);
}

std::string Header(int version) { return std::string("Zvon") + char(version); }

// A small directory of ordinary people: Cyrillic and Latin names, a number
// that three records share, and one record of each sentinel.
ZvonContents SmallDirectory() {
  ZvonContents c;
  c.surnames = {W("иванов"), W("иванова"), W("петров"), W("сидорова"), "smith", W("ёлкин")};
  c.first_names = {W("иван"), W("мария"), W("пётр"), "john"};
  c.patronymics = {W("иванович"), W("петровна"), W("сергеевич")};
  c.records = {
      {1234567, 0, 0, 0},
      {2345678, 1, 1, 1},
      {1234567, 2, 2, 0},
      {7654321, 4, 3, 2},
      {1234567, 5, 0, 2},
      {9999999, 3, 1, 1},
      {1000000, kNoSurname + 1, kNoName + 1, 0},
      {1200000, 0, 0, kNoName + 1},
  };
  return c;
}

}  // namespace

std::vector<Seed> DirectorySeeds() {
  std::vector<Seed> seeds;
  auto add = [&](std::string name, std::string bytes, Expect expect, int records = 0) {
    seeds.push_back({std::move(name), std::move(bytes), expect, records});
  };

  // Directories that load.
  const ZvonContents small = SmallDirectory();
  const std::string small_bytes = EncodeZvon(small);
  const int small_count = int(small.records.size());
  add("valid-small", small_bytes, Expect::kLoads, small_count);
  add("valid-empty", EncodeZvon(ZvonContents()), Expect::kLoads, 0);
  add("valid-trailing-bytes", small_bytes + "trailing bytes are not read", Expect::kLoads,
      small_count);
  {
    std::string b = Header(4);
    AppendLongCount(&b, uint32_t(small.records.size()));
    for (const ZvonRecord& r : small.records) AppendRecord(&b, r);
    for (const auto* names : {&small.surnames, &small.first_names, &small.patronymics}) {
      AppendLongCount(&b, uint32_t(names->size()));
      for (const std::string& name : *names) AppendString(&b, name);
    }
    add("valid-long-counts", b, Expect::kLoads, small_count);
  }
  {
    // Every length form: one byte (254), 0xFF + word (255 and a short text
    // written long), 0xFF 0xFFFF + dword, the empty string, wide strings.
    std::string b = Header(4);
    AppendCount(&b, 6);
    for (uint32_t i = 0; i < 6; ++i) AppendRecord(&b, {1000000 + i * 1111111, i, i % 3, i % 2});
    AppendCount(&b, 9);
    AppendString(&b, std::string(254, char(0xE0)));
    AppendString(&b, std::string(255, char(0xE1)));
    AppendString16(&b, W("кузнецов"));
    AppendString32(&b, W("попов"));
    AppendString(&b, "");
    AppendWideString(&b, u"ёлкина");
    AppendWideString(&b, u"ли\u4e2d");  // no Windows-1251 form: becomes '?'
    AppendWideString(&b, u"");
    AppendString(&b, std::string(300, 'x'));
    AppendCount(&b, 3);
    AppendString(&b, W("анна"));
    AppendWideString(&b, u"ольга");
    AppendString16(&b, "");
    AppendCount(&b, 2);
    AppendString32(&b, W("петрович"));
    AppendWideString(&b, std::u16string(255, u'ж'));
    add("valid-string-forms", b, Expect::kLoads, 6);
  }
  {
    // Sentinels and indices beyond short arrays.
    ZvonContents c;
    c.surnames = {W("орлов")};
    c.first_names = {W("олег")};
    c.patronymics = {W("олегович")};
    c.records = {{1111111, 0, 0, 0},
                 {2222222, kNoSurname, kNoName, kNoName},
                 {3333333, kNoSurname + 1, kNoName + 1, kNoName + 1},
                 {4444444, 0xFFFFFF, 0xFFFF, 0xFFFF},
                 {5555555, 1, 1, 1},
                 {0, 0, 0, 0},
                 {0xFFFFFF, 0, 0, 0},
                 {10000000, 0, 0, 0},
                 {999999, 0, 0, 0}};
    add("valid-sentinels", EncodeZvon(c), Expect::kLoads, int(c.records.size()));
  }
  {
    // Names that hash alike: bytes 0 and 12 swapped (both unshifted), letters
    // past the 25th, a zero byte (hashing stops there), a repeated name.
    ZvonContents c;
    c.surnames = {"abcdefghijklm", "mbcdefghijkla", std::string(26, 'a'),     std::string(30, 'a'),
                  W("иванов"),     W("иванов"),     std::string("ab\0cd", 5), "ab"};
    c.first_names = {W("иван"), W("иван")};
    c.patronymics = {W("иванович")};
    for (uint32_t i = 0; i < 16; ++i) {
      c.records.push_back({2000000 + (i % 5), i % uint32_t(c.surnames.size()), i % 2, 0});
    }
    add("valid-collisions", EncodeZvon(c), Expect::kLoads, int(c.records.size()));
  }

  // Wrong format and versions.
  add("empty", "", Expect::kWrongFormat);
  add("one-byte", "Z", Expect::kWrongFormat);
  add("three-bytes", "Zvo", Expect::kWrongFormat);
  add("wrong-magic", "zvon" + small_bytes.substr(4), Expect::kWrongFormat);
  add("bare-magic", "Zvon", Expect::kWrongVersion);
  for (int version : {0, 1, 2, 3, 5, 255}) {
    bool old = version >= 1 && version <= 3;
    add("version-" + std::to_string(version), Header(version) + small_bytes.substr(5),
        old ? Expect::kOldVersion : Expect::kWrongVersion);
  }

  // Damaged: cut short, or claiming more than the file holds.
  add("no-record-count", Header(4), Expect::kDamaged);
  add("half-record-count", Header(4) + '\x01', Expect::kDamaged);
  for (size_t cut : {size_t(8), size_t(25), size_t(5 + 2 + 80), size_t(5 + 2 + 82),
                     small_bytes.size() / 2, small_bytes.size() - 1}) {
    add("cut-at-" + std::to_string(cut), small_bytes.substr(0, cut), Expect::kDamaged);
  }
  {
    std::string b = Header(4);
    AppendLongCount(&b, 0xFFFFFFFF);
    b += std::string(9, '\0');
    add("huge-record-count", b, Expect::kDamaged);  // 20 bytes claiming 4 billion records
  }
  {
    std::string b = Header(4);
    AppendCount(&b, 0xFFFE);
    AppendRecord(&b, {1234567, 0, 0, 0});
    add("short-record-block", b, Expect::kDamaged);
  }
  std::string records_only = Header(4);
  AppendCount(&records_only, 1);
  AppendRecord(&records_only, {1234567, 0, 0, 0});
  {
    std::string b = records_only;
    AppendLongCount(&b, 0xFFFFFFFF);
    AppendString(&b, "a");
    add("huge-name-count", b, Expect::kDamaged);
  }
  {
    std::string b = records_only;
    AppendCount(&b, 1);
    b += '\xFF';
    AppendFixed16(&b, 0xFFFD);
    b += "short";
    add("long-string-cut", b, Expect::kDamaged);
  }
  {
    std::string b = records_only;
    AppendCount(&b, 1);
    b += '\xFF';
    AppendFixed16(&b, 0xFFFF);
    AppendFixed32(&b, 0xFFFFFFF0);
    b += "short";
    add("huge-string-length", b, Expect::kDamaged);
  }
  {
    std::string b = records_only;
    AppendCount(&b, 1);
    b += '\xFF';
    AppendFixed16(&b, 0xFFFE);
    b += '\xFF';
    AppendFixed16(&b, 0xFFFF);
    AppendFixed32(&b, 0x7FFFFFFF);
    b += "ab";
    add("huge-wide-length", b, Expect::kDamaged);
  }
  {
    std::string b = records_only;
    AppendCount(&b, 1);
    b += '\xFF';
    AppendFixed16(&b, 0xFFFE);
    b += '\x03';
    b += "abcde";  // three UTF-16 units need six bytes
    add("wide-string-cut", b, Expect::kDamaged);
  }
  {
    std::string b = records_only;
    AppendCount(&b, 0);
    AppendCount(&b, 0);
    add("no-patronymic-count", b, Expect::kDamaged);
  }
  return seeds;
}

}  // namespace abonix
