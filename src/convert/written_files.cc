/*
 * Remembers, for the folder in hand, which names were written and with which fingerprint, in hash
 * tables keyed by 64-bit hashes. FirstCandidate says at which number to start looking, MayHold
 * whether a file is worth comparing, and Add records the name that was used. SetFolder empties the
 * tables on a change of folder, so it has to come before the Adds for that folder.
 */
#include "convert/written_files.h"

#include <algorithm>
#include <functional>

#include "convert/stable_hash.h"

namespace plimber {
namespace {

// Has to be a power of two, since Find masks with the size less one.
constexpr size_t kFirstSize = 1024;

// FNV-1a over the bytes, then a finishing mix so that the low bits, which
// pick the slot, depend on every byte.
uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  return h;
}

// The key of a base name's key and a fingerprint together; never 0.
uint64_t NumberKey(uint64_t base_key, uint64_t fingerprint) {
  // The multiplication keeps the key and the fingerprint from being interchangeable in the XOR.
  const uint64_t h = Mix(base_key ^ (fingerprint * 0x9E3779B97F4A7C15u));
  return h == 0 ? 1 : h;
}

}  // namespace

void WrittenFiles::Clear() {
  names_.Clear();
  next_numbers_.Clear();
  numbers_.Clear();
  has_folder_ = false;
  forgotten_ = false;
  left_.clear();
}

void WrittenFiles::SetFolder(uint64_t folder) {
  if (has_folder_ && folder == folder_) return;
  if (has_folder_ &&
      std::find(left_.begin(), left_.end(), folder_) == left_.end())
    left_.push_back(folder_);
  names_.Clear();
  next_numbers_.Clear();
  numbers_.Clear();
  folder_ = folder;
  has_folder_ = true;
  // Folders 1, 2, then 1 again: the names start empty, but 1 is in left_, so forgotten_ is true.
  forgotten_ = std::find(left_.begin(), left_.end(), folder) != left_.end();
}

void WrittenFiles::LeaveFolder() {
  if (!has_folder_) return;
  if (std::find(left_.begin(), left_.end(), folder_) == left_.end())
    left_.push_back(folder_);
  names_.Clear();
  next_numbers_.Clear();
  numbers_.Clear();
  // With no folder in hand, setting the same one again does not return early but finds it in
  // left_.
  has_folder_ = false;
}

uint64_t WrittenFiles::Key(std::string_view name) {
  uint64_t h = 0xCBF29CE484222325u;
  for (const char c : name) {
    // Names that differ only in the case of a letter are one file on many
    // file systems, so they count as one name everywhere.
    const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    h ^= static_cast<unsigned char>(folded);
    h *= 0x100000001B3u;
  }
  h = Mix(h);
  return h == 0 ? 1 : h;
}

uint64_t WrittenFiles::Fingerprint(std::string_view bytes) {
  return StableHash(bytes);
}

uint64_t WrittenFiles::Fingerprint(const platform::ByteSource& bytes) {
  return StableHash(bytes);
}

bool WrittenFiles::Contains(std::string_view name) const {
  return names_.Lookup(Key(name)) != nullptr;
}

bool WrittenFiles::MayHold(std::string_view name, uint64_t fingerprint) const {
  const Slot* slot = names_.Lookup(Key(name));
  return slot == nullptr || slot->value == fingerprint;
}

void WrittenFiles::Add(std::string_view name, uint64_t fingerprint) {
  names_.Add(Key(name), fingerprint);
}

void WrittenFiles::Add(std::string_view base, int n, std::string_view name,
                       uint64_t fingerprint) {
  names_.Add(Key(name), fingerprint);
  if (n < 2) return;
  const uint64_t base_key = Key(base);
  numbers_.Add(NumberKey(base_key, fingerprint), static_cast<uint64_t>(n));
  // Without an entry, the row is the base's own name alone.
  Slot& next = next_numbers_.Add(base_key, 2);
  // Numbers 2 and 3 move this from 2 to 4; a 5 added next leaves it at 4, as 4 was not written.
  if (next.value == static_cast<uint64_t>(n)) ++next.value;
}

int WrittenFiles::FirstCandidate(std::string_view base,
                                 uint64_t fingerprint) const {
  const uint64_t base_key = Key(base);
  const Slot* own = names_.Lookup(base_key);
  if (own == nullptr || own->value == fingerprint) return 1;
  if (const Slot* same = numbers_.Lookup(NumberKey(base_key, fingerprint)))
    return static_cast<int>(same->value);
  const Slot* next = next_numbers_.Lookup(base_key);
  return next == nullptr ? 2 : static_cast<int>(next->value);
}

size_t WrittenFiles::Table::Find(uint64_t key) const {
  // Linear probing that wraps at the end. The table must not be empty here, and the loop stops at
  // a missing key only because Add keeps free slots.
  const size_t mask = entries.size() - 1;
  size_t i = key & mask;
  while (entries[i].key != key && entries[i].key != 0) i = (i + 1) & mask;
  return i;
}

const WrittenFiles::Slot* WrittenFiles::Table::Lookup(uint64_t key) const {
  if (entries.empty()) return nullptr;
  const Slot& slot = entries[Find(key)];
  return slot.key == 0 ? nullptr : &slot;
}

WrittenFiles::Slot& WrittenFiles::Table::Add(uint64_t key, uint64_t value) {
  // With 1024 slots, the 513th key doubles the table. Growing moves the slots, so a reference
  // returned earlier does not survive it.
  if ((used + 1) * 2 > entries.size()) Grow();
  Slot& slot = entries[Find(key)];
  // A key already there keeps its first value, so bytes written under two numbers stay with the
  // first.
  if (slot.key == key) return slot;
  slot = {key, value};
  ++used;
  return slot;
}

void WrittenFiles::Table::Clear() {
  std::vector<Slot>().swap(entries);
  used = 0;
}

void WrittenFiles::Table::Grow() {
  std::vector<Slot> old;
  old.swap(entries);
  entries.assign(old.empty() ? kFirstSize : old.size() * 2, Slot{});
  // The longer mask changes where keys belong, so each is placed anew; used stays the same.
  for (const Slot& slot : old)
    if (slot.key != 0) entries[Find(slot.key)] = slot;
}

}  // namespace plimber
