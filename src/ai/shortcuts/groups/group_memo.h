// Facts about sets of usable edges that depend on the edges alone, for one board geometry
// and width: the same groups and pieces come back all through a search's tree, and the
// work behind each fact costs far more than looking it up.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/chain_search/chain_index.h"
#include "engine/chain_search/edge_bits.h"

namespace velmox {

enum class MemoKind : uint8_t { fives = 1, farPair = 2, setLengths = 3, piece = 4 };

// A slot per set, the last fact asked for there kept. A key holds the set's edges (below
// bit 112), the kind and a small argument, so a slot answers only the very question it holds.
struct GroupMemo {
  static constexpr int slotBits = 14;
  struct Entry {
    EdgeMask key{};
    uint64_t value = 0;
  };
  uint64_t fingerprint = 0;  // the geometry and width the slots hold for
  Entry slot[1 << slotBits];
};

// Each search state keeps its own memo, made with it: a copy of a state (a helper's) keeps
// the one it has, so no two threads share one, and nothing is allocated during a search.
struct GroupMemoHolder {
  std::unique_ptr<GroupMemo> memo = std::make_unique<GroupMemo>();
  GroupMemoHolder() = default;
  GroupMemoHolder(const GroupMemoHolder&) : memo(std::make_unique<GroupMemo>()) {}
  GroupMemoHolder& operator=(const GroupMemoHolder&) { return *this; }
};

// The geometry's neighbour lists and the width, as one number; never 0.
uint64_t memoFingerprint(const ChainIndex& ix, int width);

// Empties the memo where it holds facts of another fingerprint.
void prepareMemo(GroupMemo& memo, uint64_t fingerprint);

// The value compute() gives for set, from the memo where it holds it (memo may be null).
// compute must be a function of set, kind and argument alone (argument below 16).
template <typename Compute>
uint64_t memoised(GroupMemo* memo, MemoKind kind, int argument, edgebits::Bits set,
                  Compute compute) {
  if (memo == nullptr) return compute();
  const edgebits::Bits key =
      set | (static_cast<edgebits::Bits>(static_cast<unsigned>(kind) << 4 | argument) << 112);
  const uint64_t folded =
      (static_cast<uint64_t>(key) ^ static_cast<uint64_t>(key >> 64) * 0x9E3779B97F4A7C15ull) *
      0xD6E8FEB86659FD93ull;
  GroupMemo::Entry& e = memo->slot[folded >> (64 - GroupMemo::slotBits)];
  if (edgebits::bits(e.key) == key) return e.value;
  const uint64_t value = compute();
  e.key = edgebits::edgeMask(key);
  e.value = value;
  return value;
}

}  // namespace velmox
