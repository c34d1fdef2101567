#include "convert/written_files.h"

#include <algorithm>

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
  std::vector<uint64_t>().swap(slots_);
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
  std::vector<uint64_t>().swap(slots_);
  used_ = 0;
  folder_ = folder;
  has_folder_ = true;
  forgotten_ = std::find(left_.begin(), left_.end(), folder) != left_.end();
}

void WrittenFiles::LeaveFolder() {
  if (!has_folder_) return;
  if (std::find(left_.begin(), left_.end(), folder_) == left_.end())
    left_.push_back(folder_);
  std::vector<uint64_t>().swap(slots_);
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

bool WrittenFiles::Contains(std::string_view name) const {
  if (slots_.empty()) return false;
  const uint64_t key = Key(name);
  const size_t mask = slots_.size() - 1;
  for (size_t i = key & mask;; i = (i + 1) & mask) {
    if (slots_[i] == key) return true;
    if (slots_[i] == 0) return false;
  }
}

void WrittenFiles::Add(std::string_view name) {
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  const uint64_t key = Key(name);
  const size_t mask = slots_.size() - 1;
  for (size_t i = key & mask;; i = (i + 1) & mask) {
    if (slots_[i] == key) return;
    if (slots_[i] == 0) {
      slots_[i] = key;
      ++used_;
      return;
    }
  }
}

void WrittenFiles::Grow() {
  std::vector<uint64_t> old;
  old.swap(slots_);
  slots_.assign(old.empty() ? kFirstSize : old.size() * 2, 0);
  const size_t mask = slots_.size() - 1;
  for (const uint64_t key : old) {
    if (key == 0) continue;
    size_t i = key & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = key;
  }
}

}  // namespace plimber
