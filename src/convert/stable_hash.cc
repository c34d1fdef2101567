/*
 * Hashes bytes one 8-byte word at a time, so that the way they are cut into pieces does not change
 * the result. Add folds whole words into h_ and carries the rest over to the next piece, and Value
 * mixes in what is still carried. The size seeds the hash because the zero-padded last word does
 * not tell its own length.
 */
#include "convert/stable_hash.h"

#include <algorithm>
#include <cstring>

namespace plimber {
namespace {

uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53u;
  h ^= h >> 33;
  return h;
}

// One word more, eight bytes a step.
uint64_t Step(uint64_t h, const void* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  h = (h ^ word) * 0x100000001B3u;
  return h ^ (h >> 29);
}

}  // namespace

StableHasher::StableHasher(uint64_t size) : h_(0x9E3779B97F4A7C15u ^ size) {}

void StableHasher::Add(std::string_view piece) {
  const char* at = piece.data();
  size_t left = piece.size();
  // Pieces of 5 and 6 bytes: the second gives 3 to complete the word and leaves 3 carried.
  if (carried_ > 0) {
    const size_t n = std::min(left, 8 - carried_);
    std::memcpy(carry_ + carried_, at, n);
    carried_ += n;
    at += n;
    left -= n;
    if (carried_ < 8) return;
    h_ = Step(h_, carry_);
    carried_ = 0;
  }
  uint64_t h = h_;
  for (; left >= 8; at += 8, left -= 8) h = Step(h, at);
  h_ = h;
  std::memcpy(carry_, at, left);
  carried_ = left;
}

uint64_t StableHasher::Value() const {
  uint64_t last = 0;
  std::memcpy(&last, carry_, carried_);
  return Mix(h_ ^ last);
}

uint64_t StableHash(std::string_view bytes) {
  StableHasher hasher(bytes.size());
  hasher.Add(bytes);
  return hasher.Value();
}

uint64_t StableHash(const platform::ByteSource& bytes) {
  StableHasher hasher(bytes.Size());
  bytes.Pieces(hasher);
  return hasher.Value();
}

}  // namespace plimber
