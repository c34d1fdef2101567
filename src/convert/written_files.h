// The message files a run has written in the folder in hand, by file name,
// so that a message never replaces another one of the same run. Names are
// compared without regard to the case of ASCII letters.
#ifndef PLIMBER_CONVERT_WRITTEN_FILES_H_
#define PLIMBER_CONVERT_WRITTEN_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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
  // Whether the file `name` may hold bytes of `fingerprint`: false only
  // when the run wrote other bytes under that name, so that a message that
  // repeats a number is compared only with the files it may be, not read
  // back against every one of them.
  bool MayHold(std::string_view name, uint64_t fingerprint) const;

  static uint64_t Fingerprint(std::string_view bytes);

 private:
  // The name as a 64-bit key; never 0, which marks a free slot. Two names
  // that share a key, which is most unlikely, only make the later one look
  // taken, so it gets a name of its own: nothing is lost.
  static uint64_t Key(std::string_view name);
  void Grow();

  uint64_t folder_ = 0;
  bool has_folder_ = false;
  bool forgotten_ = false;
  struct Slot {
    uint64_t key = 0;
    uint64_t fingerprint = 0;
  };
  // The slot of `key`: the one that holds it, or the free one where it
  // would go.
  size_t Find(uint64_t key) const;

  // An open-addressing table of keys, a power of two long and at most half
  // full: sixteen bytes per slot and no allocation per file.
  std::vector<Slot> slots_;
  size_t used_ = 0;
  // The folders the run wrote into and left.
  std::vector<uint64_t> left_;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_WRITTEN_FILES_H_
