// An adapter's own state inside the room the program gives a host object
// (a TextReader, a TextWriter): the program never sees what is in it.
#pragma once

#include <new>

namespace tamsek::host {

// Starts a State's life in the room (its fields as State's defaults give
// them; its buffers untouched, since a preview opens many files).
template <typename State, typename Holder>
State& StartState(Holder& holder) {
  static_assert(sizeof(State) <= sizeof holder.room, "the host object's room is too small");
  static_assert(alignof(State) <= alignof(Holder), "the host object's room is not aligned for it");
  return *::new (static_cast<void*>(holder.room)) State;
}

// The State that StartState put there. A room that never held one is all
// zero bytes (static storage), which State must read as closed.
template <typename State, typename Holder>
State& StateOf(Holder& holder) {
  return *std::launder(reinterpret_cast<State*>(holder.room));
}

}  // namespace tamsek::host
