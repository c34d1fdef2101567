// The message files a run has written in the folder in hand, by file name,
// so that a message never replaces another one of the same run. Names are
// compared without regard to the case of ASCII letters.
#ifndef PLIMBER_CONVERT_WRITTEN_FILES_H_
#define PLIMBER_CONVERT_WRITTEN_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace plimber {

class WrittenFiles {
 public:
  // Forgets everything: a new run begins.
  void Clear();

  // Makes `folder` (its FileIdentity, so that two paths to one folder count
  // as one) the folder that the names belong to. The names of the folder
  // before are kept while the run stays in it, and let go when it moves
  // on: a run's logs that share a folder come one after another.
  void SetFolder(uint64_t folder);

  // Whether the run wrote into this folder before another folder came in
  // between, so that it no longer knows which of the files there are its
  // own: each one there must then be taken for one.
  bool Forgotten() const { return forgotten_; }

  // The run wrote into a folder that is not one of these names' own since
  // the folder in hand was set: as SetFolder of that other folder would,
  // the names are let go and coming back makes the folder Forgotten. For a
  // table that follows the folders of some logs only, while other logs
  // write elsewhere.
  void LeaveFolder();

  bool Contains(std::string_view name) const;
  // Adds `name`, written with bytes of Fingerprint(bytes) `fingerprint`.
  void Add(std::string_view name, uint64_t fingerprint);
  // Adds `name`, the name of number `n` of the names of `base` (1 for
  // `base` itself, 2 for its "-2" name and so on).
  void Add(std::string_view base, int n, std::string_view name,
           uint64_t fingerprint);
  // Whether the file `name` may hold bytes of `fingerprint`: false only
  // when the run wrote other bytes under that name, so that a message that
  // repeats a number is compared only with the files it may be, not read
  // back against every one of them.
  bool MayHold(std::string_view name, uint64_t fingerprint) const;

  // The number of the first of the names of `base` that a message of
  // `fingerprint` may go to or be in: the names before it were all written
  // by the run, with other bytes. So a number that repeats N times is
  // looked up once a message, not N times.
  int FirstCandidate(std::string_view base, uint64_t fingerprint) const;

  // A print of the bytes, the same for the same bytes however they are
  // handed over.
  static uint64_t Fingerprint(std::string_view bytes);
  static uint64_t Fingerprint(const platform::ByteSource& bytes);

 private:
  // The name as a 64-bit key; never 0, which marks a free slot. Two names
  // that share a key, which is most unlikely, only make the later one look
  // taken, so it gets a name of its own: nothing is lost.
  static uint64_t Key(std::string_view name);

  struct Slot {
    uint64_t key = 0;
    uint64_t value = 0;
  };
  // An open-addressing table of keys, a power of two long and at most half
  // full: sixteen bytes per slot and no allocation per file.
  struct Table {
    std::vector<Slot> entries;
    size_t used = 0;
    // The slot of `key`: the one that holds it, or the free one where it
    // would go.
    size_t Find(uint64_t key) const;
    const Slot* Lookup(uint64_t key) const;
    // The slot of `key`, added with `value` when it was not there.
    Slot& Add(uint64_t key, uint64_t value);
    void Clear();
    void Grow();
  };

  uint64_t folder_ = 0;
  bool has_folder_ = false;
  bool forgotten_ = false;
  // Each name written, with the fingerprint of its bytes.
  Table names_;
  // For the names of a base written with a number from 2: the first number
  // not written yet, after an unbroken row of written names from 1, by the
  // base's key; and the number each fingerprint was written under first, by
  // a key of base and fingerprint.
  Table next_numbers_;
  Table numbers_;
  // The folders the run wrote into and left.
  std::vector<uint64_t> left_;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_WRITTEN_FILES_H_
