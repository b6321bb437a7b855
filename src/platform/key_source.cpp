/*
 * Keeps one shared pointer without owning it, and hands back the previous one so callers can
 * restore it.
 */
#include "platform/key_source.h"

namespace tamsek::host {

namespace {

const KeySource* gSource = nullptr;

}  // namespace

const KeySource* SetKeySource(const KeySource* source) {
  const KeySource* previous = gSource;
  gSource = source;
  return previous;
}

const KeySource* KeySourceInUse() { return gSource; }

}  // namespace tamsek::host
