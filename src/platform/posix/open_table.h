// A small open-addressing table over slots its user owns (fixed arrays, so
// nothing is allocated): `size` slots, a power of two, probed one after the
// other from where a key's hash falls, a slot of 0 empty. What a slot holds
// (a key packed into it, an offset into a text of keys) is the user's
// business; the user keeps the table at most half full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tamsek::host {

// FNV-1a over n bytes: the hash of every key of the adapter's tables.
inline std::uint32_t HashBytes(const void* bytes, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
  return h;
}

template <typename Slot>
class OpenTable {
 public:
  // Empty, over the first `size` of `slots` (a power of two); only those
  // are cleared.
  void Reset(Slot* slots, unsigned size) {
    slots_ = slots;
    size_ = size;
    std::memset(slots, 0, size * sizeof(Slot));
  }

  unsigned Size() const { return size_; }
  Slot& operator[](unsigned at) const { return slots_[at]; }

  // The place of the slot `matches` accepts (it is given only slots in
  // use), or of the empty slot where its key goes.
  template <typename Matches>
  unsigned Find(std::uint32_t hash, Matches matches) const {
    const unsigned mask = size_ - 1;
    unsigned at = hash & mask;
    while (slots_[at] != 0 && !matches(slots_[at])) at = (at + 1) & mask;
    return at;
  }

  // The place of the empty slot a new key of that hash takes.
  unsigned FindEmpty(std::uint32_t hash) const {
    return Find(hash, [](const Slot&) { return false; });
  }

 private:
  Slot* slots_ = nullptr;
  unsigned size_ = 0;
};

}  // namespace tamsek::host
