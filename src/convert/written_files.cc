#include "convert/written_files.h"

#include <algorithm>
#include <functional>

namespace plimber {
namespace {

constexpr size_t kFirstSize = 1024;

// FNV-1a over the bytes, then a finishing mix so that the low bits, which
// pick the slot, depend on every byte.
uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  return h;
}

}  // namespace

void WrittenFiles::Clear() {
  std::vector<Slot>().swap(slots_);
  used_ = 0;
  has_folder_ = false;
  forgotten_ = false;
  left_.clear();
}

void WrittenFiles::SetFolder(uint64_t folder) {
  if (has_folder_ && folder == folder_) return;
  if (has_folder_ &&
      std::find(left_.begin(), left_.end(), folder_) == left_.end())
    left_.push_back(folder_);
  std::vector<Slot>().swap(slots_);
  used_ = 0;
  folder_ = folder;
  has_folder_ = true;
  forgotten_ = std::find(left_.begin(), left_.end(), folder) != left_.end();
}

void WrittenFiles::LeaveFolder() {
  if (!has_folder_) return;
  if (std::find(left_.begin(), left_.end(), folder_) == left_.end())
    left_.push_back(folder_);
  std::vector<Slot>().swap(slots_);
  used_ = 0;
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
  // The library's string hash reads eight bytes at a time; the prints live
  // only as long as the run.
  return Mix(std::hash<std::string_view>{}(bytes) ^ bytes.size());
}

size_t WrittenFiles::Find(uint64_t key) const {
  const size_t mask = slots_.size() - 1;
  size_t i = key & mask;
  while (slots_[i].key != key && slots_[i].key != 0) i = (i + 1) & mask;
  return i;
}

bool WrittenFiles::Contains(std::string_view name) const {
  return !slots_.empty() && slots_[Find(Key(name))].key != 0;
}

bool WrittenFiles::MayHold(std::string_view name, uint64_t fingerprint) const {
  if (slots_.empty()) return true;
  const Slot& slot = slots_[Find(Key(name))];
  return slot.key == 0 || slot.fingerprint == fingerprint;
}

void WrittenFiles::Add(std::string_view name, uint64_t fingerprint) {
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const uint64_t key = Key(name);
  Slot& slot = slots_[Find(key)];
  if (slot.key == key) return;
  slot = {key, fingerprint};
  ++used_;
}

void WrittenFiles::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? kFirstSize : old.size() * 2, Slot{});
  for (const Slot& slot : old)
    if (slot.key != 0) slots_[Find(slot.key)] = slot;
}

}  // namespace plimber
